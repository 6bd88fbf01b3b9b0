#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "MonkeyRun.h"
#include "MonkeyScript.h"

namespace monkey {

/// Makes a broken run's script short: takes out whole steps (their frames with them), in
/// halves, quarters and so on down to single steps, keeping each cut after which a replay
/// still breaks the same invariant (the same message, numbers aside).
class Shrinker {
public:
    /// The shortest script found; `note` hears of each cut kept.
    static MonkeyScript shrink(const MonkeyScript& script, const std::filesystem::path& data,
                               const MonkeyRun::Limits& limits, const std::function<void(const std::string&)>& note);
    /// The message without its numbers.
    static std::string kind(const std::string& broken);
};

} // namespace monkey
