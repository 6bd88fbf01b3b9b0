#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/platform/HostBridge.h"

namespace engine {

/// The host of the web build: the page's JavaScript object `window.gemMosaicHost`, when the
/// page provides one. A call runs its method of the same name with the arguments as an array
/// of strings and an `answer(objectName, method, arg)` function, which the page calls when
/// the host is done (at once or later), as a phone's host calls back into the game; answers
/// go through HostCallbackQueue. A call the page's object has no method for, or every call
/// when the page has no such object, is answered from the stand-in table given at
/// construction (a reward granted at once), else logged. A method that throws is logged and
/// answers nothing. Built for the web only (WebHostBridge.cpp).
class WebHostBridge final : public HostBridge {
public:
    struct Answer {
        std::string objectName;
        std::string method;
    };
    /// The stand-in answers, by the host method they answer.
    using Answers = std::map<std::string, Answer, std::less<>>;

    explicit WebHostBridge(Answers standIn);

    void call(const std::string& method, const std::vector<std::string>& args) override;
    bool answersEveryReward() const override { return true; }

private:
    Answers standIn_;
};

} // namespace engine
