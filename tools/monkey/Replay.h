#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "MonkeyRun.h"
#include "MonkeyScript.h"

namespace monkey {

/// Plays a script again on a new player's save in `data` and checks the same invariants at
/// the same points as the run that wrote it.
class Replay {
public:
    struct Outcome {
        bool held = true;
        std::string broken; ///< the broken invariant
        int step = 0; ///< the step it broke in, or the steps played
        uint64_t frames = 0;
        int starts = 0;
        std::string store; ///< the store's summary at the end
    };

    static Outcome play(const MonkeyScript& script, const std::filesystem::path& data, MonkeyRun::Limits limits,
                        bool verbose = false);
};

} // namespace monkey
