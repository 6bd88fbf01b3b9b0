#include "engine/core/Ref.h"

namespace engine {
namespace {
thread_local CloneContext* activeContext = nullptr;

} // namespace

Object::~Object() {
    life_->alive = false;
    LifeToken::release(life_);
}

CloneContext::CloneContext() : previous_(activeContext) { activeContext = this; }

CloneContext::~CloneContext() { activeContext = previous_; }

void CloneContext::track(RefBase* ref) {
    if (activeContext) activeContext->refs_.insert(ref);
}

void CloneContext::untrack(RefBase* ref) {
    if (activeContext) activeContext->refs_.erase(ref);
}

void CloneContext::remapAll() {
    for (RefBase* ref : refs_) {
        auto it = map_.find(ref->obj_);
        if (it != map_.end()) {
            ref->obj_ = it->second;
            ref->token_ = it->second->lifeToken();
        }
    }
    refs_.clear();
}

} // namespace engine
