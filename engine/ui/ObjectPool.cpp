/*
 * Hands out copies of an original object and takes them back for reuse. Each copy has an entry
 * with a busy flag: take claims an idle copy or makes another, and giveBack clears the flag,
 * deactivates the copy and moves it under the container if there is one. Copies destroyed
 * elsewhere leave empty references, which take removes and the counts skip.
 */
#include "engine/ui/ObjectPool.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

ObjectPool::ObjectPool(GameObject& original, int initialCount, Transform* container)
    : original_(&original), container_(container ? container->gameObject() : nullptr) {
    for (int i = 0; i < initialCount; ++i) makeCopy();
}

GameObject* ObjectPool::makeCopy() {
    GameObject* original = original_.get();
    if (!original) return nullptr;
    GameObject* container = container_.get();
    GameObject* copy = instantiate(*original, container ? &container->transform() : nullptr);
    copy->setActive(false);
    entries_.push_back({copy, false});
    return copy;
}

GameObject* ObjectPool::take() {
    // Must come before the search, or a dead idle entry could be claimed with no object behind it.
    std::erase_if(entries_, [](const Entry& e) { return !e.object; });
    GameObject* found = nullptr;
    for (Entry& e : entries_)
        if (!e.busy) {
            e.busy = true;
            found = e.object.get();
            break;
        }
    if (!found) {
        found = makeCopy();
        if (!found) return nullptr;
        // makeCopy appends its entry, so the last one belongs to the new copy.
        entries_.back().busy = true;
    }
    // Activated only after being marked busy, so a take made by code that runs on activation
    // cannot receive the same copy.
    found->setActive(true);
    return found;
}

GameObject* ObjectPool::take(Transform* parent) {
    GameObject* copy = take();
    if (copy) copy->transform().setParent(parent, false);
    return copy;
}

void ObjectPool::giveBack(GameObject* copy) {
    if (!copy) return;
    for (Entry& e : entries_) {
        if (e.object.get() != copy) continue;
        // Giving back an idle copy again changes nothing.
        if (!e.busy) return;
        e.busy = false;
        if (GameObject* container = container_.get()) copy->transform().setParent(&container->transform(), false);
        copy->setActive(false);
        return;
    }
    Log::warning("ObjectPool: " + copy->name() + " was not made by this pool");
}

int ObjectPool::size() const {
    int n = 0;
    for (const Entry& e : entries_)
        if (e.object) ++n;
    return n;
}

int ObjectPool::idleCount() const {
    int n = 0;
    for (const Entry& e : entries_)
        if (e.object && !e.busy) ++n;
    return n;
}

bool ObjectPool::owns(const GameObject* obj) const {
    for (const Entry& e : entries_)
        if (obj && e.object.get() == obj) return true;
    return false;
}

} // namespace engine
