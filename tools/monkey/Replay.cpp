/*
 * Wipes and starts the game, feeds it the script's events at the frames they name, and stops at
 * the first broken invariant, reporting how far the run came.
 */
#include "Replay.h"

#include "MonkeyGame.h"

namespace monkey {

Replay::Outcome Replay::play(const MonkeyScript& script, const std::filesystem::path& data, MonkeyRun::Limits limits,
                             bool verbose) {
    MonkeyGame game(data, script.seed, {script.width, script.height});
    game.echoLog = verbose;
    game.wipe();
    game.start();
    MonkeyRun run(game, std::move(limits));
    Outcome out;
    int step = 1;
    bool ok = true;
    for (const auto& e : script.events) {
        // A check waits until its frame has run, while an input stops one frame short: a down at
        // 10 is applied after frame 9, so frame 10 sees it.
        if (e.kind == MonkeyScript::Event::Kind::Check) {
            while (ok && run.frames() < e.frame) ok = run.frame();
            step = e.step;
            ok = ok && run.check(e.step);
            if (ok) step = e.step + 1;
        } else {
            while (ok && run.frames() + 1 < e.frame) ok = run.frame();
            if (ok) run.apply(e);
        }
        if (!ok) break;
    }
    // The last events' frames run too (a run that broke inside a step ends with them).
    const uint64_t last = script.events.empty() ? 0 : script.events.back().frame;
    while (ok && run.frames() < last) ok = run.frame();
    out.held = ok;
    out.broken = run.broken();
    // Once check 3 holds, step is 4: a later break reports 4, a full run 3.
    out.step = ok ? step - 1 : step;
    out.frames = run.frames();
    out.starts = game.starts();
    out.store = run.store().summary();
    return out;
}

} // namespace monkey
