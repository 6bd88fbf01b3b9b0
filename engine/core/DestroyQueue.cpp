#include "engine/core/DestroyQueue.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

void DestroyQueue::queue(GameObject& obj) {
    if (obj.destroyQueued_) return;
    obj.destroyQueued_ = true;
    objects_.emplace_back(&obj);
}

void DestroyQueue::queue(Component& c) {
    if (c.destroyQueued_) return;
    c.destroyQueued_ = true;
    components_.emplace_back(&c);
}

void DestroyQueue::run() {
    // A destroy that runs an onDestroy may queue more; keep going until none is left.
    while (!objects_.empty() || !components_.empty()) {
        auto comps = std::move(components_);
        components_.clear();
        for (auto& ref : comps)
            if (Component* c = ref.get()) destroyComponentNow(*c);
        auto objs = std::move(objects_);
        objects_.clear();
        for (auto& ref : objs)
            if (GameObject* o = ref.get()) destroyNow(*o);
    }
}

void DestroyQueue::destroyComponentNow(Component& c) {
    GameObject* obj = c.gameObject();
    engine_.deactivate(c);
    if (c.awoken_) Engine::guarded(&c, "onDestroy", [&] { c.onDestroy(); });
    engine_.tasks().stopAll(&c);
    auto& list = obj->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void DestroyQueue::destroyNow(GameObject& obj) {
    // Children go first, then the object; its memory goes with its parent's child list, or
    // over the next frames for a big subtree (see freeUntil).
    struct Walk {
        Engine& e;
        size_t objects = 0;
        void down(GameObject& o) {
            for (int i = o.transform().childCount() - 1; i >= 0; --i) down(*o.transform().child(i)->gameObject());
            auto& list = o.components_;
            for (size_t i = 0; i < list.size(); ++i) e.deactivate(*list[i]);
            for (size_t i = 0; i < list.size(); ++i) {
                Component* c = list[i].get();
                if (c->awoken_) Engine::guarded(c, "onDestroy", [&] { c->onDestroy(); });
            }
            for (size_t i = 0; i < list.size(); ++i) {
                e.tasks().stopAll(list[i].get());
                list[i]->destroyQueued_ = true;
                list[i]->kill();
            }
            o.kill();
            e.nameIndexRemove(o);
            ++objects;
        }
    };
    Walk walk{engine_};
    walk.down(obj);
    std::unique_ptr<GameObject> owned = obj.transform().detach();
    if (!owned || walk.objects < kFreeLaterObjects) return;
    // Nothing can reach the dead objects any more (callbacks, lookups, indexes and tasks are
    // done with them); they forget their scene, which may go before they do.
    std::vector<GameObject*> open{owned.get()};
    while (!open.empty()) {
        GameObject* o = open.back();
        open.pop_back();
        o->scene_ = nullptr;
        if (auto* kids = o->transform().childList())
            for (auto& k : *kids) open.push_back(k.get());
    }
    graveyard_.push_back(std::move(owned));
    graveyardFrame_ = engine_.frameCount();
}

void DestroyQueue::clearScene(Scene& scene) {
    while (!scene.roots_.empty()) {
        GameObject& root = *scene.roots_.back();
        destroyNow(root);
    }
}

void DestroyQueue::freeSlice(uint64_t frame) {
    // The memory of a torn-down board goes a slice a frame, from the frame after its teardown.
    if (!graveyard_.empty() && graveyardFrame_ != frame) freeUntil(std::chrono::steady_clock::now() + kGraveyardSlice);
}

void DestroyQueue::freeUntil(std::chrono::steady_clock::time_point deadline) {
    size_t freed = 0;
    while (!graveyard_.empty()) {
        if ((++freed & 255) == 0 && std::chrono::steady_clock::now() >= deadline) return;
        // Newest first, leaves before their parents: the last child of the last child.
        Transform* t = &graveyard_.back()->transform();
        while (t->childCount() > 0) t = t->child(t->childCount() - 1);
        if (t == &graveyard_.back()->transform()) graveyard_.pop_back();
        else t->detach().reset();
    }
}

} // namespace engine
