#pragma once

#include <cstdint>
#include <string>

#include "Behaviour.h"

namespace grintax {

// The lobby, the game's main screen (template UI/Lobby/UILobby): a title and a row of buttons
// ("Buttons") in the upper half; the lower half is left to the game world. As it opens it
// switches the heat-map tracking on, asks the A/B service for the lobby theme's colour and
// discount, starts the payment agent and gives the payment handler the player's id. Every button
// of the row logs "[Game] 大厅按钮: <label>" when pressed, so a button added to the row in the
// template needs no code to be seen; "ShopButton" also opens the shop panel (UI/Shop).
class UILobbyView : public engine::Behaviour {
public:
    static constexpr const char* kExperiment = "lobby_theme";

    void OpenShop();
    // The player's number: the leading Unix seconds of the launcher's player id (1 when none).
    static std::int64_t PlayerNumber();
    // The SDK user id of the logged-in account; "" when nobody is logged in.
    static std::string AccountUserId();

protected:
    void Start() override;

private:
    void WireButtons();
    static void FetchTheme();
    void StartPayment();
    // The "震动" button: a short vibration.
    void WireVibration();
    // The "扫码" button: asks for the camera and logs the answer's code.
    void WireScan();
    // The "截图" button: the screen centre, 400 x 300, saved to the album.
    void WireCapture();
    // The "邀请" button: the player's invite link as a QR code, saved to the album, read back and
    // logged, and the link put on the clipboard.
    void WireInvite();
    // Enables and starts the attribution agent (open id: the account's user id) with the stored
    // creation time and login count.
    void StartAttribution();

    bool shopOpening_ = false;
};

}  // namespace grintax
