#pragma once
#include "engine/tasks/LifeToken.h"

namespace engine {

/// Common base of GameObject and Component: what a weak handle (Ref) can point at.
class Object {
public:
    Object() : life_(LifeToken::make()) {}
    /// A copy is a new object with its own liveness.
    Object(const Object&) : life_(LifeToken::make()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    /// False once the object has been destroyed (handles read empty from then on).
    bool alive() const { return life_->alive; }
    /// A reference to the object's liveness, for handles and owners of work.
    LifeRef lifeToken() const { return LifeRef(life_); }

protected:
    friend class Engine;
    /// Marks the object dead: every handle to it reads empty from now on.
    void kill() { life_->alive = false; }

private:
    LifeToken* life_;
};

} // namespace engine
