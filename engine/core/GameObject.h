#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentList.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

/// A named, tagged object in a scene with a Transform and components. Objects are owned by
/// their parent (or their scene when at the root); destroy() them, never delete.
class GameObject final : public Object {
    GM_POOLED(GameObject)

public:
    /// Makes an object under `parent`, or at the root of the scene being built (while a scene
    /// builds) or else the active scene. Safe to call from builders and game code.
    static GameObject* create(std::string name, Transform* parent = nullptr);

    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return *name_; }
    void setName(std::string name);
    const std::string& tag() const { return tagText(tag_); }
    void setTag(std::string tag) { tag_ = tagNumber(std::move(tag)) & kTagMask; }
    bool compareTag(std::string_view tag) const { return tagText(tag_) == tag; }
    /// The one shared copy of a name: objects keep a pointer to it, so that a board of tiles
    /// named by their colour number holds each name once.
    static const std::string* intern(std::string text);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_ != 0; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const;
    /// Shows or hides the object; components get onEnable/onDisable (and awake the first time).
    void setActive(bool active);
    /// destroy() was called and the object goes at the end of the frame.
    bool destroyQueued() const { return destroyQueued_ != 0; }

    /// Adds a component built from the arguments. On an active object in a live scene it wakes
    /// at once (awake, onEnable; start before its first update).
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attachComponent(std::move(c));
        return raw;
    }
    /// The first component of type T (destroyed ones excluded), or null.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (!c->destroyQueued_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyQueued_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// First component of type T on this object or a descendant (depth first).
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (int i = 0; i < transform_.childCount(); ++i)
            if (T* t = transform_.child(i)->gameObject()->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const ComponentList& components() const { return components_; }
    /// Adds an already made component (copies, tools); wakes it like addComponent.
    Component* adoptComponent(std::unique_ptr<Component> c) {
        Component* raw = c.get();
        attachComponent(std::move(c));
        return raw;
    }

private:
    friend class Transform;
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend class DestroyQueue;
    friend class NameIndex;

    explicit GameObject(std::string name);
    void attachComponent(std::unique_ptr<Component> c);
    void setScene(Scene* scene);
    /// Runs awake/onEnable (becameActive) or onDisable over the subtree after an activity change.
    void propagateActivity(bool becameActive);
    bool live() const; ///< in a scene whose objects have woken

    /// The number of a tag in the table of tags (0 is "Untagged"), made on first use.
    static std::uint32_t tagNumber(std::string tag);
    static const std::string& tagText(std::uint32_t number);
    static constexpr std::uint32_t kTagMask = (1u << 22) - 1;

    const std::string* name_;
    // One word for the creation order (for lookups by name), the tag's number and the two flags.
    uint64_t serial_ : 40 = 0;
    uint64_t tag_ : 22 = 0;
    uint64_t activeSelf_ : 1 = 1;
    uint64_t destroyQueued_ : 1 = 0;
    Transform transform_;
    ComponentList components_;
    Scene* scene_ = nullptr;
};

// A transform is a member of its object, so the object is found from the transform's own
// address: no pointer back is kept. (GameObject is not standard-layout, so offsetof is only
// conditionally supported; GCC and Clang lay single inheritance out as it needs.)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
inline GameObject* Transform::gameObject() const {
    constexpr std::size_t at = offsetof(GameObject, transform_);
    return reinterpret_cast<GameObject*>(reinterpret_cast<std::uintptr_t>(this) - at);
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

} // namespace engine
