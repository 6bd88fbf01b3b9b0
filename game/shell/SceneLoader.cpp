/*
 * Loads a scene in the background as a coroutine and mirrors its progress on a label and an
 * animator. Both entry points begin the load, stop if no handle comes back, and otherwise await
 * one shared loop that polls the handle each frame.
 */
#include "game/shell/SceneLoader.h"

#include <utility>

#include "engine/core/AsyncLoad.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "game/lookup/SceneSearch.h"

namespace game {

namespace {

/// Begins the load; the display shows every slice of the build (one per frame). Null for an
/// unknown name (the scene manager logs it).
engine::AsyncLoadPtr beginLoad(const std::string& sceneName) {
    engine::AsyncLoadPtr op = engine::SceneManager::loadSceneAsync(sceneName);
    if (op) op->maxSlicesPerFrame = 1;
    return op;
}

/// Steps 4 to 9 of the task: until the load is done, one display update per frame.
engine::Task showProgress(engine::AsyncLoadPtr load, engine::Ref<engine::Text> label, engine::Ref<engine::Animator> bar,
                          bool logPercent) {
    // Tested before drawing, so the display keeps the last value polled before completion, which
    // may be below 100%.
    while (!load->isDone()) {
        const float p = load->progress();
        const int q = SceneLoader::percent(p);
        // Checked every frame, as the display may vanish while the task is suspended; the load is
        // still followed to its end.
        if (label) label->setText(std::to_string(q) + "%");
        if (logPercent) engine::Log::info(std::to_string(q));
        if (bar) bar->play(SceneLoader::kBarState, 0, p);
        co_await engine::nextFrame();
    }
}

} // namespace

int SceneLoader::percent(float progress) {
    const float scaled = progress * 100.0f;
    // The cast drops the fraction: 0.999 becomes 99.9, then 99, so a nearly finished load does not
    // read 100.
    return static_cast<int>(scaled);
}

std::string SceneLoader::percentText(float progress) { return std::to_string(percent(progress)) + "%"; }

// Arguments are taken by value because the body runs after the call returns, when references could
// dangle.
engine::Task SceneLoader::load(std::string sceneName, engine::Ref<engine::Text> label,
                               engine::Ref<engine::Animator> bar) {
    engine::AsyncLoadPtr op = beginLoad(sceneName);
    if (!op) co_return;
    co_await showProgress(std::move(op), std::move(label), std::move(bar), false);
}

engine::Task SceneLoader::loadWithProgressBar(std::string sceneName, engine::Ref<engine::GameObject> progressBar,
                                              bool logPercent) {
    co_await engine::seconds(kTileWait);
    engine::AsyncLoadPtr op = beginLoad(sceneName);
    if (!op) co_return;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Animator> bar;
    // Looked up after the wait, so a progress bar destroyed meanwhile leaves both references empty
    // and the load runs without a display.
    if (progressBar) {
        if (engine::GameObject* t = SceneSearch::FindChildObject(*progressBar, "progress_text"))
            label = t->getComponent<engine::Text>();
        if (engine::GameObject* b = SceneSearch::FindChildObject(*progressBar, "Bar"))
            bar = b->getComponent<engine::Animator>();
    }
    co_await showProgress(std::move(op), std::move(label), std::move(bar), logPercent);
}

} // namespace game
