#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FrameHook.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

/// The host's way back into the game: callbacks run a by-name method on a scene object on the
/// main thread, in the UI-events phase of a later frame than the one that posted them (so
/// never inside the host call that asked for them). A callback whose object is gone by then
/// is skipped with a log line. One per engine (a service).
class HostCallbackQueue : public FrameHook {
public:
    HostCallbackQueue();
    ~HostCallbackQueue() override;
    HostCallbackQueue(const HostCallbackQueue&) = delete;
    HostCallbackQueue& operator=(const HostCallbackQueue&) = delete;

    /// The current engine's queue (made on first use).
    static HostCallbackQueue& current();

    /// Queues `method` on `target`, held by a weak handle from now on.
    void post(GameObject* target, std::string method, std::optional<std::string> arg = std::nullopt);
    /// Queues `method` on the active object named `objectName`, looked up at delivery.
    void postByName(std::string objectName, std::string method, std::optional<std::string> arg = std::nullopt);
    /// Callbacks not yet delivered.
    size_t pending() const { return queue_.size(); }
    /// Drops every undelivered callback.
    void clear() { queue_.clear(); }

    void onUiEvents() override;

private:
    struct Entry {
        bool byName = false;
        Ref<GameObject> target;
        std::string objectName;
        std::string method;
        std::optional<std::string> arg;
        uint64_t postedFrame = 0;
    };

    std::vector<Entry> queue_;
};

} // namespace engine
