#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Color.h"
#include "ILanuchServerPicker.h"
#include "IMGUI/GUIStyle.h"
#include "Rect.h"
#include "ServerConfig.h"
#include "Vector2.h"

namespace engine {
class Font;
class Texture2D;
}  // namespace engine

namespace zantrel {

// The development server picker: a full-screen immediate-mode panel over the launch screen with
// the servers in a grid of up to four columns, a search field filtering by name or branch, and
// "确认" / "关闭". Pressing a server selects it, pressing the selected one again confirms it; the
// confirmed name is remembered ("LastSelectedServerName") and preselected at the next start.
// Drawn from the launch screen's GUI callback; callbacks run inside that call. Main thread only.
class ServerSelectionPanel final : public ILanuchServerPicker,
                                   public std::enable_shared_from_this<ServerSelectionPanel> {
public:
    static constexpr const char* PREF_KEY_LAST_SERVER = "LastSelectedServerName";
    static constexpr float PANEL_WIDTH_RATIO = 0.85f;
    static constexpr float PANEL_HEIGHT_RATIO = 0.85f;
    static constexpr float PADDING = 4.0f;
    static constexpr float COLUMN_SPACING = 2.0f;
    static constexpr int MIN_COLUMNS = 1;
    static constexpr int MAX_COLUMNS = 4;
    static constexpr float MIN_ITEM_WIDTH = 200.0f;
    // The pointer must move this far before a press becomes a drag of the list.
    static constexpr float DRAG_THRESHOLD = 20.0f;

    void Show(std::vector<ServerConfig> servers, std::function<void(const ServerConfig&)> onSelected,
              std::function<void()> onCancel, std::shared_ptr<engine::Font> font);
    void Hide() override;
    bool IsVisible() const { return isVisible_; }
    // 0 = automatic; clamped into 0..4.
    void SetColumnCount(int columns);

    // The GUI routine, for every GUI event while visible.
    void OnGUI() override;

    // Panel rectangle, columns and entry size for the current screen.
    void CalculateLayout();
    void LoadLastSelection();
    void SaveLastSelection(const ServerConfig& server);
    void ScrollToSelectedItem();
    void InitStyles();
    static std::shared_ptr<engine::Texture2D> MakeTex(int width, int height, const engine::Color& colour);
    void UpdateFont();
    void HandleTouchDrag();
    // The servers matching the keyword (lower-case name or branch contains the lower-case keyword).
    std::vector<ServerConfig> GetFilteredServers() const;
    // After the keyword changed: keeps the server selected before when it still matches.
    void FilterServers();
    // Stores a new keyword and filters when it differs (what typing into the search field does).
    void SetSearchKeyword(std::string keyword);

    // State, for the launch screen and tests.
    const std::vector<ServerConfig>& serverList() const { return serverList_; }
    const std::string& searchKeyword() const { return searchKeyword_; }
    engine::Vector2 scrollPosition() const { return scrollPosition_; }
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index) { selectedIndex_ = index; }
    // The selected entry of the filtered list, none without a valid selection.
    std::optional<ServerConfig> SelectedServer() const;
    const engine::Rect& panelRect() const { return panelRect_; }
    float itemHeight() const { return itemHeight_; }
    float itemWidth() const { return itemWidth_; }
    int actualColumnCount() const { return actualColumnCount_; }
    bool isDragging() const { return isDragging_; }
    const engine::GUIStyle& panelStyle() const { return panelStyle_; }
    const engine::GUIStyle& itemStyle() const { return itemStyle_; }
    const engine::GUIStyle& selectedItemStyle() const { return selectedItemStyle_; }
    const engine::GUIStyle& buttonStyle() const { return buttonStyle_; }
    const engine::GUIStyle& searchStyle() const { return searchStyle_; }
    const engine::GUIStyle& labelStyle() const { return labelStyle_; }

private:
    void Confirm(const ServerConfig& server);
    void Cancel();

    bool isVisible_ = false;
    std::vector<ServerConfig> serverList_;
    std::string searchKeyword_;
    engine::Vector2 scrollPosition_;
    int selectedIndex_ = -1;
    std::function<void(const ServerConfig&)> onServerSelected_;
    std::function<void()> onCancelled_;
    std::shared_ptr<engine::Font> customFont_;
    int columnCount_ = 0;
    engine::Rect panelRect_;
    float itemHeight_ = 0.0f;
    float itemWidth_ = 0.0f;
    int actualColumnCount_ = 1;
    engine::GUIStyle panelStyle_, itemStyle_, selectedItemStyle_, buttonStyle_, searchStyle_, labelStyle_;
    bool stylesInitialized_ = false;
    bool isDragging_ = false;
    engine::Vector2 dragStartPos_;
    // The name selected in the list as shown before the keyword changed.
    std::optional<std::string> previousSelectionName_;
};

}  // namespace zantrel
