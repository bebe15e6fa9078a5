#pragma once

#include "Behaviour.h"

namespace grintax {

// The lobby, the game's main screen (template UI/Lobby/UILobby): a title and a row of buttons
// ("Buttons") in the upper half; the lower half is left to the game world. As it opens it
// switches the heat-map tracking on and asks the A/B service for the lobby theme's colour and
// discount. Every button of the row logs "[Game] 大厅按钮: <label>" when pressed, so a button
// added to the row in the template needs no code to be seen.
class UILobbyView : public engine::Behaviour {
public:
    static constexpr const char* kExperiment = "lobby_theme";

protected:
    void Start() override;

private:
    void WireButtons();
    static void FetchTheme();
};

}  // namespace grintax
