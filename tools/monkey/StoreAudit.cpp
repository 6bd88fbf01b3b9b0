/*
 * Compares the stored preferences and board records with what the previous check saw, and reports
 * each broken rule through the callback. A check reads the preferences first, then the flag lists,
 * then the board summaries, since the unlock rule needs the level already read. The members hold
 * the last accepted values as the baseline for the next check, and an erase drops the baselines.
 * When the callback asks to stop, the check returns at once and leaves the rest unexamined.
 */
#include "StoreAudit.h"

#include <algorithm>
#include <set>

#include "engine/platform/Prefs.h"
#include "game/levels/BoardProgress.h"
#include "game/picture/PictureLibrary.h"
#include "game/state/PrefKeys.h"
#include "game/state/Tool.h"

namespace monkey {

using game::PrefKeys;

// Checks one comma-separated list such as "1,0,1" for its form, then against the value remembered
// for the same key. Returns false only when broke asked to stop.
bool StoreAudit::flags(const std::string& key, const std::vector<size_t>& sizes, const Broke& broke) {
    if (!engine::Prefs::hasKey(key)) {
        // Without the key there is nothing to compare with later, so a list stored anew starts a
        // fresh baseline.
        flags_.erase(key);
        return true;
    }
    const std::string value = engine::Prefs::getString(key, "");
    std::vector<std::string> entries = game::Tool::string2List(value, ",");
    bool sized = false;
    // Any one of the allowed lengths will do; an entry other than 0 or 1 then spoils the list
    // whatever its length.
    for (size_t n : sizes) sized = sized || entries.size() == n;
    for (const std::string& e : entries)
        if (e != "0" && e != "1") sized = false;
    if (!sized && broke("store-flags", "\"" + key + "\" is not a well-formed flag list: \"" + value + "\""))
        return false;
    auto before = flags_.find(key);
    if (before != flags_.end()) {
        const std::string& old = before->second;
        if (old.size() != value.size() &&
            broke("store-flags", "\"" + key + "\" changed its number of flags: \"" + old + "\" -> \"" + value + "\""))
            return false;
        // Flags are one character each with a comma between, so they sit at the even positions: in
        // "1,0,1" at 0, 2 and 4.
        for (size_t i = 0; i < old.size() && i < value.size(); i += 2)
            if (old[i] == '1' && value[i] == '0' &&
                broke("store-flags", "\"" + key + "\" closed an open flag: \"" + old + "\" -> \"" + value + "\""))
                return false;
    }
    // Stored even after a reported break that did not stop the run, so the same change is not
    // reported again at the next check.
    flags_[key] = value;
    return true;
}

bool StoreAudit::check(const std::string& activeScene, const Broke& broke) {
    const int level = engine::Prefs::getInt(PrefKeys::level, PrefKeys::levelDefault);
    const int charges = engine::Prefs::getInt(PrefKeys::autoCount, PrefKeys::autoCountDefault);
    const bool agreed = engine::Prefs::hasKey(PrefKeys::IS_AGREE_YINGSI);
    // An erase of everything takes the consent with it (and is the one way to lose it).
    const bool erased = agreed_ && !agreed;
    // The allowance covers a single check: it is taken and zeroed here, before any early return,
    // so that grants do not carry over.
    const int allowed = allowance;
    allowance = 0;
    if (erased) {
        // After an erase the lists may close again and boards may start over, so nothing
        // remembered may be held against them.
        flags_.clear();
        restored_.clear();
    }
    agreed_ = agreed;

    constexpr int last = game::PictureLibrary::kFreeLevels;
    if ((level < 1 || level > last) &&
        broke("store-level", "\"level\" is " + std::to_string(level) + ", outside 1 to " + std::to_string(last)))
        return false;
    if (seen_ && !erased && level < level_ &&
        broke("store-level", "\"level\" went down from " + std::to_string(level_) + " to " + std::to_string(level) +
                                 " without an erase"))
        return false;
    if (charges < 0 && broke("store-charges", "\"autoCount\" is negative: " + std::to_string(charges))) return false;
    // With 2 charges at the last check and an allowance of 3, up to 5 pass and 6 breaks the rule.
    // The first check has no earlier count, hence seen_.
    if (seen_ && !erased && charges > charges_ + allowed &&
        broke("store-charges",
              "\"autoCount\" rose from " + std::to_string(charges_) + " to " + std::to_string(charges) +
                  (allowed ? " with grants worth at most " + std::to_string(allowed) : " without a grant")))
        return false;
    if (!flags(std::string(PrefKeys::vipPP), {11, 14}, broke)) return false;
    if (!flags(std::string(PrefKeys::animalSoundPP), {8}, broke)) return false;
    // From here on level and charges serve as the baseline for the next check.
    seen_ = true;
    level_ = level;
    charges_ = charges;

    engine::ProgressStore& store = game::BoardProgress::store();
    std::set<std::string> live;
    finished_ = 0;
    for (const engine::ProgressStore::Summary& s : store.summaries()) {
        live.insert(s.board);
        finished_ += s.finished ? 1 : 0;
        mostFinished_ = std::max(mostFinished_, finished_);
        // A free level's win stores its unlock three seconds after the last gem, on its board.
        if (s.finished && s.board != activeScene && s.board.rfind("level", 0) == 0) {
            // For "level3" n is 3 and "level" must be at least 4. The last free level is left out
            // because no free level follows it.
            const int n = game::Tool::intValue(std::string_view(s.board).substr(5), 0);
            if (n >= 1 && n < game::PictureLibrary::kFreeLevels && level < n + 1 &&
                broke("finished-unlock", "board " + s.board + " is finished but \"level\" is " + std::to_string(level) +
                                             " (its unlock was never stored)"))
                return false;
        }
        // Reading a record back is skipped while its step count is the one it had when last read.
        auto done = restored_.find(s.board);
        if (done != restored_.end() && done->second == s.steps) continue;
        std::string problem;
        std::optional<engine::ProgressStore::Record> record = store.load(s.board, &problem);
        if (!record) {
            if (broke("record-restores", "the record of board " + s.board + " does not read back: " + problem))
                return false;
            // The board is not marked as restored at this count, so the next check tries its
            // record again.
            continue;
        }
        std::set<int> tiles;
        for (const auto& step : record->steps)
            if (!tiles.insert(step.tile).second &&
                broke("record-restores",
                      "the record of board " + s.board + " holds tile " + std::to_string(step.tile) + " twice"))
                return false;
        if (record->finished && record->steps.empty() &&
            broke("record-restores", "the record of board " + s.board + " is finished with no gem"))
            return false;
        // Reached also when a break was reported without a stop, so an unchanged record is
        // reported once.
        restored_[s.board] = s.steps;
    }
    // Forgets boards that are no longer listed, so one that comes back is read again even with the
    // same step count.
    for (auto it = restored_.begin(); it != restored_.end();)
        it = live.count(it->first) ? std::next(it) : restored_.erase(it);
    return true;
}

// Also serves as a fingerprint of the store: flags_ is a sorted map, so equal states give equal
// text.
std::string StoreAudit::summary() const {
    std::string out = "level=" + std::to_string(level_) + " autoCount=" + std::to_string(charges_);
    for (const auto& [k, v] : flags_) out += " " + k + "=" + v;
    out += " boards=" + std::to_string(restored_.size()) + " finished=" + std::to_string(finished_) + " (at most " +
           std::to_string(mostFinished_) + ")";
    return out;
}

} // namespace monkey
