/*
 * Gives components their by-name calls, delayed calls and tasks. Tasks and delays go to the
 * current engine's scheduler with this component as owner, which is how stopAllTasks() and
 * cancelInvoke() refer to them later. A delayed call comes back through callMethod().
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// Only the traits of the class are copied. The owner and the lifecycle flags keep their defaults,
// so the copy belongs to no object and has yet to wake; it is not registered as a transform
// observer either.
Component::Component(const Component& other)
    : Object(other), startless_(other.startless_), behaviour_(other.behaviour_) {}

Component::~Component() = default;

// Needs an owning object; the pointer is not checked.
Transform& Component::transform() const { return gameObject_->transform(); }

// False for a component without an object, and from the moment destruction is queued.
bool Component::isActiveAndEnabled() const {
    return gameObject_ && enabled() && gameObject_->activeInHierarchy() && !destroyQueued_;
}

// The result says that the method was found, not how the call went.
bool Component::callMethod(std::string_view name, const std::string& arg) {
    const MethodEntry* m = methods().find(name);
    if (!m) return false;
    std::string what = "method " + std::string(name);
    Engine::guarded(this, what.c_str(), [&] { m->call(*this, arg); });
    return true;
}

TaskScheduler::TaskId Component::startTask(Task task) {
    // The label ("object.Component", for error lines) is written into the task's own entry,
    // whose storage is reused from task to task.
    return Engine::current().tasks().start(this, lifeToken(), std::move(task), gameObject_ ? gameObject_->name() : "",
                                           typeName());
}

void Component::stopTask(TaskScheduler::TaskId id) { Engine::current().tasks().stop(id); }

void Component::stopAllTasks() { Engine::current().tasks().stopAll(this); }

void Component::invoke(std::string method, float delay) {
    // The scheduler takes the original string, so the callback holds its own copy. The name is
    // looked up when the delay ends, so an unknown one is reported then, not here.
    std::string name = method;
    Engine::current().tasks().invoke(this, lifeToken(), std::move(method), delay, [this, name] {
        if (!callMethod(name))
            Log::warning("delayed call: " + (gameObject_ ? gameObject_->name() : std::string("?")) +
                         " has no method '" + name + "'");
    });
}

void Component::cancelInvoke(std::string_view method) { Engine::current().tasks().cancelInvoke(this, method); }

bool Component::isInvoking(std::string_view method) const { return Engine::current().tasks().isInvoking(this, method); }

} // namespace engine
