#pragma once
#include <memory>

#include "engine/tasks/LifeToken.h"

namespace engine {

/// Common base of GameObject and Component: what a weak handle (Ref) can point at.
class Object {
public:
    Object() : life_(std::make_shared<LifeToken>()) {}
    /// A copy is a new object with its own liveness.
    Object(const Object&) : life_(std::make_shared<LifeToken>()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    /// False once the object has been destroyed (handles read empty from then on).
    bool alive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

protected:
    friend class Engine;
    /// Marks the object dead: every handle to it reads empty from now on.
    void kill() { life_->alive = false; }

private:
    std::shared_ptr<LifeToken> life_;
};

} // namespace engine
