#pragma once
#include <coroutine>
#include <memory>

#include "engine/platform/HttpResponse.h"
#include "engine/tasks/Task.h"

namespace engine {

class Http;
struct HttpRequestState;

/// One GET request started by Http. A task awaits it: `HttpResponse r = co_await req;`
/// resumes in the first frame after the request ended, with a copy of the result. Copies share the request; when the
/// last copy goes before the end (its task stopped, its owner destroyed), the request is
/// cancelled. An empty request (default-made) reads as done with a network error.
class HttpRequest {
public:
    HttpRequest() = default;

    /// True once the request has ended, one way or the other.
    bool isDone() const;
    /// The result so far; complete once isDone().
    const HttpResponse& response() const;
    /// Ends the request now with the error "cancelled" (nothing when already done).
    void cancel();

    auto operator co_await() const {
        struct Awaiter {
            std::shared_ptr<HttpRequestState> state;
            bool await_ready() const noexcept { return stateDone(state.get()); }
            bool await_suspend(std::coroutine_handle<> h) {
                TaskWait w;
                w.kind = TaskWait::Kind::Until;
                w.until = [s = state] { return stateDone(s.get()); };
                return detail::suspendCurrentTask(h, std::move(w));
            }
            HttpResponse await_resume() const { return stateResponse(state.get()); }
        };
        return Awaiter{state_};
    }

private:
    friend class Http;
    explicit HttpRequest(std::shared_ptr<HttpRequestState> state) : state_(std::move(state)) {}
    static bool stateDone(const HttpRequestState* s);
    static const HttpResponse& stateResponse(const HttpRequestState* s);

    std::shared_ptr<HttpRequestState> state_;
};

} // namespace engine
