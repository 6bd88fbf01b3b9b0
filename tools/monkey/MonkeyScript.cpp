/*
 * Turns a recorded run into text and back. load reads a file whole and hands it to parse, which
 * goes line by line, takes the seed and the window from their own lines, appends one event for
 * each other line with content, and gives up at the first line it cannot accept. format goes the
 * other way, writing the seed, the window and then each event through line. Both directions share
 * the key table, but the event words stand in parse's side and again in line, so they must be
 * changed together.
 */
#include "MonkeyScript.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/InputState.h"

namespace monkey {

namespace {

struct KeyEntry {
    const char* name;
    int code;
};

// Searched in both directions, by name in keyCode and by code in keyName, so names and codes must
// each be unique; no code may be 0, which keyCode returns for an unknown name.
constexpr KeyEntry kKeys[] = {
    {"Escape", engine::keys::Escape}, {"Back", engine::keys::AcBack},         {"Plus", engine::keys::Plus},
    {"Equals", engine::keys::Equals}, {"Minus", engine::keys::Minus},         {"Zero", engine::keys::Zero},
    {"Return", engine::keys::Return}, {"Backspace", engine::keys::Backspace},
};

struct KindEntry {
    const char* word;
    MonkeyScript::Event::Kind kind;
};

using Kind = MonkeyScript::Event::Kind;

constexpr KindEntry kPointerKinds[] = {
    {"down", Kind::Down}, {"move", Kind::Move}, {"up", Kind::Up}, {"rdown", Kind::RightDown}, {"rup", Kind::RightUp},
};

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Takes one word and accepts it only when strtod uses it up to the end, so 12px is refused, as are
// nan, inf and anything beyond 100000 either way. On failure the target keeps its old value.
bool readFloat(std::istringstream& words, float& into) {
    std::string w;
    if (!(words >> w)) return false;
    char* end = nullptr;
    double v = std::strtod(w.c_str(), &end);
    if (end != w.c_str() + w.size() || !std::isfinite(v) || std::fabs(v) > 100000.0) return false;
    into = static_cast<float>(v);
    return true;
}

} // namespace

int MonkeyScript::keyCode(std::string_view name) {
    for (const KeyEntry& k : kKeys)
        if (name == k.name) return k.code;
    return 0;
}

// An unlisted code gives "?", which keyCode does not know, so parse would refuse such a line.
std::string MonkeyScript::keyName(int code) {
    for (const KeyEntry& k : kKeys)
        if (code == k.code) return k.name;
    return "?";
}

bool MonkeyScript::load(const std::string& path, MonkeyScript& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, out, error);
}

// Everything is gathered in a local script and moved to the output only after the last line, so a
// failed parse leaves the caller's script as it was and only sets the error.
bool MonkeyScript::parse(std::string_view text, const std::string& source, MonkeyScript& out, std::string& error) {
    MonkeyScript s;
    std::istringstream lines{std::string(text)};
    std::string raw;
    int lineNo = 0;
    uint64_t lastFrame = 0;
    while (std::getline(lines, raw)) {
        ++lineNo;
        // Returns false so that a bad line can be reported and left in one statement; the message
        // reads like run.txt:12: frames go up.
        auto fail = [&](const std::string& why) {
            error = source + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        };
        std::string line = raw;
        // Typed text keeps its '#'; everywhere else it starts a comment.
        const bool typed = line.find(" text ") != std::string::npos;
        if (!typed)
            if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (first == "seed") {
            // Read wider than the 32-bit seed so that -1 or 4294967296 is refused instead of
            // wrapping round.
            long long v = -1;
            if (!(words >> v) || v < 0 || v > 0xffffffffLL) return fail("seed takes a number from 0 to 4294967295");
            s.seed = static_cast<uint32_t>(v);
            continue;
        }
        if (first == "window") {
            if (!(words >> s.width >> s.height) || s.width < 64 || s.height < 64 || s.width > 8192 || s.height > 8192)
                return fail("window takes a width and a height from 64 to 8192");
            continue;
        }
        Event e;
        // stoll throws when there is no number or it does not fit, but stops quietly at the first
        // other character; comparing the count of characters used refuses 12x.
        try {
            size_t used = 0;
            long long f = std::stoll(first, &used);
            if (used != first.size() || f < 1 || f > 100'000'000) return fail("a frame number comes first");
            e.frame = static_cast<uint64_t>(f);
        } catch (const std::exception&) {
            return fail("a frame number comes first");
        }
        // Equal frames pass, since several events may belong to one frame; a replay only runs
        // forward and could not go back for an earlier one.
        if (e.frame < lastFrame) return fail("frames go up");
        lastFrame = e.frame;
        std::string what;
        if (!(words >> what)) return fail("an event follows the frame number");
        bool known = false;
        for (const KindEntry& k : kPointerKinds)
            if (what == k.word) {
                e.kind = k.kind;
                if (!readFloat(words, e.x) || !readFloat(words, e.y)) return fail(what + " takes X Y");
                known = true;
            }
        if (known) {
        } else if (what == "wheel") {
            e.kind = Kind::Wheel;
            if (!readFloat(words, e.x) || !readFloat(words, e.y) || !readFloat(words, e.amount))
                return fail("wheel takes X Y NOTCHES");
        } else if (what == "key") {
            e.kind = Kind::Key;
            std::string name;
            words >> name;
            e.key = keyCode(name);
            if (e.key == 0) return fail("unknown key \"" + name + "\"");
        } else if (what == "text") {
            e.kind = Kind::Text;
            // Cut from the raw line, not from the word stream, to keep the text's own spaces: in
            // "12 text a #b" the match is at 2, and 2 + 6, the length of the searched piece, is
            // where "a #b" begins.
            const size_t at = raw.find(" text ");
            e.text = raw.substr(at + 6);
        } else if (what == "resize") {
            e.kind = Kind::Resize;
            if (!readFloat(words, e.x) || !readFloat(words, e.y) || e.x < 64 || e.y < 64 || e.x > 8192 || e.y > 8192)
                return fail("resize takes a width and a height from 64 to 8192");
        } else if (what == "host") {
            std::string how;
            words >> how;
            if (how == "deliver") e.kind = Kind::HostDeliver;
            else if (how == "abandon") e.kind = Kind::HostAbandon;
            else return fail("host takes deliver or abandon");
        } else if (what == "drop") {
            e.kind = Kind::Drop;
            words >> e.text;
            if (e.text != "photo" && e.text != "wide" && e.text != "junk")
                return fail("drop takes photo, wide or junk");
        } else if (what == "quit") {
            e.kind = Kind::Quit;
        } else if (what == "check") {
            e.kind = Kind::Check;
            if (!(words >> e.step)) return fail("check takes the step's number");
        } else {
            return fail("unknown event \"" + what + "\"");
        }
        s.events.push_back(std::move(e));
    }
    out = std::move(s);
    return true;
}

// Each case must write its arguments in the order parse reads them, separated by spaces.
std::string MonkeyScript::line(const Event& e) {
    std::string out = std::to_string(e.frame) + " ";
    switch (e.kind) {
        case Kind::Down: return out + "down " + number(e.x) + " " + number(e.y);
        case Kind::Move: return out + "move " + number(e.x) + " " + number(e.y);
        case Kind::Up: return out + "up " + number(e.x) + " " + number(e.y);
        case Kind::RightDown: return out + "rdown " + number(e.x) + " " + number(e.y);
        case Kind::RightUp: return out + "rup " + number(e.x) + " " + number(e.y);
        case Kind::Wheel: return out + "wheel " + number(e.x) + " " + number(e.y) + " " + number(e.amount);
        case Kind::Key: return out + "key " + keyName(e.key);
        case Kind::Text: return out + "text " + e.text;
        case Kind::Resize: return out + "resize " + number(e.x) + " " + number(e.y);
        case Kind::HostDeliver: return out + "host deliver";
        case Kind::HostAbandon: return out + "host abandon";
        case Kind::Drop: return out + "drop " + e.text;
        case Kind::Quit: return out + "quit";
        case Kind::Check: return out + "check " + std::to_string(e.step);
    }
    return out;
}

std::string MonkeyScript::format() const {
    std::string out =
        "seed " + std::to_string(seed) + "\nwindow " + std::to_string(width) + " " + std::to_string(height) + "\n";
    for (const Event& e : events) out += line(e) + "\n";
    return out;
}

} // namespace monkey
