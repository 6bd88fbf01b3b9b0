/*
 * Keeps host calls in a list, in call order, for tests to query by method name; answers go the
 * other way, through the current HostCallbackQueue, and leave that list untouched.
 */
#include "engine/platform/RecordingHost.h"

#include <algorithm>

#include "engine/platform/HostCallbackQueue.h"

namespace engine {

void RecordingHost::call(const std::string& method, const std::vector<std::string>& args) {
    calls_.push_back({method, args});
}

std::vector<std::string> RecordingHost::methods() const {
    std::vector<std::string> out;
    for (const Call& c : calls_) out.push_back(c.method);
    return out;
}

int RecordingHost::count(const std::string& method) const {
    // Exact, case-sensitive match; a name not called gives 0.
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.method == method; }));
}

void RecordingHost::deliver(const std::string& objectName, const std::string& method, std::optional<std::string> arg) {
    HostCallbackQueue::current().postByName(objectName, method, std::move(arg));
}

} // namespace engine
