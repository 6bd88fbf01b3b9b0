#pragma once
#include <cstdint>
#include <utility>

namespace engine {

/// Shared liveness flag of an engine object. Weak handles read through it, and tasks and
/// delayed calls die with the owner whose flag it is. Tokens are counted by their holders and
/// kept in one pooled store (no heap block per object).
struct LifeToken {
    uint32_t holders = 0;
    bool alive = true;

    /// A fresh token with one holder.
    static LifeToken* make();
    /// Drops one holder; the last one returns the token to the pool.
    static void release(LifeToken* t);
};

/// A counted reference to a LifeToken: tells whether its object still lives.
class LifeRef {
public:
    LifeRef() = default;
    explicit LifeRef(LifeToken* t) : t_(t) {
        if (t_) ++t_->holders;
    }
    LifeRef(const LifeRef& o) : LifeRef(o.t_) {}
    LifeRef(LifeRef&& o) noexcept : t_(std::exchange(o.t_, nullptr)) {}
    // Safe on itself: the new holder is counted before the old one lets go.
    LifeRef& operator=(const LifeRef& o) { // NOLINT(bugprone-unhandled-self-assignment)
        if (o.t_) ++o.t_->holders;
        reset();
        t_ = o.t_;
        return *this;
    }
    LifeRef& operator=(LifeRef&& o) noexcept {
        if (this != &o) {
            reset();
            t_ = std::exchange(o.t_, nullptr);
        }
        return *this;
    }
    ~LifeRef() { reset(); }

    /// True while the object lives.
    bool alive() const { return t_ && t_->alive; }
    void reset() {
        if (t_) LifeToken::release(std::exchange(t_, nullptr));
    }

private:
    LifeToken* t_ = nullptr;
};

} // namespace engine
