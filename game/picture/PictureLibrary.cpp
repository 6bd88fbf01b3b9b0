/*
 * Maps board scene names to the shipped picture files and loads them. A name is split into a kind
 * prefix and a number, the number is checked against that kind's level count, and entry() rebuilds
 * the canonical name and path from the two. The full list is built through the same entry(), so
 * both routes give identical entries.
 */
#include "game/picture/PictureLibrary.h"

#include "engine/platform/AssetPaths.h"

namespace game {

namespace {

// Folds just the text to lower case, so the prefix must already be lower case to match.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != prefix[i]) return false;
    }
    return true;
}

/// The level number written after the prefix: plain decimal 1..limit, else 0.
int levelNumber(std::string_view digits, int limit) {
    // Three digits at most keep n below 1000, so it cannot overflow. A leading zero is refused:
    // "07" gives 0 while "7" gives 7.
    if (digits.empty() || digits.size() > 3 || digits[0] == '0') return 0;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n <= limit ? n : 0;
}

PictureLibrary::Entry entry(bool bonus, int number) {
    PictureLibrary::Entry e;
    e.bonus = bonus;
    e.number = number;
    e.name = (bonus ? "Vip" : "level") + std::to_string(number);
    e.path = PictureLibrary::picturesDir() / (e.name + ".txt");
    return e;
}

} // namespace

std::filesystem::path PictureLibrary::picturesDir() { return engine::AssetPaths::root() / "pictures"; }

std::vector<PictureLibrary::Entry> PictureLibrary::all() {
    std::vector<Entry> out;
    for (int i = 1; i <= kFreeLevels; ++i) out.push_back(entry(false, i));
    for (int i = 1; i <= kBonusLevels; ++i) out.push_back(entry(true, i));
    return out;
}

std::optional<PictureLibrary::Entry> PictureLibrary::find(std::string_view sceneName) {
    if (startsWithNoCase(sceneName, "level")) {
        if (int n = levelNumber(sceneName.substr(5), kFreeLevels)) return entry(false, n);
    } else if (startsWithNoCase(sceneName, "vip")) {
        if (int n = levelNumber(sceneName.substr(3), kBonusLevels)) return entry(true, n);
    }
    return std::nullopt;
}

PictureResult PictureLibrary::load(std::string_view sceneName) {
    if (auto e = find(sceneName)) return Picture::load(e->path);
    PictureResult result;
    result.error = {std::string(sceneName), 0, 0, "no picture belongs to this scene name"};
    return result;
}

} // namespace game
