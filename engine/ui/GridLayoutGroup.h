#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

/// Places the object's children in a grid of equal cells, row by row from the top-left,
/// and sets every child to the cell size. The number of columns is fixed, follows from a
/// fixed number of rows, or is as many as fit the width (flexible).
class GridLayoutGroup final : public LayoutGroup {
    GM_COMPONENT(GridLayoutGroup)
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    glm::vec2 cellSize() const { return cell_; }
    void setCellSize(glm::vec2 s) { cell_ = s; }
    glm::vec2 spacing() const { return spacing_; }
    void setSpacing(glm::vec2 s) { spacing_ = s; }
    void setConstraint(Constraint c, int count = 1) {
        constraint_ = c;
        count_ = count < 1 ? 1 : count;
    }

    void applyLayout() override;
    bool layoutPreferredSize(glm::vec2& size) override;

private:
    int columns(int children, float width) const;

    glm::vec2 cell_{100.0f, 100.0f};
    glm::vec2 spacing_{0.0f, 0.0f};
    Constraint constraint_ = Constraint::Flexible;
    int count_ = 1;
};

} // namespace engine
