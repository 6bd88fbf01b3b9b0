/*
 * Gives access to a scene's root objects without handing over ownership.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

// Defined here because destroying roots_ needs the complete GameObject type.
Scene::~Scene() = default;

GameObject* Scene::root(int i) const {
    if (i < 0 || i >= rootCount()) return nullptr;
    return roots_[static_cast<size_t>(i)].get();
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

} // namespace engine
