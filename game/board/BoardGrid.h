#pragma once
#include "engine/physics/BoxLattice.h"

namespace game {

/// Where a board's tiles lie: the grid fills the pen's range (penmovement's bounds) as far as
/// it can in both directions, centred in it, so that every board, whatever its size, is
/// painted over the same area. Row 0 is the far edge (largest Z).
class BoardGrid {
public:
    /// The pitch the board's art is drawn at (tiles, gems and the pen tip scale with
    /// pitch() / kArtPitch).
    static constexpr float kArtPitch = 0.25f;

    BoardGrid(int columns, int rows);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    /// Distance between neighbouring tile centres in world units.
    float pitch() const { return pitch_; }
    /// pitch() / kArtPitch: the size of the board's art against its drawn size.
    float scale() const { return pitch_ / kArtPitch; }
    /// World X of the centre of `column` (0 = left).
    float centreX(int column) const;
    /// World Z of the centre of `row` (0 = the far edge).
    float centreZ(int row) const;
    /// The board's edges in world X and Z.
    float minX() const { return centreX_ - columns_ * pitch_ * 0.5f; }
    float maxX() const { return centreX_ + columns_ * pitch_ * 0.5f; }
    float minZ() const { return centreZ_ - rows_ * pitch_ * 0.5f; }
    float maxZ() const { return centreZ_ + rows_ * pitch_ * 0.5f; }
    /// The cells as the ray index sees the tiles' colliders, which fill them edge to edge.
    engine::BoxLattice lattice() const;

private:
    int columns_;
    int rows_;
    float pitch_;
    float centreX_;
    float centreZ_;
};

} // namespace game
