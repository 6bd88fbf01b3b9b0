#pragma once
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/platform/WindowPlacement.h"

namespace game {

/// Every key the game keeps in the preference store, with its kind and usual default. The
/// defaults are written once, in the table below the class; the typed ones (levelDefault ...)
/// are read from it when compiling. Where readers pass other defaults, the key's comment says so.
class PrefKeys {
public:
    enum class Kind { Int, Float, String };

    struct Entry {
        std::string_view key;
        Kind kind;
        /// The usual default as text ("1", "0.5", "true"; empty when read without one).
        std::string_view defaultText;
    };

    /// Highest open free level, 1 to the number of free levels.
    static constexpr std::string_view level = "level";
    static const int levelDefault;
    /// Open flags of the bonus levels; readers' defaults depend on "AD" (see Level, UI).
    static constexpr std::string_view vipPP = "vipPP";
    /// Auto-fill charges left.
    static constexpr std::string_view autoCount = "autoCount";
    static const int autoCountDefault;
    /// "true" until the player has pressed the auto-fill button once.
    static constexpr std::string_view firstOpenGame = "firstOpenGame";
    /// Ads switched on: exactly "true".
    static constexpr std::string_view AD = "AD";
    /// "true" shows the content-feed button.
    static constexpr std::string_view SHOW_CPU = "SHOW_CPU";
    /// Address the host opens for the content feed.
    static constexpr std::string_view CPU_URL = "CPU_URL";
    static const std::string_view cpuUrlDefault;
    /// The player accepted the privacy terms.
    static constexpr std::string_view IS_AGREE_YINGSI = "IS_AGREE_YINGSI";
    /// Music and effect volumes, 0 to 1.
    static constexpr std::string_view bgVolume = "bgVolume";
    static constexpr std::string_view effectVolume = "effectVolume";
    static const float volumeDefault;
    /// Chosen click-sound set; the picker reads "pig" by default, the sound table "candy".
    static constexpr std::string_view curAnimalSound = "curAnimalSound";
    /// Open flags of the click-sound sets.
    static constexpr std::string_view animalSoundPP = "animalSoundPP";
    /// Follow and shortcut rewards granted (written, never read).
    static constexpr std::string_view isFollow = "isFollow";
    static constexpr std::string_view isShortcut = "isShortcut";
    /// Update prompt texts and download page, read without defaults.
    static constexpr std::string_view SERVER_VERSION = "SERVER_VERSION";
    static constexpr std::string_view UPDATE_CONTENT_CN = "UPDATE_CONTENT_CN";
    static constexpr std::string_view APP_URL = "APP_URL";
    /// "Pen under the pointer": "true" when the pen goes to the pointer. Unset until the
    /// player has chosen, or been offered it once by the board's tip.
    static constexpr std::string_view penUnderPointer = "penUnderPointer";

    /// 1: music and sounds pause while the window is minimised, hidden or not in front.
    static constexpr std::string_view pauseInBackground = "pauseInBackground";
    /// Where the window was (kept by the engine's window, 0 until the first window closes).
    static constexpr std::string_view windowX = engine::WindowPlacement::kX;
    static constexpr std::string_view windowY = engine::WindowPlacement::kY;
    static constexpr std::string_view windowWidth = engine::WindowPlacement::kWidth;
    static constexpr std::string_view windowHeight = engine::WindowPlacement::kHeight;
    static constexpr std::string_view windowDisplay = engine::WindowPlacement::kDisplay;
    static constexpr std::string_view windowFullscreen = engine::WindowPlacement::kFullscreen;

    /// Switch texts compare exactly against these.
    static constexpr std::string_view on = "true";
    static constexpr std::string_view off = "false";

    /// The whole table: saved progress and settings, the pen's setting, the background
    /// setting and the window's place.
    static constexpr std::span<const Entry> table();
    /// The table's entry for `key`; throws std::out_of_range for a key outside the table (when
    /// compiling: does not compile).
    static constexpr const Entry& entry(std::string_view key);
    /// The usual default of an integer, float or string key, read from the table; throws
    /// std::logic_error for a key of another kind.
    static constexpr int intDefault(std::string_view key);
    static constexpr float floatDefault(std::string_view key);
    static constexpr std::string_view stringDefault(std::string_view key);

private:
    static const Entry kTable[];
    static constexpr const Entry& typed(std::string_view key, Kind kind);
};

inline constexpr PrefKeys::Entry PrefKeys::kTable[] = {
    {level, Kind::Int, "1"},
    {vipPP, Kind::String, "0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
    {autoCount, Kind::Int, "1"},
    {firstOpenGame, Kind::String, "true"},
    {AD, Kind::String, "true"},
    {SHOW_CPU, Kind::String, "false"},
    {CPU_URL, Kind::String, "https://feed.example.org/gem-mosaic"},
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

constexpr std::span<const PrefKeys::Entry> PrefKeys::table() { return kTable; }

constexpr const PrefKeys::Entry& PrefKeys::entry(std::string_view key) {
    for (const Entry& e : kTable)
        if (e.key == key) return e;
    throw std::out_of_range("no preference key \"" + std::string(key) + "\" in the key table");
}

constexpr const PrefKeys::Entry& PrefKeys::typed(std::string_view key, Kind kind) {
    const Entry& e = entry(key);
    if (e.kind != kind) throw std::logic_error("preference key \"" + std::string(key) + "\" is of another kind");
    return e;
}

constexpr int PrefKeys::intDefault(std::string_view key) {
    const std::string_view text = typed(key, Kind::Int).defaultText;
    int v = 0;
    for (char c : text) v = v * 10 + (c - '0');
    return v;
}

constexpr float PrefKeys::floatDefault(std::string_view key) {
    const std::string_view text = typed(key, Kind::Float).defaultText;
    float v = 0, scale = 0;
    for (char c : text) {
        if (c == '.') scale = 1;
        else if (scale == 0) v = v * 10 + static_cast<float>(c - '0');
        else v += static_cast<float>(c - '0') * (scale /= 10);
    }
    return v;
}

constexpr std::string_view PrefKeys::stringDefault(std::string_view key) {
    return typed(key, Kind::String).defaultText;
}

inline constexpr int PrefKeys::levelDefault = intDefault(level);
inline constexpr int PrefKeys::autoCountDefault = intDefault(autoCount);
inline constexpr float PrefKeys::volumeDefault = floatDefault(bgVolume);
inline constexpr std::string_view PrefKeys::cpuUrlDefault = stringDefault(CPU_URL);
static_assert(PrefKeys::floatDefault(PrefKeys::effectVolume) == PrefKeys::volumeDefault,
              "music and effects share one usual volume");

} // namespace game
