#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

/// Destroys the object (and its subtree) at the end of the frame; it stays in its parent's
/// child list until then. Safe to call twice and on null.
void destroy(GameObject* obj);
/// Removes the component at the end of the frame.
void destroy(Component* component);

/// A deep copy of `original` and its subtree with all components, under `parent` (or at the
/// root of the current scene). Handles inside the copy that pointed into the original's
/// subtree point at the copy's own objects; handles to other objects are kept. The copy wakes
/// at once when it is active in a live scene.
GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
/// As above, placed at a world position and rotation.
GameObject* instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                        Transform* parent = nullptr);

/// An active object of that name in any loaded scene, the earliest made when several are (a
/// "a/b" path is followed from an active object named "a"); null when none. Looked up in the
/// engine's index by name, so its cost does not grow with the number of objects.
GameObject* find(std::string_view name);
/// The object tagged "MainCamera" (active), or null.
GameObject* mainCamera();
/// Active objects with the tag.
std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);
/// Keeps a root object (and its subtree) across scene loads.
void dontDestroyOnLoad(GameObject* obj);

/// Runs the by-name method on every component of the object that declares it. Nothing
/// happens, and nothing is reported, when none does. Returns the number of receivers.
int sendMessage(GameObject* obj, std::string_view method, const std::optional<std::string>& arg = std::nullopt);

namespace detail {
void forEachLoadedObject(const std::function<bool(GameObject&)>& visit, bool includeInactive);
}

/// The first active and enabled component of type T in the loaded scenes, or null.
template <class T>
T* findObjectOfType() {
    T* found = nullptr;
    detail::forEachLoadedObject(
        [&](GameObject& o) {
            for (T* c : o.getComponents<T>())
                if (c->isActiveAndEnabled()) {
                    found = c;
                    return false;
                }
            return true;
        },
        false);
    return found;
}

/// Every active and enabled component of type T in the loaded scenes.
template <class T>
std::vector<T*> findObjectsOfType() {
    std::vector<T*> out;
    detail::forEachLoadedObject(
        [&](GameObject& o) {
            for (T* c : o.getComponents<T>())
                if (c->isActiveAndEnabled()) out.push_back(c);
            return true;
        },
        false);
    return out;
}

} // namespace engine
