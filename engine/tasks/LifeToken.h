#pragma once

namespace engine {

/// Shared liveness flag of an engine object. Weak handles read through it, and tasks and
/// delayed calls die with the owner whose flag it is.
struct LifeToken {
    bool alive = true;
};

} // namespace engine
