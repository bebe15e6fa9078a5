#include "HotUpdateTasks.h"

#include "ABBaseInfoTask.h"
#include "ABDiffInfoTask.h"
#include "AotDllTask.h"
#include "DeleteLocalFileTask.h"
#include "DownAssetLocalSaveTask.h"
#include "DownBaseAssetTask.h"
#include "GameInfoLaunchTask.h"
#include "GameLaunchInfo.h"
#include "HotDllTask.h"
#include "LocalManifestTask.h"
#include "LodAssetManifestTask.h"
#include "ServerListLaunchTask.h"
#include "UnloadDllBundleTask.h"

namespace zantrel {

void HotUpdateTasks::Install() {
    using Kind = GameLaunchInfo::LanuchTaskEnum;
    GameLaunchInfo::SetTaskHandler(Kind::GetServerList, &ServerListLaunchTask::Run);
    GameLaunchInfo::SetTaskHandler(Kind::GameInfo, &GameInfoLaunchTask::Run);
    GameLaunchInfo::SetTaskHandler(Kind::ABBaseInfo, &ABBaseInfoTask::Run);
    GameLaunchInfo::SetTaskHandler(Kind::ABDiffInfo, &ABDiffInfoTask::Run);
    GameLaunchInfo::SetTaskHandler(Kind::LodAssetManifest, &LodAssetManifestTask::Run);
    GameLaunchInfo::SetTaskHandler(Kind::DeleteLocalFile, &DeleteLocalFileTask::Run);
    GameLaunchInfo::SetTaskHandler(Kind::DownAssetLocalSave, &DownAssetLocalSaveTask::Run);
    GameLaunchInfo::SetTaskHandler(Kind::AOTDll, &AotDllTask::Run);
    GameLaunchInfo::SetTaskHandler(Kind::HotDll, &HotDllTask::Run);
    GameLaunchInfo::SetTaskHandler(Kind::UnloadDllBundle, &UnloadDllBundleTask::Run);
    GameLaunchInfo::SetTaskHandler(Kind::LocalManifest, &LocalManifestTask::Run);
    GameLaunchInfo::SetTaskHandler(Kind::DownBaseAsset, &DownBaseAssetTask::Run);
}

}  // namespace zantrel
