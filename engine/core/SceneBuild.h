#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

/// The building of a scene, as a coroutine: a builder `co_yield`s its progress (0 to 1)
/// between slices of work so a background load can spread it over frames, and ends with
/// `co_return`. A builder that never yields builds in one go.
class [[nodiscard]] SceneBuild {
public:
    struct promise_type {
        float progress = 0;
        std::exception_ptr error;
        SceneBuild get_return_object() { return SceneBuild(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(float p) noexcept {
            progress = p;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    SceneBuild() = default;
    SceneBuild(SceneBuild&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    SceneBuild& operator=(SceneBuild&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~SceneBuild() {
        if (h_) h_.destroy();
    }

    /// Runs the next slice; false once the build has finished. Rethrows a builder's error.
    bool step() {
        if (!h_ || h_.done()) return false;
        h_.resume();
        if (h_.promise().error) std::rethrow_exception(std::exchange(h_.promise().error, {}));
        return !h_.done();
    }
    bool done() const { return !h_ || h_.done(); }
    /// The progress the builder last reported (1 once done).
    float progress() const { return done() ? 1.0f : h_.promise().progress; }

private:
    explicit SceneBuild(Handle h) : h_(h) {}
    Handle h_;
};

} // namespace engine
