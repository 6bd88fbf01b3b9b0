#pragma once
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"

namespace game {

/// Searches below an object by name, at any depth, hidden objects included (they walk the
/// tree of children rather than the engine's lookup of shown objects). Names compare exactly.
/// T is a component type, or engine::Transform / engine::GameObject for the object itself.
class SceneSearch {
public:
    /// The T of the first object named `targetName` below `trans`: direct children first
    /// (a "a/b" name is followed as a path), then each child's subtree in child order. The
    /// first object found decides, even when it has no T. `trans` itself never matches.
    template <class T>
    static T* FindDeep(engine::Transform& trans, std::string_view targetName) {
        return pick<T>(findDeepObject(trans, targetName));
    }

    /// The T of every object named `targetName` below `trans` that has one, depth-first
    /// pre-order.
    template <class T>
    static std::vector<T*> FindDeepAll(engine::Transform& trans, std::string_view targetName) {
        std::vector<T*> t;
        Find<T>(trans, targetName, t);
        return t;
    }

    /// Appends to `t` the T of every object named `targetName` below `trans`, pre-order.
    template <class T>
    static void Find(engine::Transform& trans, std::string_view targetName, std::vector<T*>& t) {
        for (int i = 0; i < trans.childCount(); ++i) {
            engine::Transform* child = trans.child(i);
            if (child->gameObject()->name() == targetName)
                if (T* c = pick<T>(child)) t.push_back(c);
            if (child->childCount() > 0) Find<T>(*child, targetName, t);
        }
    }

    /// The first object named `childName` in the tree rooted at `parent`, `parent` included,
    /// in pre-order; null when none.
    static engine::GameObject* FindChildObject(engine::GameObject& parent, std::string_view childName);

private:
    static engine::Transform* findDeepObject(engine::Transform& trans, std::string_view targetName);

    template <class T>
    static T* pick(engine::Transform* t) {
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, engine::Transform>) return t;
        else if constexpr (std::is_same_v<T, engine::GameObject>) return t->gameObject();
        else return t->gameObject()->getComponent<T>();
    }
};

} // namespace game
