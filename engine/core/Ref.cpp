/*
 * Tracks whether objects live, and re-points copied handles within a copied subtree. Tokens are
 * made on demand; contexts form a per-thread stack.
 */
#include "engine/core/Ref.h"

namespace engine {
namespace {
thread_local CloneContext* activeContext = nullptr;

} // namespace

Object::~Object() {
    if (life_ == kLiving || life_ == kDead) return;
    auto* token = reinterpret_cast<LifeToken*>(life_);
    // Handles may keep the token after the object is gone, so it is marked before the object's
    // hold is released.
    token->alive = false;
    LifeToken::release(token);
}

LifeRef Object::lifeToken() const {
    if (life_ == kLiving || life_ == kDead) {
        LifeToken* token = LifeToken::make();
        token->alive = life_ == kLiving;
        life_ = reinterpret_cast<std::uintptr_t>(token);
        return LifeRef(token); // make() counted the object's own hold
    }
    return LifeRef(reinterpret_cast<LifeToken*>(life_));
}

void Object::kill() {
    if (life_ == kLiving) life_ = kDead;
    else if (life_ != kDead) reinterpret_cast<LifeToken*>(life_)->alive = false;
}

CloneContext::CloneContext() : previous_(activeContext) { activeContext = this; }

// Contexts must end in reverse order of creation for this to restore the right one.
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
        // Targets outside the copied subtree have no entry, so their handles stay as they are.
        if (it != map_.end()) {
            ref->obj_ = it->second;
            ref->token_ = it->second->lifeToken();
        }
    }
    refs_.clear();
}

} // namespace engine
