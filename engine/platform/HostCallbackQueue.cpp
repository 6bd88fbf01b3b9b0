/*
 * Collects callbacks in a vector stamped with the frame they were posted in, and delivers them
 * from onUiEvents(), which the engine reaches through the hook added in the constructor. Entries
 * keep their posting order, and their targets are checked only at delivery.
 */
#include "engine/platform/HostCallbackQueue.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

HostCallbackQueue::HostCallbackQueue() {
    if (Engine* e = Engine::tryCurrent()) e->addHook(this);
}

HostCallbackQueue::~HostCallbackQueue() {
    if (Engine* e = Engine::tryCurrent()) e->removeHook(this);
}

HostCallbackQueue& HostCallbackQueue::current() { return Engine::current().service<HostCallbackQueue>(); }

void HostCallbackQueue::post(GameObject* target, std::string method, std::optional<std::string> arg) {
    Entry e;
    e.target = target;
    // The name is copied now because the log line for a skipped callback needs it when the object
    // no longer exists.
    e.objectName = target ? target->name() : std::string("(none)");
    e.method = std::move(method);
    e.arg = std::move(arg);
    e.postedFrame = Engine::current().frameCount();
    queue_.push_back(std::move(e));
}

void HostCallbackQueue::postByName(std::string objectName, std::string method, std::optional<std::string> arg) {
    Entry e;
    e.byName = true;
    e.objectName = std::move(objectName);
    e.method = std::move(method);
    e.arg = std::move(arg);
    e.postedFrame = Engine::current().frameCount();
    queue_.push_back(std::move(e));
}

void HostCallbackQueue::onUiEvents() {
    const uint64_t frame = Engine::current().frameCount();
    // Callbacks may post more (or start host calls that do); those wait for a later frame.
    std::vector<Entry> due;
    std::vector<Entry> later;
    // An entry posted in frame 7 stays in `later` throughout frame 7 and is due from frame 8 on.
    for (Entry& e : queue_) (e.postedFrame < frame ? due : later).push_back(std::move(e));
    // Replaced before any callback runs, so a post() from inside one appends to queue_ and not to
    // the vector being walked. A clear() from inside one does not stop the rest of `due`.
    queue_ = std::move(later);
    for (Entry& e : due) {
        GameObject* obj = e.byName ? find(e.objectName) : e.target.get();
        // Checked right before each call, since an earlier callback in the same batch may have
        // destroyed this target.
        if (!obj || obj->destroyQueued()) {
            Log::warning("Host: callback " + e.objectName + "." + e.method + " skipped: the object is gone");
            continue;
        }
        Engine::guarded(nullptr, "host callback", [&] { sendMessage(obj, e.method, e.arg); });
    }
}

} // namespace engine
