/*
 * Walks the tree of children by recursion to find an object by name, and gives null when no object
 * matches.
 */
#include "game/lookup/SceneSearch.h"

namespace game {

engine::Transform* SceneSearch::findDeepObject(engine::Transform& trans, std::string_view targetName) {
    if (engine::Transform* direct = trans.find(targetName)) return direct;
    // Reached only when no direct child matches, so a direct child wins over a deeper match under
    // an earlier sibling.
    for (int i = 0; i < trans.childCount(); ++i)
        if (engine::Transform* deeper = findDeepObject(*trans.child(i), targetName)) return deeper;
    return nullptr;
}

engine::GameObject* SceneSearch::FindChildObject(engine::GameObject& parent, std::string_view childName) {
    if (parent.name() == childName) return &parent;
    engine::Transform& t = parent.transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (engine::GameObject* found = FindChildObject(*t.child(i)->gameObject(), childName)) return found;
    return nullptr;
}

} // namespace game
