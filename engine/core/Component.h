#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/MethodTable.h"
#include "engine/core/Object.h"
#include "engine/tasks/Task.h"

namespace engine {

class GameObject;
class Transform;

/// Put in the body of every concrete component class: makes the object copyable by
/// instantiate() through the class's copy constructor.
#define GM_COMPONENT(Type)                                                                                \
public:                                                                                                   \
    std::unique_ptr<::engine::Component> clone() const override { return std::make_unique<Type>(*this); } \
    const char* typeName() const override { return #Type; }                                               \
                                                                                                          \
private:

/// Base of everything attached to a GameObject. Lifecycle hooks run in this order: awake
/// (when the object first becomes active in the hierarchy), onEnable, start (once, before the
/// first update), onDisable, onDestroy. Copies made by instantiate() start fresh.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    /// A deep copy of this component (GM_COMPONENT provides it).
    virtual std::unique_ptr<Component> clone() const = 0;
    /// The class name, for logs.
    virtual const char* typeName() const = 0;
    /// The by-name methods of this class (messages, delayed calls, host callbacks).
    virtual const MethodTable& methods() const { return MethodTable::none(); }

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    /// Components without an enabled flag are always enabled.
    virtual bool enabled() const { return true; }
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// destroy() was called on it (or its object); it goes at the end of the frame.
    bool destroyQueued() const { return destroyQueued_; }
    /// A short text of the component's state for scene dumps ("interactable=0"); empty when
    /// there is nothing to tell.
    virtual std::string debugState() const { return {}; }
    /// Runs the by-name method; false when this class declares no such method.
    bool callMethod(std::string_view name, const std::string& arg = {});

    /// Starts a task owned by this component; it runs at once up to its first wait.
    TaskId startTask(Task task);
    void stopTask(TaskId id);
    void stopAllTasks();
    /// Calls the by-name method once after `delay` seconds.
    void invoke(std::string method, float delay);
    void cancelInvoke(std::string_view method = {});
    bool isInvoking(std::string_view method = {}) const;

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    /// Engine components only: runs during a scene load (in the background or direct), after
    /// the scene is built and before it wakes, on enabled components of objects active in the
    /// hierarchy. A component may get work of its wake ready here (a collider waits in the
    /// physics world, unseen, until it is enabled); nothing of the scene is shown or hit before
    /// it wakes.
    virtual void prepareWake() {}
    /// Engine components that watch their transform (Transform::addObserver): its world
    /// placement may have changed, its own or an ancestor's.
    virtual void transformChanged(Transform&) {}
    /// Declared (in the constructors) by components whose start() does nothing: waking one
    /// then queues no start, which a board of many thousands of tiles feels.
    void setStartless() { startless_ = true; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Behaviour;
    friend class Transform;
    friend class DestroyQueue;
    friend class SceneSwitcher;

    GameObject* gameObject_ = nullptr;
    bool awoken_ : 1 = false;
    bool enabledCalled_ : 1 = false; ///< onEnable ran and onDisable has not
    bool started_ : 1 = false;
    bool startQueued_ : 1 = false;
    bool destroyQueued_ : 1 = false;
    bool startless_ : 1 = false;
    bool behaviour_ : 1 = false; ///< a Behaviour (set by its constructors)
    bool observesTransform_ : 1 = false; ///< told of its transform's moves (Transform::addObserver)
};

} // namespace engine
