#include "engine/app/AppInputScript.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {

int keyFromName(const std::string& name) {
    if (name == "Escape") return SDLK_ESCAPE;
    if (name == "Back") return SDLK_AC_BACK;
    return static_cast<int>(SDL_GetKeyFromName(name.c_str()));
}

} // namespace

bool AppInputScript::load(const std::string& path, AppInputScript& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read input script " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, out, error);
}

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
        auto fail = [&](const std::string& why) {
            error = source + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        };
        long long frame = 0;
        try {
            size_t used = 0;
            frame = std::stoll(frameText, &used);
            if (used != frameText.size() || frame < 1) return fail("a frame number (1 or more) comes first");
        } catch (const std::exception&) {
            return fail("a frame number (1 or more) comes first");
        }
        std::string what;
        if (!(words >> what)) return fail("an event follows the frame number");
        Event e;
        e.frame = static_cast<uint64_t>(frame);
        auto readFloats = [&](int n, float* into) {
            for (int i = 0; i < n; ++i)
                if (!(words >> into[i]) || !std::isfinite(into[i])) return false;
            return true;
        };
        if (what == "down" || what == "move" || what == "up") {
            float p[2];
            if (!readFloats(2, p)) return fail(what + " needs X and Y");
            e.kind = what == "down" ? Event::Kind::Down : what == "move" ? Event::Kind::Move : Event::Kind::Up;
            e.position = {p[0], p[1]};
            events.push_back(e);
        } else if (what == "drag") {
            float p[4];
            int steps = 0;
            if (!readFloats(4, p) || !(words >> steps) || steps < 1 || steps > 100000)
                return fail("drag needs X0 Y0 X1 Y1 and a number of steps (1 or more)");
            glm::vec2 from(p[0], p[1]), to(p[2], p[3]);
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
        } else if (what == "quit") {
            e.kind = Event::Kind::Quit;
            events.push_back(e);
        } else {
            return fail("unknown event \"" + what + "\" (down, move, up, drag, key, quit)");
        }
        std::string extra;
        if (words >> extra) return fail("unexpected \"" + extra + "\" at the end of the line");
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    out.events_ = std::move(events);
    out.next_ = 0;
    return true;
}

void AppInputScript::onInput() {
    uint64_t frame = Engine::current().frameCount();
    uint32_t windowId = window_ ? window_->id() : 0;
    int height = window_ ? window_->size().y : 0;
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const Event& ev = events_[next_++];
        SDL_Event e{};
        int x = static_cast<int>(std::lround(ev.position.x));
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
        }
        SDL_PushEvent(&e);
        if (ev.kind == Event::Kind::Key) {
            e.type = SDL_KEYUP;
            e.key.state = SDL_RELEASED;
            SDL_PushEvent(&e);
        }
    }
}

} // namespace engine
