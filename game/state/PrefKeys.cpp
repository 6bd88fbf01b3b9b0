/*
 * Looks up preference keys in one static table and turns their default texts into typed values.
 * The three typed getters go through `typed`, which finds the row with `entry` and checks its
 * kind, so an unknown key and a wrong kind both throw before anything is converted.
 */
#include "game/state/PrefKeys.h"

#include <stdexcept>
#include <string>

namespace game {

const std::vector<PrefKeys::Entry>& PrefKeys::table() {
    // Built on the first call and kept for the rest of the run, so references to its entries stay
    // valid.
    static const std::vector<Entry> entries{
        {level, Kind::Int, "1"}, // levelDefault
        {vipPP, Kind::String, "0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        {autoCount, Kind::Int, "1"},
        {firstOpenGame, Kind::String, "true"},
        {AD, Kind::String, "true"},
        {SHOW_CPU, Kind::String, "false"},
        {CPU_URL, Kind::String, cpuUrlDefault},
        {IS_AGREE_YINGSI, Kind::String, "false"},
        {bgVolume, Kind::Float, "0.5"},
        {effectVolume, Kind::Float, "0.5"},
        {curAnimalSound, Kind::String, "pig"},
        {animalSoundPP, Kind::String, "1,1,1,1,1,1,1,1"},
        {isFollow, Kind::String, ""},
        {isShortcut, Kind::String, ""},
        {SERVER_VERSION, Kind::String, ""},
        {UPDATE_CONTENT_CN, Kind::String, ""},
        {APP_URL, Kind::String, ""},
        {penUnderPointer, Kind::String, "false"},
        {pauseInBackground, Kind::Int, "0"},
        {windowX, Kind::Int, "0"},
        {windowY, Kind::Int, "0"},
        {windowWidth, Kind::Int, "0"},
        {windowHeight, Kind::Int, "0"},
        {windowDisplay, Kind::Int, "0"},
        {windowFullscreen, Kind::Int, "0"},
    };
    return entries;
}

const PrefKeys::Entry& PrefKeys::entry(std::string_view key) {
    // Linear search where the first match wins; a key listed twice would answer with its earlier
    // row.
    for (const auto& e : table())
        if (e.key == key) return e;
    throw std::out_of_range("no preference key \"" + std::string(key) + "\" in the key table");
}

namespace {
const PrefKeys::Entry& typed(std::string_view key, PrefKeys::Kind kind) {
    const auto& e = PrefKeys::entry(key);
    if (e.kind != kind) throw std::logic_error("preference key \"" + std::string(key) + "\" is of another kind");
    return e;
}
} // namespace

// std::stoi takes a std::string, hence the copy of the view; "1" gives 1.
int PrefKeys::intDefault(std::string_view key) { return std::stoi(std::string(typed(key, Kind::Int).defaultText)); }

float PrefKeys::floatDefault(std::string_view key) { return std::stof(std::string(typed(key, Kind::Float).defaultText)); }

// Returns a view of the table's own text, without a copy.
std::string_view PrefKeys::stringDefault(std::string_view key) { return typed(key, Kind::String).defaultText; }

} // namespace game
