#pragma once

#include "Routine.h"

#include <memory>
#include <string>
#include <vector>

#include "Behaviour.h"
#include "Content/ISerializableComponent.h"

namespace engine {
class Template;
}  // namespace engine

namespace zantrel {
class CsvRow;
}  // namespace zantrel

namespace grintax {

// The component of the main template, the first code of the game to run (after "LoadMain"): it
// reads its configuration table through the CSV tables of the asset layer, opens the UI root, the
// game world (GameWorldLayer: main camera and ground) and the lobby over it, which leaves the
// screen's lower half to the world, hides the launch screen, starts the game session
// (GameSession) and logs the player in through the account agent ("[Game] 账号登录: <status>").
// Field "table": the table's asset path without ".csv"; it has an "id" and a "name" column.
class GameMain : public engine::Behaviour, public engine::ISerializableComponent {
public:
    void Deserialize(const runtime::Json& fields, engine::TemplateContext& context) override;

protected:
    void Start() override;

private:
    void OnTable(const std::shared_ptr<const std::vector<zantrel::CsvRow>>& rows);
    void OnUIRoot(const std::shared_ptr<engine::Template>& root);
    void OnWorld(const std::shared_ptr<engine::Template>& world);
    void OnLobby(const std::shared_ptr<engine::Template>& lobby);
    void Running();
    void Login();
    // The launch scene's report ends as Main starts: saved and uploaded once it is long enough
    // for an automatic save.
    engine::Routine SaveLaunchReport();
    // Once logged in: the real-name and play-time check ("[Game] 防沉迷: ...").
    static void StartCompliance();

    std::string table_ = "Assets/Bundle/Configs/Game/Level";
    std::shared_ptr<engine::GameObject> uiRoot_;
};

}  // namespace grintax
