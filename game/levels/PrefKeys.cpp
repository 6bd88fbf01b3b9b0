/*
 * Lists the preference keys with the kind of each value and its default, written as text whatever
 * the kind.
 */
#include "game/levels/PrefKeys.h"

namespace game {

// Built on the first call and shared by all callers through a const reference. A Float default
// such as "0.5" is text here and needs converting before use as a number.
const std::vector<PrefKeys::Entry>& PrefKeys::table() {
    static const std::vector<Entry> entries{
        {level, Kind::Int, "1"},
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
    };
    return entries;
}

} // namespace game
