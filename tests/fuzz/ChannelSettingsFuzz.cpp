// The channel settings file as the client reads it before the start.
#include "FuzzSupport.h"

#include "Scripts/Utils/PackageUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const auto file = fuzz::ScratchDir() / "settings.json";
    fuzz::WriteFile(file, data, size);
    zantrel::PackageUtil::SetChannelSettingsFile(file);
    if (zantrel::PackageUtil::ChannelSettingsProblem().empty()) {
        zantrel::PackageUtil::InitializeConfig();
        (void)zantrel::PackageUtil::GetTolvaAccountConfig();
        (void)zantrel::PackageUtil::GetPerfAnalyzerServers();
        (void)zantrel::PackageUtil::GetCdnUrl();
    }
    return 0;
}
