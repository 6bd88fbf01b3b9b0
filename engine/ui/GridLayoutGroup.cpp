/*
 * Arranges children in equal cells, filling each row before the next. Measuring and placing share
 * columns(), so both agree on the grid for the same width.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

int GridLayoutGroup::columns(int children, float width) const {
    switch (constraint_) {
        case Constraint::FixedColumnCount: return count_;
        // Division rounded up: 7 children in 3 rows give (7 + 2) / 3 = 3 columns.
        case Constraint::FixedRowCount: return std::max(1, (children + count_ - 1) / count_);
        case Constraint::Flexible: break;
    }
    const Padding pad = padding();
    float avail = width - pad.left - pad.right;
    // n cells need only n - 1 gaps, hence one spacing added to the width: 320 with cells of 100
    // and gaps of 10 gives 330 / 110 = 3. The small term stops rounding error from losing a column
    // that fits exactly.
    return std::max(1, static_cast<int>(std::floor((avail + spacing_.x) / (cell_.x + spacing_.x) + 1e-4f)));
}

// In flexible mode the height depends on the object's current width, so the width must be settled
// first.
bool GridLayoutGroup::layoutPreferredSize(glm::vec2& size) {
    if (!layoutEnabled()) return false;
    auto* self = RectTransform::of(*gameObject());
    int n = static_cast<int>(layoutChildren().size());
    int cols = columns(n, self ? self->size().x : 0.0f);
    int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    int shownCols = std::min(cols, std::max(n, 1));
    const Padding pad = padding();
    size.x = pad.left + pad.right + shownCols * cell_.x + std::max(shownCols - 1, 0) * spacing_.x;
    size.y = pad.top + pad.bottom + rows * cell_.y + std::max(rows - 1, 0) * spacing_.y;
    return true;
}

void GridLayoutGroup::applyLayout() {
    auto* self = RectTransform::of(*gameObject());
    if (!self) return;
    const auto& children = layoutChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    const glm::vec2 size = self->size();
    const Padding pad = padding();
    const int cols = columns(n, size.x);
    const int rows = (n + cols - 1) / cols;
    const int usedCols = std::min(cols, n);
    const float gridW = usedCols * cell_.x + (usedCols - 1) * spacing_.x;
    const float gridH = rows * cell_.y + (rows - 1) * spacing_.y;
    // Leftover space is shared out by alignment. A grid larger than the object starts at the
    // padding instead of a negative offset.
    const float x0 = pad.left + std::max(0.0f, size.x - pad.left - pad.right - gridW) * alignX();
    const float y0 = pad.top + std::max(0.0f, size.y - pad.top - pad.bottom - gridH) * alignY();
    for (int i = 0; i < n; ++i) {
        int col = i % cols, row = i / cols;
        placeChild(*children[static_cast<size_t>(i)], x0 + col * (cell_.x + spacing_.x),
                   y0 + row * (cell_.y + spacing_.y), cell_.x, cell_.y);
    }
}

} // namespace engine
