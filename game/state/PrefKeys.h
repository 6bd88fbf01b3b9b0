#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/WindowPlacement.h"

namespace game {

/// Every key the game keeps in the preference store, with its kind and usual default. Where
/// readers pass other defaults, the constant's comment says so.
class PrefKeys {
public:
    enum class Kind { Int, Float, String };

    struct Entry {
        std::string_view key;
        Kind kind;
        /// The usual default as text ("1", "0.5", "true"; empty when read without one).
        std::string_view defaultText;
    };

    /// Highest open free level, 1 to 30.
    static constexpr std::string_view level = "level";
    static constexpr int levelDefault = 1;
    /// Open flags of the 14 bonus levels; readers' defaults depend on "AD" (see Level, UI).
    static constexpr std::string_view vipPP = "vipPP";
    /// Auto-fill charges left.
    static constexpr std::string_view autoCount = "autoCount";
    static constexpr int autoCountDefault = 1;
    /// "true" until the player has pressed the auto-fill button once.
    static constexpr std::string_view firstOpenGame = "firstOpenGame";
    /// Ads switched on: exactly "true".
    static constexpr std::string_view AD = "AD";
    /// "true" shows the content-feed button.
    static constexpr std::string_view SHOW_CPU = "SHOW_CPU";
    /// Address the host opens for the content feed.
    static constexpr std::string_view CPU_URL = "CPU_URL";
    static constexpr std::string_view cpuUrlDefault = "https://feed.example.org/gem-mosaic";
    /// The player accepted the privacy terms.
    static constexpr std::string_view IS_AGREE_YINGSI = "IS_AGREE_YINGSI";
    /// Music and effect volumes, 0 to 1.
    static constexpr std::string_view bgVolume = "bgVolume";
    static constexpr std::string_view effectVolume = "effectVolume";
    static constexpr float volumeDefault = 0.5f;
    /// Chosen click-sound set; the picker reads "pig" by default, the sound table "candy".
    static constexpr std::string_view curAnimalSound = "curAnimalSound";
    /// Open flags of the 8 click-sound sets.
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

    /// The whole table: the 17 keys of saved progress and settings, the pen's setting, the
    /// background setting and the window's place.
    static const std::vector<Entry>& table();
    /// The table's entry for `key`; throws std::out_of_range for a key outside the table.
    static const Entry& entry(std::string_view key);
    /// The usual default of an integer, float or string key, read from the table.
    static int intDefault(std::string_view key);
    static float floatDefault(std::string_view key);
    static std::string_view stringDefault(std::string_view key);
};

} // namespace game
