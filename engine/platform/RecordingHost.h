#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/HostBridge.h"

namespace engine {

/// A host for tests: records every call with its arguments and lets the test answer with
/// callbacks, delivered like a real host's (through HostCallbackQueue, in a later frame).
class RecordingHost final : public HostBridge {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
        bool operator==(const Call&) const = default;
    };

    void call(const std::string& method, const std::vector<std::string>& args) override;
    bool answersEveryReward() const override { return answersEveryReward_; }
    /// Plays a host that answers reward requests on every channel (as the web page's does).
    void setAnswersEveryReward(bool on) { answersEveryReward_ = on; }

    const std::vector<Call>& calls() const { return calls_; }
    /// The method names called, in order.
    std::vector<std::string> methods() const;
    /// Times `method` was called.
    int count(const std::string& method) const;
    void clear() { calls_.clear(); }

    /// Answers as the host would: runs `method` on the object named `objectName` in a later frame.
    void deliver(const std::string& objectName, const std::string& method,
                 std::optional<std::string> arg = std::nullopt);

private:
    std::vector<Call> calls_;
    bool answersEveryReward_ = false;
};

} // namespace engine
