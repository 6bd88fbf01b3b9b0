#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
/// Coroutine frames of tasks come from here: a freed frame is kept for the next task of about
/// the same size, so tasks started over and over (one per flying coin, say) do not touch the
/// heap once warm. Main thread; a few dozen frames per size class are kept.
void* allocateTaskFrame(std::size_t size);
void freeTaskFrame(void* frame, std::size_t size) noexcept;
} // namespace detail

/// A started task or delayed call in its scheduler (0: none).
using TaskId = std::uint64_t;

/// Work that spans frames: a C++20 coroutine started by a component (Component::startTask)
/// and owned by it. Inside, `co_await seconds(t)`, `co_await nextFrame()`,
/// `co_await waitUntil(pred)`, `co_await otherTask()` or `co_await *asyncLoad`.
class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
            auto next = h.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        static void* operator new(std::size_t size) { return detail::allocateTaskFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::freeTaskFrame(frame, size); }
    };

    Task() = default;
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    /// Gives up ownership of the coroutine (the scheduler takes it).
    Handle release() { return std::exchange(handle_, {}); }

    /// Awaiting a task runs it as a step of the awaiting task; its error propagates.
    auto operator co_await() && noexcept {
        struct Awaiter {
            Handle child;
            bool await_ready() const noexcept { return !child || child.done(); }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
                child.promise().continuation = parent;
                return child;
            }
            void await_resume() const {
                if (child && child.promise().error) std::rethrow_exception(child.promise().error);
            }
        };
        return Awaiter{handle_};
    }

private:
    explicit Task(Handle h) : handle_(h) {}
    Handle handle_;
};

/// What a suspended task waits for.
struct TaskWait {
    enum class Kind { NextFrame, Seconds, Until } kind = Kind::NextFrame;
    double wakeAt = 0;
    std::function<bool()> until;
};

namespace detail {
/// Records the resume point and wait of the task that is running now (logs an error and
/// resumes at once when awaited outside a scheduled task).
bool suspendCurrentTask(std::coroutine_handle<> h, TaskWait wait);
} // namespace detail

/// Awaitable: resume after `t` seconds of game time (never before the next frame).
inline auto seconds(float t) {
    struct Awaiter {
        float t;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<> h) {
            TaskWait w;
            w.kind = TaskWait::Kind::Seconds;
            w.wakeAt = t;
            return detail::suspendCurrentTask(h, std::move(w));
        }
        void await_resume() const noexcept {}
    };
    return Awaiter{t};
}

/// Awaitable: resume in the next frame.
inline auto nextFrame() {
    struct Awaiter {
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<> h) { return detail::suspendCurrentTask(h, {}); }
        void await_resume() const noexcept {}
    };
    return Awaiter{};
}

/// Awaitable: resume in the first frame (after this one) where `pred` returns true.
inline auto waitUntil(std::function<bool()> pred) {
    struct Awaiter {
        std::function<bool()> pred;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<> h) {
            TaskWait w;
            w.kind = TaskWait::Kind::Until;
            w.until = std::move(pred);
            return detail::suspendCurrentTask(h, std::move(w));
        }
        void await_resume() const noexcept {}
    };
    return Awaiter{std::move(pred)};
}

} // namespace engine
