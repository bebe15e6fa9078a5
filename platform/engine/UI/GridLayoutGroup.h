#pragma once

#include "UI/LayoutGroup.h"
#include "Vector2.h"

namespace engine {

// Children in a grid of equal cells (cellSize, spacing), filled from startCorner along startAxis;
// the number of columns (or rows) is fixed by the constraint or, when Flexible, as many as fit.
// The whole grid is aligned by childAlignment. Template fields: cellSize, spacing, startCorner
// (UpperLeft, UpperRight, LowerLeft, LowerRight), startAxis (Horizontal, Vertical), constraint
// (Flexible, FixedColumnCount, FixedRowCount), constraintCount.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize() const { return cellSize_; }
    void setCellSize(Vector2 v) { Assign(cellSize_, v); }
    Vector2 spacing() const { return spacing_; }
    void setSpacing(Vector2 v) { Assign(spacing_, v); }
    Corner startCorner() const { return startCorner_; }
    void setStartCorner(Corner v) { Assign(startCorner_, v); }
    Axis startAxis() const { return startAxis_; }
    void setStartAxis(Axis v) { Assign(startAxis_, v); }
    Constraint constraint() const { return constraint_; }
    void setConstraint(Constraint v) { Assign(constraint_, v); }
    int constraintCount() const { return constraintCount_; }
    void setConstraintCount(int v) { Assign(constraintCount_, v); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }
    void Deserialize(const runtime::Json& fields, TemplateContext& context) override;

private:
    void SetCellsAlongAxis(int axis);

    Vector2 cellSize_{100.0f, 100.0f};
    Vector2 spacing_;
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

}  // namespace engine
