/*
 * Turns a text script of input events into a list sorted by frame, then plays that list into SDL
 * as the frames come round. load() reads the file for parse(), which checks it line by line and
 * stores the list once the whole text is good. onInput() then walks the list with the cursor
 * next_, so an event goes out once. Pointer, key and quit events pass through SDL's queue, while
 * pad events set buttons on a virtual joystick that the destructor removes. The window is set
 * before the first frame, since the pushed events carry its id and depend on its height.
 */
#include "engine/app/AppInputScript.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AssetPaths.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {

// Bounds that no real test script comes near: half a day of frames at 60 per second, positions
// far outside any window, and a few seconds of frames per drag.
constexpr long long kMaxFrame = 2'592'000;
constexpr float kMaxCoordinate = 100'000.0f;
constexpr int kMaxDragSteps = 10'000;
constexpr size_t kMaxEvents = 200'000;
constexpr std::uintmax_t kMaxScriptBytes = 4u * 1024u * 1024u;

// SDL's own name for the back key is "AC Back", and a key name in a script is a single word, so
// the short name is mapped here. A name SDL doesn't know comes back as SDLK_UNKNOWN, which parse()
// refuses.
int keyFromName(const std::string& name) {
    if (name == "Escape") return SDLK_ESCAPE;
    if (name == "Back") return SDLK_AC_BACK;
    return static_cast<int>(SDL_GetKeyFromName(name.c_str()));
}

} // namespace

bool AppInputScript::load(const std::string& path, AppInputScript& out, std::string& error) {
    std::string text, why;
    if (AssetPaths::readFile(path, text, why, kMaxScriptBytes) != AssetPaths::FileStatus::Ok) {
        error = "cannot read input script " + path + ": " + why;
        return false;
    }
    return parse(text, path, out, error);
}

// Builds the events in a local list, so a bad line leaves `out` as it was. A text of nothing but
// blank lines and comments is valid and gives an empty list.
bool AppInputScript::parse(std::string_view text, const std::string& source, AppInputScript& out, std::string& error) {
    std::vector<Event> events;
    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frameText;
        if (!(words >> frameText)) continue;
        static const std::string kFrameRule = "a frame number (1 to " + std::to_string(kMaxFrame) + ") comes first";
        auto fail = [&](const std::string& why) {
            error = source + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        };
        long long frame = 0;
        // stoll throws on a word that isn't a number and on one too large for long long. `used`
        // catches the rest: "12abc" converts to 12 with 2 of 5 characters used, and is refused.
        try {
            size_t used = 0;
            frame = std::stoll(frameText, &used);
            if (used != frameText.size() || frame < 1 || frame > kMaxFrame) return fail(kFrameRule);
        } catch (const std::exception&) {
            return fail(kFrameRule);
        }
        std::string what;
        if (!(words >> what)) return fail("an event follows the frame number");
        Event e;
        e.frame = static_cast<uint64_t>(frame);
        // Positions: numbers within ±kMaxCoordinate, so every later conversion to pixels is exact.
        auto readFloats = [&](int n, float* into) {
            for (int i = 0; i < n; ++i) {
                std::string word;
                if (!(words >> word)) return false;
                char* end = nullptr;
                double v = std::strtod(word.c_str(), &end);
                // strtod stops at the first character it can't use but accepts "nan" and "inf", so
                // both tests are needed: "12px" fails the first, "inf" the second.
                if (end != word.c_str() + word.size() || !std::isfinite(v) || std::fabs(v) > kMaxCoordinate)
                    return false;
                into[i] = static_cast<float>(v);
            }
            return true;
        };
        static const std::string kPositionRule = " (window pixels from -" +
                                                 std::to_string(static_cast<int>(kMaxCoordinate)) + " to " +
                                                 std::to_string(static_cast<int>(kMaxCoordinate)) + ")";
        if (what == "down" || what == "move" || what == "up") {
            float p[2];
            if (!readFloats(2, p)) return fail(what + " needs X and Y" + kPositionRule);
            e.kind = what == "down" ? Event::Kind::Down : what == "move" ? Event::Kind::Move : Event::Kind::Up;
            e.position = {p[0], p[1]};
            events.push_back(e);
        } else if (what == "drag") {
            float p[4];
            int steps = 0;
            std::string stepsText;
            if (!readFloats(4, p) || !(words >> stepsText))
                return fail("drag needs X0 Y0 X1 Y1" + kPositionRule + " and a number of steps (1 to " +
                            std::to_string(kMaxDragSteps) + ")");
            char* end = nullptr;
            long long n = std::strtoll(stepsText.c_str(), &end, 10);
            if (end != stepsText.c_str() + stepsText.size() || n < 1 || n > kMaxDragSteps)
                return fail("a drag takes 1 to " + std::to_string(kMaxDragSteps) + " steps, not \"" + stepsText + "\"");
            steps = static_cast<int>(n);
            glm::vec2 from(p[0], p[1]), to(p[2], p[3]);
            // A drag becomes plain events here, so onInput() needs no case for it. "10 drag 0 0
            // 100 0 4" gives a Down at x 0 on frame 10, Moves to 25, 50, 75 and 100 on frames 11
            // to 14, and an Up at 100 on frame 15.
            events.push_back({e.frame, Event::Kind::Down, from, 0});
            for (int s = 1; s <= steps; ++s)
                events.push_back({e.frame + static_cast<uint64_t>(s), Event::Kind::Move,
                                  from + (to - from) * (static_cast<float>(s) / static_cast<float>(steps)), 0});
            events.push_back({e.frame + static_cast<uint64_t>(steps) + 1, Event::Kind::Up, to, 0});
        } else if (what == "key") {
            std::string name;
            if (!(words >> name)) return fail("key needs a key name");
            e.kind = Event::Kind::Key;
            e.key = keyFromName(name);
            if (e.key == SDLK_UNKNOWN) return fail("unknown key \"" + name + "\"");
            events.push_back(e);
        } else if (what == "pad") {
            std::string name;
            if (!(words >> name)) return fail("pad needs a button name");
            const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
            if (b == SDL_CONTROLLER_BUTTON_INVALID) return fail("unknown gamepad button \"" + name + "\"");
            e.kind = Event::Kind::Pad;
            // For a pad event `key` holds SDL's button number, not a key code; onInput() uses it
            // as the joystick button's index.
            e.key = static_cast<int>(b);
            events.push_back(e);
        } else if (what == "quit") {
            e.kind = Event::Kind::Quit;
            events.push_back(e);
        } else {
            return fail("unknown event \"" + what + "\" (down, move, up, drag, key, pad, quit)");
        }
        std::string extra;
        if (words >> extra) return fail("unexpected \"" + extra + "\" at the end of the line");
        if (events.size() > kMaxEvents)
            return fail("the script makes more than " + std::to_string(kMaxEvents) + " events");
    }
    // Lines may come in any order, but onInput() stops at the first event of a later frame, so the
    // list has to be in frame order. The sort is stable to keep the script's order within a frame:
    // a down and an up both on frame 5 aren't swapped.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    out.events_ = std::move(events);
    out.next_ = 0;
    return true;
}

AppInputScript::~AppInputScript() {
    // The joystick is closed before its device is detached. The two are tested apart because a
    // device that was attached but couldn't be opened still has to be detached.
    if (pad_) SDL_JoystickClose(pad_);
    if (padIndex_ >= 0) SDL_JoystickDetachVirtual(padIndex_);
}

void AppInputScript::onInput() {
    uint64_t frame = Engine::current().frameCount();
    // Buttons pressed in the previous call are let go before new ones are pressed, so a press
    // lasts from one call to the next.
    for (int b : padRelease_) SDL_JoystickSetVirtualButton(pad_, b, 0);
    padRelease_.clear();
    // Tried on frame 1 alone, and only for a script with a pad event, so other scripts plug in no
    // device. If it fails, the error is logged and the pad events are skipped below.
    if (frame == 1 && !pad_ &&
        std::any_of(events_.begin(), events_.end(), [](const Event& e) { return e.kind == Event::Kind::Pad; })) {
        // A window without the keyboard (offscreen) gets a gamepad's input only when SDL is told.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        padIndex_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
        pad_ = padIndex_ >= 0 ? SDL_JoystickOpen(padIndex_) : nullptr;
        if (!pad_) Log::error(std::string("the script's gamepad cannot be made: ") + SDL_GetError());
    }
    uint32_t windowId = window_ ? window_->id() : 0;
    int height = window_ ? window_->size().y : 0;
    // `<=` and not `==`: an event whose frame has already passed goes out late instead of stopping
    // the cursor for good.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const Event& ev = events_[next_++];
        if (ev.kind == Event::Kind::Pad) {
            if (pad_) {
                SDL_JoystickSetVirtualButton(pad_, ev.key, 1);
                padRelease_.push_back(ev.key);
            }
            continue;
        }
        SDL_Event e{};
        int x = static_cast<int>(std::lround(ev.position.x));
        // SDL counts y down from the top, the script up from the bottom: in a window 960 high, y
        // 100 becomes 860.
        int y = height - static_cast<int>(std::lround(ev.position.y));
        switch (ev.kind) {
            case Event::Kind::Down:
            case Event::Kind::Up:
                e.type = ev.kind == Event::Kind::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.windowID = windowId;
                e.button.which = 0;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = ev.kind == Event::Kind::Down ? SDL_PRESSED : SDL_RELEASED;
                e.button.clicks = 1;
                e.button.x = x;
                e.button.y = y;
                // Kept across frames so that the Moves between a Down and its Up report the left
                // button as held, as a real mouse does.
                held_ = ev.kind == Event::Kind::Down;
                break;
            case Event::Kind::Move:
                e.type = SDL_MOUSEMOTION;
                e.motion.windowID = windowId;
                e.motion.which = 0;
                e.motion.state = held_ ? SDL_BUTTON_LMASK : 0;
                e.motion.x = x;
                e.motion.y = y;
                break;
            case Event::Kind::Key:
                e.type = SDL_KEYDOWN;
                e.key.windowID = windowId;
                e.key.state = SDL_PRESSED;
                e.key.keysym.sym = ev.key;
                e.key.keysym.scancode = SDL_GetScancodeFromKey(ev.key);
                break;
            case Event::Kind::Quit: e.type = SDL_QUIT; break;
            case Event::Kind::Pad: break;
        }
        // SDL copies the event into its queue, so `e` can be changed and pushed again. A key goes
        // down and up within one frame this way; a script can't hold it.
        SDL_PushEvent(&e);
        if (ev.kind == Event::Kind::Key) {
            e.type = SDL_KEYUP;
            e.key.state = SDL_RELEASED;
            SDL_PushEvent(&e);
        }
    }
}

} // namespace engine
