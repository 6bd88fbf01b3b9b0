/*
 * Fits square cells into the pen's bounds: the constructor derives one pitch and the centre, and
 * every position is computed from those.
 */
#include "game/board/BoardGrid.h"

#include <algorithm>

#include "game/board/penmovement.h"

namespace game {

BoardGrid::BoardGrid(int columns, int rows) : columns_(std::max(1, columns)), rows_(std::max(1, rows)) {
    const float rangeX = penmovement::kMaxX - penmovement::kMinX;
    const float rangeZ = penmovement::kMaxZ - penmovement::kMinZ;
    // The smaller pitch fits both ways: 8 by 8 tiles in a 4 by 6 range get min(0.5, 0.75) = 0.5,
    // leaving equal gaps at both Z ends.
    pitch_ = std::min(rangeX / static_cast<float>(columns_), rangeZ / static_cast<float>(rows_));
    centreX_ = (penmovement::kMinX + penmovement::kMaxX) * 0.5f;
    centreZ_ = (penmovement::kMinZ + penmovement::kMaxZ) * 0.5f;
}

float BoardGrid::centreX(int column) const { return minX() + (static_cast<float>(column) + 0.5f) * pitch_; }

float BoardGrid::centreZ(int row) const { return maxZ() - (static_cast<float>(row) + 0.5f) * pitch_; }

engine::BoxLattice BoardGrid::lattice() const {
    engine::BoxLattice lattice;
    lattice.axes[0] = {true, pitch_, minX(), true};
    lattice.axes[2] = {true, pitch_, minZ(), true};
    return lattice;
}

} // namespace game
