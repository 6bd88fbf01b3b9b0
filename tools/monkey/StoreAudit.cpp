#include "StoreAudit.h"

#include <set>

#include "engine/platform/Prefs.h"
#include "game/levels/BoardProgress.h"
#include "game/levels/PrefKeys.h"
#include "game/levels/Tool.h"

namespace monkey {

using game::PrefKeys;

bool StoreAudit::flags(const std::string& key, const std::vector<size_t>& sizes, std::string& why) {
    if (!engine::Prefs::hasKey(key)) {
        flags_.erase(key);
        return true;
    }
    const std::string value = engine::Prefs::getString(key, "");
    std::vector<std::string> entries = game::Tool::string2List(value, ",");
    bool sized = false;
    for (size_t n : sizes) sized = sized || entries.size() == n;
    for (const std::string& e : entries)
        if (e != "0" && e != "1") sized = false;
    if (!sized) {
        why = "\"" + key + "\" is not a well-formed flag list: \"" + value + "\"";
        return false;
    }
    auto before = flags_.find(key);
    if (before != flags_.end()) {
        const std::string& old = before->second;
        if (old.size() != value.size()) {
            why = "\"" + key + "\" changed its number of flags: \"" + old + "\" -> \"" + value + "\"";
            return false;
        }
        for (size_t i = 0; i < old.size(); i += 2)
            if (old[i] == '1' && value[i] == '0') {
                why = "\"" + key + "\" closed an open flag: \"" + old + "\" -> \"" + value + "\"";
                return false;
            }
    }
    flags_[key] = value;
    return true;
}

bool StoreAudit::check(const std::string& activeScene, std::string& why) {
    const int level = engine::Prefs::getInt(PrefKeys::level, PrefKeys::levelDefault);
    const int charges = engine::Prefs::getInt(PrefKeys::autoCount, PrefKeys::autoCountDefault);
    const bool agreed = engine::Prefs::hasKey(PrefKeys::IS_AGREE_YINGSI);
    // An erase of everything takes the consent with it (and is the one way to lose it).
    const bool erased = agreed_ && !agreed;
    const int allowed = allowance;
    allowance = 0;
    if (erased) {
        flags_.clear();
        restored_.clear();
    }
    agreed_ = agreed;

    if (level < 1 || level > 30) {
        why = "\"level\" is " + std::to_string(level) + ", outside 1 to 30";
        return false;
    }
    if (seen_ && !erased && level < level_) {
        why = "\"level\" went down from " + std::to_string(level_) + " to " + std::to_string(level) + " without an erase";
        return false;
    }
    if (charges < 0) {
        why = "\"autoCount\" is negative: " + std::to_string(charges);
        return false;
    }
    if (seen_ && !erased && charges > charges_ + allowed) {
        why = "\"autoCount\" rose from " + std::to_string(charges_) + " to " + std::to_string(charges) +
              (allowed ? " with grants worth at most " + std::to_string(allowed) : " without a grant");
        return false;
    }
    if (!flags(std::string(PrefKeys::vipPP), {11, 14}, why)) return false;
    if (!flags(std::string(PrefKeys::animalSoundPP), {8}, why)) return false;
    seen_ = true;
    level_ = level;
    charges_ = charges;

    engine::ProgressStore& store = game::BoardProgress::store();
    std::set<std::string> live;
    for (const engine::ProgressStore::Summary& s : store.summaries()) {
        live.insert(s.board);
        // A free level's win stores its unlock three seconds after the last gem, on its board.
        if (s.finished && s.board != activeScene && s.board.rfind("level", 0) == 0) {
            const int n = game::Tool::intValue(std::string_view(s.board).substr(5), 0);
            if (n >= 1 && n <= 29 && level < n + 1) {
                why = "board " + s.board + " is finished but \"level\" is " + std::to_string(level) +
                      " (its unlock was never stored)";
                return false;
            }
        }
        auto done = restored_.find(s.board);
        if (done != restored_.end() && done->second == s.steps) continue;
        std::string problem;
        std::optional<engine::ProgressStore::Record> record = store.load(s.board, &problem);
        if (!record) {
            why = "the record of board " + s.board + " does not read back: " + problem;
            return false;
        }
        std::set<int> tiles;
        for (const auto& step : record->steps)
            if (!tiles.insert(step.tile).second) {
                why = "the record of board " + s.board + " holds tile " + std::to_string(step.tile) + " twice";
                return false;
            }
        if (record->finished && record->steps.empty()) {
            why = "the record of board " + s.board + " is finished with no gem";
            return false;
        }
        restored_[s.board] = s.steps;
    }
    for (auto it = restored_.begin(); it != restored_.end();) it = live.count(it->first) ? std::next(it) : restored_.erase(it);
    return true;
}

std::string StoreAudit::summary() const {
    std::string out = "level=" + std::to_string(level_) + " autoCount=" + std::to_string(charges_);
    for (const auto& [k, v] : flags_) out += " " + k + "=" + v;
    out += " boards=" + std::to_string(restored_.size());
    return out;
}

} // namespace monkey
