#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace monkey {

/// What the monkey did, frame by frame: enough to play a run again exactly. One event per
/// line, frames counted from 1 across restarts of the game, '#' starts a comment; positions
/// are window pixels with the origin at the bottom-left corner:
///
///     seed N                      the run's seed (engine random numbers, the store's switches)
///     window W H                  the window's size at the start
///     <frame> down X Y            primary button pressed (also: move, up)
///     <frame> rdown X Y           secondary button pressed (also: rup)
///     <frame> wheel X Y NOTCHES   wheel turned with the pointer at X Y
///     <frame> key NAME            Escape, Back, Plus, Equals, Minus, Zero, Return, Backspace
///     <frame> text TEXT           typed text (the rest of the line)
///     <frame> resize W H          the window changes size
///     <frame> host deliver        the host answers its oldest open request
///     <frame> host abandon        the player leaves the host's oldest open request (no reward)
///     <frame> drop photo|wide|junk  a file dropped on the window: a small PNG, a 3 : 1 one, or no picture
///     <frame> quit                the window is closed; the game starts again on the same save
///     <frame> check STEP          the invariants are checked after this frame (step STEP)
///
/// Events of a frame are fed before it runs, in the order written.
class MonkeyScript {
public:
    struct Event {
        enum class Kind {
            Down,
            Move,
            Up,
            RightDown,
            RightUp,
            Wheel,
            Key,
            Text,
            Resize,
            HostDeliver,
            HostAbandon,
            Drop,
            Quit,
            Check
        };
        uint64_t frame = 0;
        Kind kind = Kind::Check;
        float x = 0, y = 0; ///< position, or the new size for Resize
        float amount = 0; ///< wheel notches
        int key = 0; ///< engine key code
        std::string text; ///< typed text; for Drop, "photo", "wide" or "junk"
        int step = 0; ///< for Check
    };

    uint32_t seed = 1;
    int width = 540;
    int height = 960;
    std::vector<Event> events;

    /// Reads a script; false with `error` naming the line on a bad one.
    static bool parse(std::string_view text, const std::string& source, MonkeyScript& out, std::string& error);
    static bool load(const std::string& path, MonkeyScript& out, std::string& error);
    /// The script as text (parse reads it back to the same events).
    std::string format() const;
    /// One event's line.
    static std::string line(const Event& e);

    /// Key names of the script and their codes.
    static int keyCode(std::string_view name);
    static std::string keyName(int code);
};

} // namespace monkey
