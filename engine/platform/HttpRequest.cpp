/*
 * Reads and cancels a request through its shared state, treating a handle without state as a
 * request that has already failed.
 */
#include "engine/platform/HttpRequest.h"

#include "engine/platform/Http.h"
#include "engine/platform/HttpRequestState.h"

namespace engine {

namespace {
const HttpResponse& emptyResponse() {
    static const HttpResponse r{{}, 0, true, "no request", {}, 0};
    return r;
}
} // namespace

bool HttpRequest::stateDone(const HttpRequestState* s) { return !s || s->done; }

const HttpResponse& HttpRequest::stateResponse(const HttpRequestState* s) { return s ? s->response : emptyResponse(); }

bool HttpRequest::isDone() const { return stateDone(state_.get()); }

const HttpResponse& HttpRequest::response() const { return stateResponse(state_.get()); }

void HttpRequest::cancel() {
    // owner is null once the request has ended or failed to start, so Http is not touched after
    // that.
    if (state_ && !state_->done && state_->owner) state_->owner->cancel(*state_);
}

} // namespace engine
