#include "ServerSelectionPanel.h"
#include "AsciiText.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Debug.h"
#include "IMGUI/Event.h"
#include "IMGUI/GUI.h"
#include "PlayerPrefs.h"
#include "Screen.h"
#include "UI/Texture2D.h"

namespace zantrel {

namespace {

float ScreenW() { return static_cast<float>(engine::Screen::width()); }
float ScreenH() { return static_cast<float>(engine::Screen::height()); }
int FontSize(int least, float share) { return std::max(least, static_cast<int>(std::floor(share * ScreenH()))); }

}  // namespace

void ServerSelectionPanel::Show(std::vector<ServerConfig> servers, std::function<void(const ServerConfig&)> onSelected,
                                std::function<void()> onCancel, std::shared_ptr<engine::Font> font) {
    isVisible_ = true;
    serverList_ = std::move(servers);
    onServerSelected_ = std::move(onSelected);
    onCancelled_ = std::move(onCancel);
    customFont_ = std::move(font);
    if (stylesInitialized_) UpdateFont();
    selectedIndex_ = -1;
    searchKeyword_.clear();
    scrollPosition_ = {};
    CalculateLayout();
    LoadLastSelection();
}

void ServerSelectionPanel::Hide() {
    isVisible_ = false;
    serverList_.clear();
    onServerSelected_ = nullptr;
    onCancelled_ = nullptr;
}

void ServerSelectionPanel::SetColumnCount(int columns) { columnCount_ = std::clamp(columns, 0, MAX_COLUMNS); }

void ServerSelectionPanel::CalculateLayout() {
    const float w = ScreenW() * PANEL_WIDTH_RATIO;
    const float h = ScreenH() * PANEL_HEIGHT_RATIO;
    panelRect_ = engine::Rect((ScreenW() - w) / 2.0f, (ScreenH() - h) / 2.0f, w, h);
    if (columnCount_ == 0) {
        int columns = static_cast<int>(std::floor((w - PADDING * 2) / MIN_ITEM_WIDTH));
        columns = std::min(columns, MAX_COLUMNS);
        actualColumnCount_ = columns < 2 ? MIN_COLUMNS : columns;
    } else {
        actualColumnCount_ = std::min(columnCount_, MAX_COLUMNS);
    }
    itemHeight_ = std::max(60.0f, ScreenH() * 0.08f);
    itemWidth_ = (w - PADDING * 2 - static_cast<float>(actualColumnCount_ - 1) * COLUMN_SPACING - 38.0f) /
                 static_cast<float>(actualColumnCount_);
}

void ServerSelectionPanel::LoadLastSelection() {
    const std::string name = engine::PlayerPrefs::GetString(PREF_KEY_LAST_SERVER, "正式服");
    if (name.empty()) return;
    for (size_t i = 0; i < serverList_.size(); ++i) {
        if (serverList_[i].name != name) continue;
        selectedIndex_ = static_cast<int>(i);
        engine::Debug::Log("[ServerSelectionPanel] 自动选中上次的服务器: " + name);
        ScrollToSelectedItem();
        return;
    }
}

void ServerSelectionPanel::SaveLastSelection(const ServerConfig& server) {
    engine::PlayerPrefs::SetString(PREF_KEY_LAST_SERVER, server.name);
    engine::PlayerPrefs::Save();
    engine::Debug::Log("[ServerSelectionPanel] 保存服务器选择: " + server.name);
}

void ServerSelectionPanel::ScrollToSelectedItem() {
    const auto count = static_cast<int>(GetFilteredServers().size());
    if (selectedIndex_ < 0 || actualColumnCount_ <= 0) return;
    const int rows = (count + actualColumnCount_ - 1) / actualColumnCount_;
    if (rows < 2) return;
    const int row = selectedIndex_ / actualColumnCount_;
    scrollPosition_.x = 0.0f;
    scrollPosition_.y = std::max(0.0f, itemHeight_ * static_cast<float>(row) - 2.0f * itemHeight_);
}

std::shared_ptr<engine::Texture2D> ServerSelectionPanel::MakeTex(int width, int height, const engine::Color& colour) {
    auto texture = std::make_shared<engine::Texture2D>(width, height);
    texture->Fill(colour);
    texture->Apply();
    return texture;
}

void ServerSelectionPanel::InitStyles() {
    const engine::GUISkin& skin = engine::GUI::skin();
    panelStyle_ = skin.box;
    panelStyle_.normal.background = MakeTex(2, 2, engine::Color(0.2f, 0.2f, 0.2f, 0.95f));
    panelStyle_.fontSize = FontSize(18, 0.025f);

    itemStyle_ = skin.button;
    itemStyle_.alignment = engine::TextAnchor::MiddleLeft;
    itemStyle_.normal.background = MakeTex(2, 2, engine::Color(0.3f, 0.3f, 0.3f, 1.0f));
    itemStyle_.fontSize = FontSize(14, 0.02f);
    itemStyle_.padding = engine::RectOffset(10, 10, 5, 5);
    itemStyle_.wordWrap = true;

    selectedItemStyle_ = itemStyle_;
    selectedItemStyle_.normal.background = MakeTex(2, 2, engine::Color(0.4f, 0.6f, 0.8f, 1.0f));
    selectedItemStyle_.fontStyle = engine::FontStyle::Bold;

    buttonStyle_ = skin.button;
    buttonStyle_.fontSize = FontSize(16, 0.025f);
    buttonStyle_.fontStyle = engine::FontStyle::Bold;

    searchStyle_ = skin.textField;
    searchStyle_.fontSize = FontSize(14, 0.02f);
    searchStyle_.padding = engine::RectOffset(10, 10, 10, 10);

    labelStyle_ = skin.label;
    labelStyle_.fontSize = FontSize(16, 0.02f);
    labelStyle_.fontStyle = engine::FontStyle::Normal;
    labelStyle_.normal.textColor = engine::Color::white();

    UpdateFont();
    stylesInitialized_ = true;
}

void ServerSelectionPanel::UpdateFont() {
    if (!customFont_) return;
    for (auto* style : {&panelStyle_, &itemStyle_, &selectedItemStyle_, &buttonStyle_, &searchStyle_, &labelStyle_}) {
        style->font = customFont_;
    }
}

void ServerSelectionPanel::HandleTouchDrag() {
    engine::Event& e = engine::Event::current();
    switch (e.type()) {
        case engine::EventType::MouseDown:
            dragStartPos_ = e.mousePosition;
            isDragging_ = false;
            break;
        case engine::EventType::MouseDrag: {
            const float dx = e.mousePosition.x - dragStartPos_.x;
            const float dy = e.mousePosition.y - dragStartPos_.y;
            if (!isDragging_ && std::sqrt(dx * dx + dy * dy) > DRAG_THRESHOLD) isDragging_ = true;
            if (isDragging_) {
                // The list follows the finger.
                scrollPosition_.y -= e.delta.y;
                e.Use();
            }
            break;
        }
        case engine::EventType::MouseUp:
            if (isDragging_) {
                isDragging_ = false;
                // The release ends a scroll, not a press of the entry under it.
                e.Use();
            }
            break;
        default:
            break;
    }
}

std::vector<ServerConfig> ServerSelectionPanel::GetFilteredServers() const {
    if (searchKeyword_.empty()) return serverList_;
    const std::string keyword = runtime::ToLowerInvariant(searchKeyword_);
    std::vector<ServerConfig> out;
    for (const auto& s : serverList_) {
        if (runtime::ToLowerInvariant(s.name).find(keyword) != std::string::npos ||
            runtime::ToLowerInvariant(s.branch).find(keyword) != std::string::npos) {
            out.push_back(s);
        }
    }
    return out;
}

std::optional<ServerConfig> ServerSelectionPanel::SelectedServer() const {
    const auto filtered = GetFilteredServers();
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(filtered.size())) return std::nullopt;
    return filtered[static_cast<size_t>(selectedIndex_)];
}

void ServerSelectionPanel::SetSearchKeyword(std::string keyword) {
    if (keyword == searchKeyword_) return;
    auto before = SelectedServer();
    previousSelectionName_ = before ? std::optional<std::string>(before->name) : std::nullopt;
    searchKeyword_ = std::move(keyword);
    FilterServers();
}

void ServerSelectionPanel::FilterServers() {
    scrollPosition_ = {};
    selectedIndex_ = -1;
    if (!previousSelectionName_) return;
    const auto filtered = GetFilteredServers();
    for (size_t i = 0; i < filtered.size(); ++i) {
        if (filtered[i].name == *previousSelectionName_) {
            selectedIndex_ = static_cast<int>(i);
            break;
        }
    }
    previousSelectionName_.reset();
}

void ServerSelectionPanel::Confirm(const ServerConfig& server) {
    SaveLastSelection(server);
    // The callback may hide the panel, which drops the callback itself.
    auto onSelected = onServerSelected_;
    if (onSelected) onSelected(server);
}

void ServerSelectionPanel::Cancel() {
    auto onCancelled = onCancelled_;
    if (onCancelled) onCancelled();
}

void ServerSelectionPanel::OnGUI() {
    if (!isVisible_) return;
    // A callback may drop the launch screen's reference to this panel.
    auto keep = shared_from_this();
    if (!stylesInitialized_) InitStyles();
    const float screenH = ScreenH();

    engine::GUI::Box(engine::Rect(0, 0, ScreenW(), screenH), engine::GUIContent());
    engine::GUI::Box(panelRect_, engine::GUIContent("选择服务器"), panelStyle_);
    HandleTouchDrag();

    const float panelW = panelRect_.width;
    const float panelH = panelRect_.height;
    engine::GUI::BeginGroup(panelRect_);

    // Header: the current choice and the search row.
    const float h1 = std::max(35.0f, 0.04f * screenH) + PADDING;
    const float labelH = std::max(25.0f, 0.03f * screenH);
    const auto selected = SelectedServer();
    engine::GUI::Label(
        engine::Rect(PADDING, h1, panelW - PADDING * 2, labelH),
        engine::GUIContent("默认服务器: 正式服    当前选择: " + (selected ? selected->name : std::string())),
        labelStyle_);
    const float rowY = h1 + labelH + PADDING;
    const float fieldH = std::max(35.0f, 0.04f * screenH);
    const engine::GUIContent searchLabel("搜索(服务器/分支):");
    const float searchLabelW = labelStyle_.CalcSize(searchLabel).x + 10.0f;
    engine::GUI::Label(engine::Rect(PADDING, rowY, searchLabelW, fieldH), searchLabel, labelStyle_);
    std::string typed = engine::GUI::TextField(
        engine::Rect(PADDING + searchLabelW, rowY, std::max(0.0f, panelW - PADDING * 2 - searchLabelW), fieldH),
        searchKeyword_, -1, searchStyle_);
    SetSearchKeyword(std::move(typed));

    // The list.
    const float buttonH = std::max(45.0f, 0.05f * screenH);
    const float listTop = rowY + fieldH + PADDING;
    const float listBottom = panelH - buttonH - PADDING * 2;
    const engine::Rect listRect(PADDING, listTop, panelW - PADDING * 2, std::max(0.0f, listBottom - listTop));
    const auto filtered = GetFilteredServers();
    const int columns = std::max(1, actualColumnCount_);
    const int rows = (static_cast<int>(filtered.size()) + columns - 1) / columns;
    const engine::Rect viewRect(0, 0, static_cast<float>(columns) * (itemWidth_ + COLUMN_SPACING),
                                static_cast<float>(rows) * (itemHeight_ + COLUMN_SPACING));
    scrollPosition_ = engine::GUI::BeginScrollView(listRect, scrollPosition_, viewRect);
    std::optional<ServerConfig> confirmed;
    for (int i = 0; i < static_cast<int>(filtered.size()); ++i) {
        const auto& server = filtered[static_cast<size_t>(i)];
        const engine::Rect r(static_cast<float>(i % columns) * (itemWidth_ + COLUMN_SPACING),
                             static_cast<float>(i / columns) * (itemHeight_ + COLUMN_SPACING), itemWidth_, itemHeight_);
        const bool isSelected = i == selectedIndex_;
        if (engine::GUI::Button(r, engine::GUIContent(server.name + "\n分支:" + server.branch),
                                isSelected ? selectedItemStyle_ : itemStyle_)) {
            if (isSelected)
                confirmed = server;
            else
                selectedIndex_ = i;
        }
    }
    engine::GUI::EndScrollView();

    // The buttons.
    const float buttonY = panelH - buttonH - PADDING;
    const float buttonW = (panelW - PADDING * 3) / 2.0f;
    const auto choice = SelectedServer();
    const bool wasEnabled = engine::GUI::enabled();
    engine::GUI::setEnabled(wasEnabled && choice.has_value());
    if (engine::GUI::Button(engine::Rect(PADDING, buttonY, buttonW, buttonH), engine::GUIContent("确认"),
                            buttonStyle_) &&
        choice) {
        confirmed = choice;
    }
    engine::GUI::setEnabled(wasEnabled);
    const bool close = engine::GUI::Button(engine::Rect(PADDING * 2 + buttonW, buttonY, buttonW, buttonH),
                                           engine::GUIContent("关闭"), buttonStyle_);
    engine::GUI::EndGroup();

    if (confirmed)
        Confirm(*confirmed);
    else if (close)
        Cancel();
}

}  // namespace zantrel
