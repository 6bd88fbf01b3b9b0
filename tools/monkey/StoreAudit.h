#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace monkey {

/// The saved state's rules, read from the real preference store and board-progress tables
/// after every step: "level" stays within 1 and the last free level and only an erase of everything lowers it;
/// the bonus-level and click-sound flag lists are well formed and an open flag stays open;
/// the charge count is never negative and rises only by what the step's grants allow; a
/// finished free level has opened the next one (once its win sequence had its time: not while
/// its own board is still on screen); every board record reads back whole.
class StoreAudit {
public:
    /// Charges the step may have granted (added by the caller as grants come).
    int allowance = 0;

    /// Told of each broken rule (its invariant's name and what broke); returns whether to stop.
    using Broke = std::function<bool(const char* invariant, const std::string& why)>;
    /// Checks the store; false once `broke` asked to stop. `activeScene` is the board on screen
    /// (whose win may still be under way).
    bool check(const std::string& activeScene, const Broke& broke);
    /// A short picture of the store, for the report.
    std::string summary() const;

private:
    bool flags(const std::string& key, const std::vector<size_t>& sizes, const Broke& broke);

    bool seen_ = false;
    int level_ = 1;
    int charges_ = 1;
    bool agreed_ = false;
    std::map<std::string, std::string> flags_;
    /// Board records already read back whole: board -> steps stored then.
    std::map<std::string, int> restored_;
    /// Boards finished (in their records) at the last check, and the most ever.
    int finished_ = 0;
    int mostFinished_ = 0;
};

} // namespace monkey
