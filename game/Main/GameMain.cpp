#include "GameMain.h"

#include <cstdio>

#include "Content/Template.h"
#include "Debug.h"
#include "GameObject.h"
#include "GameSession.h"
#include "Launch.h"
#include "PackageUtil.h"
#include "TolvaAccount/TolvaAccountSDKAgent.h"
#include "TolvaComplianceAgent.h"
#include "Runtime/Core/PerfAnalyzer.h"
#include "Runtime/Core/PerfAnalyzerAgent.h"
#include "Scripts/Asset/AssetCsvManager.h"
#include "Scripts/Asset/AssetManager.h"
#include "Time.h"
#include "Transform.h"
#include "WaitUntil.h"

namespace grintax {

namespace {

template <class T>
std::weak_ptr<T> WeakSelf(T* self) {
    return std::static_pointer_cast<T>(self->shared_from_this());
}

using Perf = zantrel::perfanalyzer::PerfAnalyzerAgent;

// Times one start-up step under its name in the performance analyzer.
template <class Step>
auto Sampled(const char* name, Step step) {
    Perf::BeginSample(name);
    auto result = step();
    Perf::EndSample(name);
    return result;
}

}  // namespace

void GameMain::Deserialize(const runtime::Json& fields, engine::TemplateContext&) {
    if (auto it = fields.find("table"); it != fields.end()) table_ = it->get<std::string>();
}

void GameMain::Start() {
    engine::Debug::Log("[Game] Main started");
    StartRoutine(SaveLaunchReport());
    auto self = WeakSelf(this);
    zantrel::AssetCsvManager::GetAllCsvRows(table_, [self](std::shared_ptr<const std::vector<zantrel::CsvRow>> rows) {
        if (auto main = self.lock(); engine::IsAlive(main)) main->OnTable(rows);
    });
}

engine::Routine GameMain::SaveLaunchReport() {
    using Analyzer = zantrel::perfanalyzer::PerfAnalyzer;
    // A report of fewer periods than an automatic save needs would be kept going, not saved.
    const float until = engine::Time::realtimeSinceStartup() + 10.0f;
    co_await engine::WaitUntil([until] {
        return (Analyzer::IsInit() && Analyzer::FrameIndex() >= 4) || engine::Time::realtimeSinceStartup() > until;
    });
    engine::Debug::Log("[Game] 场景 Main: " + std::to_string(Analyzer::FrameIndex()) + " periods in the launch report");
    Perf::LoginScene("Main");
}

void GameMain::OnTable(const std::shared_ptr<const std::vector<zantrel::CsvRow>>& rows) {
    if (!rows) {
        engine::Debug::LogError("[Game] 配置表加载失败: " + table_);
    } else {
        std::string columns;
        if (!rows->empty()) {
            for (const auto& name : rows->front().names()) columns += (columns.empty() ? "" : ",") + name;
        }
        engine::Debug::Log("[Game] 配置表 " + table_ + ": " + std::to_string(rows->size()) + " 行 (" + columns + ")");
        // One record by its key, as the game looks things up.
        const zantrel::AssetCsvManager::Conditions second{{"id", 2}};
        zantrel::AssetCsvManager::GetCsvRow(
            table_, second, [table = table_](std::shared_ptr<const zantrel::CsvRow> row) {
                if (!row) return;  // the manager logged why
                const auto name = zantrel::AssetCsvManager::GetCsvRowValue(*row, "name");
                const auto id =
                    zantrel::AssetCsvManager::ParseValue<int32_t>(zantrel::AssetCsvManager::GetCsvRowValue(*row, "id"));
                engine::Debug::Log("[Game] " + table + " id=" + std::to_string(id) + ": " + name.value_or(""));
            });
    }
    auto self = WeakSelf(this);
    zantrel::AssetManager::LoadUIRoot([self](std::shared_ptr<engine::Template> root) {
        if (auto main = self.lock(); engine::IsAlive(main)) main->OnUIRoot(root);
    });
}

void GameMain::OnUIRoot(const std::shared_ptr<engine::Template>& root) {
    if (root) uiRoot_ = Sampled("[Game]UIRoot", [&] { return engine::Template::Instantiate(root); });
    if (!uiRoot_) engine::Debug::LogError("[Game] UIRoot 实例化失败");
    auto self = WeakSelf(this);
    zantrel::AssetManager::LoadGameWorldLayer([self](std::shared_ptr<engine::Template> world) {
        if (auto main = self.lock(); engine::IsAlive(main)) main->OnWorld(world);
    });
}

void GameMain::OnWorld(const std::shared_ptr<engine::Template>& world) {
    // The world (its main camera and ground) is there before the lobby opens over it.
    if (!world || !Sampled("[Game]GameWorld", [&] { return engine::Template::Instantiate(world); })) {
        engine::Debug::LogError("[Game] 游戏层级实例化失败");
    }
    auto self = WeakSelf(this);
    zantrel::AssetManager::LoadUI("Lobby", [self](std::shared_ptr<engine::Template> lobby) {
        if (auto main = self.lock(); engine::IsAlive(main)) main->OnLobby(lobby);
    });
}

void GameMain::OnLobby(const std::shared_ptr<engine::Template>& lobby) {
    std::shared_ptr<engine::GameObject> view;
    if (lobby) {
        view = Sampled("[Game]Lobby", [&] {
            return uiRoot_ ? engine::Template::Instantiate(lobby, uiRoot_->transform())
                           : engine::Template::Instantiate(lobby);
        });
    }
    if (!view) engine::Debug::LogError("[Game] 大厅界面实例化失败");
    Running();
}

void GameMain::Running() {
    // From here on the game owns the screen.
    zantrel::Launch::HideGameLanuchUI();
    char line[128];
    std::snprintf(line, sizeof line, "[Game] running after %d frames (%.2f s)", engine::Time::frameCount(),
                  static_cast<double>(engine::Time::realtimeSinceStartup()));
    engine::Debug::Log(line);
    gameObject()->AddComponent<GameSession>();
    Login();
}

void GameMain::Login() {
    auto& account = zantrel::TolvaAccountSDKAgent::Instance();
    if (!account.isInitialized()) account.Init(zantrel::PackageUtil::IsRelease());
    account.Login([](zantrel::AccountLoginResult result) {
        // The token stays with the game: only the outcome is logged.
        std::string text = "[Game] 账号登录: " + std::string(zantrel::to_string(result.status));
        if (result.status == zantrel::AccountLoginStatus::Failed ||
            result.status == zantrel::AccountLoginStatus::Cancelled)
            text += " " + std::to_string(result.errorCode) + " " + result.errorMsg.value_or("");
        else if (result.status == zantrel::AccountLoginStatus::Frozen)
            text += " " + result.frozenMsg.value_or("");
        engine::Debug::Log(text);
        if (result.status == zantrel::AccountLoginStatus::Success) StartCompliance();
    });
}

void GameMain::StartCompliance() {
    auto& compliance = zantrel::TolvaComplianceAgent::Instance();
    if (!compliance.isInitialized()) compliance.Init();
    compliance.StarCompliance([] { engine::Debug::Log("[Game] 防沉迷: 可以游戏"); },
                              [] { engine::Debug::Log("[Game] 防沉迷: 已确认"); });
}

}  // namespace grintax
