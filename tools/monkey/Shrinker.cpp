/*
 * Shortens a script that breaks an invariant by replaying ever smaller versions of it. The script
 * is split after each Check event into steps whose frames count from the step's own start, so a
 * step can be dropped and the rest laid end to end again. A trial replaces the current steps only
 * if its replay breaks with the same digit-free message as the very first replay.
 */
#include "Shrinker.h"

#include <cctype>
#include <vector>

#include "Replay.h"

namespace monkey {

namespace {

using Event = MonkeyScript::Event;

/// A step's events with frames counted from its start, and the frames it lasts.
struct Step {
    std::vector<Event> events;
    uint64_t length = 1;
};

// Frames count from 1: a Check at frame 10 closes a step of length 10, the next step starts at 11,
// and its event at frame 13 is kept as 2.
std::vector<Step> stepsOf(const MonkeyScript& s) {
    std::vector<Step> steps;
    Step cur;
    uint64_t start = 1;
    for (const Event& e : s.events) {
        Event rel = e;
        rel.frame = e.frame >= start ? e.frame - start : 0;
        cur.events.push_back(rel);
        if (e.kind == Event::Kind::Check) {
            cur.length = e.frame + 1 - start;
            steps.push_back(std::move(cur));
            cur = Step();
            start = e.frame + 1;
        }
    }
    // Events after the last Check still form a step, just long enough to hold its last event.
    if (!cur.events.empty()) {
        cur.length = cur.events.back().frame + 1;
        steps.push_back(std::move(cur));
    }
    return steps;
}

// Undoes stepsOf: the kept steps close up over the cut frames, and their Checks are numbered anew
// from 1.
MonkeyScript layOut(const MonkeyScript& like, const std::vector<Step>& steps) {
    MonkeyScript s;
    s.seed = like.seed;
    s.width = like.width;
    s.height = like.height;
    uint64_t start = 1;
    int n = 0;
    for (const Step& st : steps) {
        ++n;
        for (Event e : st.events) {
            e.frame += start;
            if (e.kind == Event::Kind::Check) e.step = n;
            s.events.push_back(e);
        }
        start += st.length;
    }
    return s;
}

} // namespace

// Breaks that differ only in their values compare equal: "is 12, outside" and "is 0, outside" both
// become "is , outside".
std::string Shrinker::kind(const std::string& broken) {
    std::string out;
    for (char c : broken)
        if (!std::isdigit(static_cast<unsigned char>(c))) out += c;
    return out;
}

MonkeyScript Shrinker::shrink(const MonkeyScript& script, const std::filesystem::path& data,
                              const MonkeyRun::Limits& limits, const std::function<void(const std::string&)>& note) {
    const Replay::Outcome first = Replay::play(script, data, limits);
    if (first.held) {
        note("the script breaks nothing; nothing to shrink");
        return script;
    }
    const std::string wanted = kind(first.broken);
    std::vector<Step> steps = stepsOf(script);
    // The steps after the one that broke play no part.
    if (static_cast<size_t>(first.step) < steps.size()) steps.resize(static_cast<size_t>(first.step));
    // With 9 steps chunk runs 4, 2, 1, and the first pass tries to cut steps 5-8, then 1-4. The
    // exit at 1 comes before halving could give 0.
    for (size_t chunk = std::max<size_t>(1, steps.size() / 2);; chunk /= 2) {
        // Windows from the end backwards, so that a cut does not move the steps still to try;
        // the last step (where it broke) stays.
        for (size_t to = steps.size() - 1; to > 0;) {
            const size_t from = to > chunk ? to - chunk : 0;
            std::vector<Step> trial(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(from));
            trial.insert(trial.end(), steps.begin() + static_cast<std::ptrdiff_t>(to), steps.end());
            const Replay::Outcome r = Replay::play(layOut(script, trial), data, limits);
            if (!r.held && kind(r.broken) == wanted) {
                note("cut steps " + std::to_string(from + 1) + "-" + std::to_string(to) + ": " +
                     std::to_string(trial.size()) + " steps left");
                steps = std::move(trial);
            }
            to = from;
        }
        if (chunk == 1) break;
    }
    return layOut(script, steps);
}

} // namespace monkey
