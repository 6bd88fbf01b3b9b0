#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace game {

/// Base of a component that is looked up per scene as the one of its kind: the first one
/// created registers itself, a later one stays unregistered with a warning, and `Instance()`
/// finds the scene's one when the registered one has gone with its scene. T is the concrete
/// component type; it names itself in `T::kSingletonName`.
template <class T>
class SingletonComponent : public engine::Behaviour {
public:
    /// The registered component of type T, or empty.
    static inline engine::Ref<T> instance;

    /// The registered component; when there is none (or it went with its scene), the first
    /// active one in the loaded scenes. Null, with a warning, when there is none at all.
    static T* Instance() {
        if (!instance) instance = engine::findObjectOfType<T>();
        if (!instance)
            engine::Log::warning(std::string("[SingletonComponent] Returning null instance for component of type ") +
                                 T::kSingletonName + ".");
        return instance.get();
    }
    /// True while a live component is registered.
    static bool Exists() { return static_cast<bool>(instance); }

    /// Registers this object's first T; false, with a warning, when another live one is
    /// registered already (this one stays in the scene, unregistered).
    bool SetInstance() {
        T* first = gameObject()->template getComponent<T>();
        if (instance && instance.get() != first) {
            engine::Log::warning(std::string("[SingletonComponent] Instance already set for type ") +
                                 T::kSingletonName);
            return false;
        }
        instance = first;
        return true;
    }

protected:
    SingletonComponent() = default;
    SingletonComponent(const SingletonComponent& other) : engine::Behaviour(other) {}
    /// The creation hook registers the component.
    void awake() override { SetInstance(); }
};

} // namespace game
