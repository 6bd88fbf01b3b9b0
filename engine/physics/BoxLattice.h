#pragma once
#include <array>

namespace engine {

/// How boxes sit on a regular lattice along the world axes, told by the code that laid them
/// out (a board knows its tiles' pitch and edges), so that a box index need not guess it from
/// the boxes. Along a regular axis every box fits between two walls `pitch` apart, one of
/// them at `wall`; `abutting` when neighbours touch there (no gap between them).
struct BoxLattice {
    struct Axis {
        bool regular = false;
        float pitch = 0.0f;
        float wall = 0.0f;
        bool abutting = false;
    };
    std::array<Axis, 3> axes{};
};

} // namespace engine
