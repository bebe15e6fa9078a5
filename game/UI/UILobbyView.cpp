#include "UILobbyView.h"

#include <string>

#include "ABTest/TolvaABTest.h"
#include "Debug.h"
#include "GameObject.h"
#include "TolvaDBSDK.h"
#include "Transform.h"
#include "UI/Button.h"
#include "UI/Text.h"

namespace grintax {

void UILobbyView::Start() {
    engine::Debug::Log("[Game] 大厅界面已打开");
    WireButtons();
    zantrel::tolvadb::TolvaDBSDK::StartHeatMapAnalysis(0.25f);
    FetchTheme();
}

void UILobbyView::WireButtons() {
    auto row = transform()->Find("Buttons");
    if (!row) return;
    for (const auto& button : row->gameObject()->GetComponentsInChildren<engine::Button>(true)) {
        auto label = button->GetComponentInChildren<engine::Text>(true);
        const std::string text = label ? label->text() : button->name();
        button->onClick().AddListener([text] { engine::Debug::Log("[Game] 大厅按钮: " + text); });
    }
}

void UILobbyView::FetchTheme() {
    using zantrel::tolvadb::abtest::TolvaABTest;
    TolvaABTest::FetchVariable(kExperiment, "color", [](const std::string& color) {
        engine::Debug::Log(std::string("[Game] A/B ") + kExperiment + " color = " + color);
        // The second read is answered from the cache the first one filled.
        TolvaABTest::FetchVariable<int>(kExperiment, "discount", 0, std::function<void(int)>([](int discount) {
            engine::Debug::Log(std::string("[Game] A/B ") + kExperiment + " discount = " + std::to_string(discount));
        }));
    });
}

}  // namespace grintax
