#pragma once
#include <cstdint>

#include "engine/tasks/LifeToken.h"

namespace engine {

/// Common base of GameObject and Component: what a weak handle (Ref) can point at.
/// The shared liveness token is made the first time a handle or an owner of work asks for
/// it: the many objects nothing refers to (a board's tiles) hold none.
class Object {
public:
    Object() = default;
    /// A copy is a new object with its own liveness.
    Object(const Object&) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    /// False once the object has been destroyed (handles read empty from then on).
    bool alive() const {
        if (life_ == kLiving) return true;
        if (life_ == kDead) return false;
        return reinterpret_cast<const LifeToken*>(life_)->alive;
    }
    /// A reference to the object's liveness, for handles and owners of work. Main thread, or
    /// the thread that builds the object.
    LifeRef lifeToken() const;

protected:
    friend class Engine;
    friend class DestroyQueue;
    /// Marks the object dead: every handle to it reads empty from now on.
    void kill();

private:
    /// No token yet, alive or dead; otherwise the token's address.
    static constexpr std::uintptr_t kLiving = 0;
    static constexpr std::uintptr_t kDead = 1;
    mutable std::uintptr_t life_ = kLiving;
};

} // namespace engine
