#include "UI/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "UI/RectTransform.h"
#include "UI/UiJson.h"
#include "Utf.h"

namespace engine {

namespace {
int CeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int n = static_cast<int>(rectChildren().size());
    int minColumns = 0, preferredColumns = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = std::max(1, constraintCount_);
    } else if (constraint_ == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(n, std::max(1, constraintCount_));
    } else {
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    }
    float pad = static_cast<float>(padding().horizontal());
    SetLayoutInputForAxis(pad + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
                          pad + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1.0f,
                          0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = static_cast<int>(rectChildren().size());
    int rows = 0;
    if (constraint_ == Constraint::FixedColumnCount) {
        rows = CeilDiv(n, std::max(1, constraintCount_));
    } else if (constraint_ == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount_);
    } else {
        auto rt = rectTransform();
        float width = rt ? rt->rect().width : 0.0f;
        int fit = static_cast<int>(std::floor(
            (width - static_cast<float>(padding().horizontal()) + spacing_.x + 0.001f) / (cellSize_.x + spacing_.x)));
        rows = CeilDiv(n, std::max(1, fit));
    }
    float minSpace =
        static_cast<float>(padding().vertical()) + (cellSize_.y + spacing_.y) * static_cast<float>(rows) - spacing_.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = rectChildren();
    if (axis == 0) {
        // Sizes are set in the horizontal pass, positions in the vertical one.
        for (const auto& child : children) {
            child->setAnchorMin({0.0f, 1.0f});
            child->setAnchorMax({0.0f, 1.0f});
            child->setSizeDelta(cellSize_);
        }
        return;
    }
    auto rt = rectTransform();
    if (!rt) return;
    float width = rt->rect().width, height = rt->rect().height;
    int n = static_cast<int>(children.size());
    int cellsX = 1, cellsY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cellsX = std::max(1, constraintCount_);
        cellsY = std::max(1, CeilDiv(n, cellsX));
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellsY = std::max(1, constraintCount_);
        cellsX = std::max(1, CeilDiv(n, cellsY));
    } else {
        cellsX = cellSize_.x + spacing_.x <= 0.0f
                     ? 1000000
                     : std::max(1, static_cast<int>(std::floor(
                                       (width - static_cast<float>(padding().horizontal()) + spacing_.x + 0.001f) /
                                       (cellSize_.x + spacing_.x))));
        cellsY = cellSize_.y + spacing_.y <= 0.0f
                     ? 1000000
                     : std::max(1, static_cast<int>(std::floor(
                                       (height - static_cast<float>(padding().vertical()) + spacing_.y + 0.001f) /
                                       (cellSize_.y + spacing_.y))));
    }
    int cornerX = static_cast<int>(startCorner_) % 2;
    int cornerY = static_cast<int>(startCorner_) / 2;
    int cellsPerMainAxis, actualCellCountX, actualCellCountY;
    if (startAxis_ == Axis::Horizontal) {
        cellsPerMainAxis = cellsX;
        actualCellCountX = std::clamp(cellsX, 1, std::max(1, n));
        actualCellCountY = std::clamp(cellsY, 1, std::max(1, CeilDiv(n, cellsPerMainAxis)));
    } else {
        cellsPerMainAxis = cellsY;
        actualCellCountY = std::clamp(cellsY, 1, std::max(1, n));
        actualCellCountX = std::clamp(cellsX, 1, std::max(1, CeilDiv(n, cellsPerMainAxis)));
    }
    Vector2 required(
        (cellSize_.x * static_cast<float>(actualCellCountX)) + spacing_.x * static_cast<float>(actualCellCountX - 1),
        (cellSize_.y * static_cast<float>(actualCellCountY)) + spacing_.y * static_cast<float>(actualCellCountY - 1));
    Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        int posX, posY;
        if (startAxis_ == Axis::Horizontal) {
            posX = i % cellsPerMainAxis;
            posY = i / cellsPerMainAxis;
        } else {
            posX = i / cellsPerMainAxis;
            posY = i % cellsPerMainAxis;
        }
        if (cornerX == 1) posX = actualCellCountX - 1 - posX;
        if (cornerY == 1) posY = actualCellCountY - 1 - posY;
        auto& child = *children[static_cast<std::size_t>(i)];
        SetChildAlongAxis(child, 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(posX), cellSize_.x);
        SetChildAlongAxis(child, 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(posY), cellSize_.y);
    }
}

void GridLayoutGroup::Deserialize(const runtime::Json& f, TemplateContext& context) {
    LayoutGroup::Deserialize(f, context);
    UiJson::Read(f, "cellSize", cellSize_);
    UiJson::Read(f, "spacing", spacing_);
    UiJson::ReadEnum(f, "startCorner", startCorner_, [](std::string_view n) -> std::optional<Corner> {
        if (runtime::EqualsIgnoreCaseAscii(n, "UpperLeft")) return Corner::UpperLeft;
        if (runtime::EqualsIgnoreCaseAscii(n, "UpperRight")) return Corner::UpperRight;
        if (runtime::EqualsIgnoreCaseAscii(n, "LowerLeft")) return Corner::LowerLeft;
        if (runtime::EqualsIgnoreCaseAscii(n, "LowerRight")) return Corner::LowerRight;
        return std::nullopt;
    });
    UiJson::ReadEnum(f, "startAxis", startAxis_, [](std::string_view n) -> std::optional<Axis> {
        if (runtime::EqualsIgnoreCaseAscii(n, "Horizontal")) return Axis::Horizontal;
        if (runtime::EqualsIgnoreCaseAscii(n, "Vertical")) return Axis::Vertical;
        return std::nullopt;
    });
    UiJson::ReadEnum(f, "constraint", constraint_, [](std::string_view n) -> std::optional<Constraint> {
        if (runtime::EqualsIgnoreCaseAscii(n, "Flexible")) return Constraint::Flexible;
        if (runtime::EqualsIgnoreCaseAscii(n, "FixedColumnCount")) return Constraint::FixedColumnCount;
        if (runtime::EqualsIgnoreCaseAscii(n, "FixedRowCount")) return Constraint::FixedRowCount;
        return std::nullopt;
    });
    UiJson::Read(f, "constraintCount", constraintCount_);
}

}  // namespace engine
