#pragma once
#include "engine/core/Behaviour.h"

namespace game {

/// The palette from the keyboard: number keys 1 to 9 press the palette button of that colour
/// number, [ and ] the one before or after the current number (skipping finished ones and
/// going round). A finished number's button takes no press, as with the pointer.
class PaletteKeys : public engine::Behaviour {
    GM_COMPONENT(PaletteKeys)
public:
    /// The button the key picks: 1 to 9 for a number key, else a step from the current number
    /// (`current`, from 1) among `count` buttons of which `open(n)` tells the ones not
    /// finished; 0 for none.
    template <class Open>
    static int pick(int key, int current, int count, Open open) {
        if (key >= '1' && key <= '9') {
            const int n = key - '0';
            return n <= count && open(n) ? n : 0;
        }
        const int step = key == ']' ? 1 : key == '[' ? -1 : 0;
        if (step == 0 || count <= 0) return 0;
        for (int i = 1; i <= count; ++i) {
            const int n = ((current - 1 + step * i) % count + count) % count + 1;
            if (open(n)) return n == current ? 0 : n;
        }
        return 0;
    }

protected:
    void update() override;
};

} // namespace game
