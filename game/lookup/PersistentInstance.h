#pragma once
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace game {

/// The one rule of the game's persistent single instances (the bridge, the ad and recording
/// facades, the back-key stack and the sound table), each with a class-wide `instance`
/// handle: the first one to wake becomes `instance` and its object survives every scene
/// load; one that wakes while a live instance exists removes its own object.
class PersistentInstance {
public:
    /// Call from the component's awake. True when `self` is (now) the instance; false when
    /// another live one exists, in which case self's object is removed at the end of the frame.
    template <class T>
    static bool claim(engine::Ref<T>& instance, T* self) {
        if (instance && instance.get() != self) {
            engine::destroy(self->gameObject());
            return false;
        }
        instance = self;
        engine::dontDestroyOnLoad(self->gameObject());
        return true;
    }

    /// Makes the instance on a new root object `objectName` unless a live one exists; returns
    /// the instance. For start-up code that runs before the first scene.
    template <class T, class... Args>
    static T* create(engine::Ref<T>& instance, const std::string& objectName, Args&&... args) {
        if (instance) return instance.get();
        engine::GameObject::create(objectName)->addComponent<T>(std::forward<Args>(args)...);
        return instance.get();
    }
};

} // namespace game
