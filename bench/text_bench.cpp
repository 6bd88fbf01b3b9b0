// Laying out a paragraph of mixed Chinese and English rich text, the size of a document page:
// a fresh layout (warm and cold glyph atlas), a re-flow at a new width, the cached path a label
// takes every frame when nothing changed, and measuring for layout groups. Then the two
// screens that lay out the most text: the longest legal text in its document label, and a
// frame of the full level select right after the language changed (every label laid out anew).
// Compare builds by running this program of each in one go (the README says how).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/platform/Localization.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Prefs.h"
#include "engine/text/Utf8.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/scenes/SceneTable.h"
#include "game/shell/Constant.h"

namespace {

std::string paragraph() {
    std::string text = "<size=25><b>用户协议</b></size>\n";
    for (int i = 1; i <= 6; ++i) {
        text += "<b>第" + std::to_string(i) +
                "条</b> 欢迎使用本游戏。请在开始游戏之前仔细阅读本协议的全部内容，"
                "特别是与您的权利和义务有关的条款。Please read these terms before you play; "
                "<color=blue>the privacy policy</color> explains what we store and why.\n";
    }
    return text;
}

engine::TextSettings settings() {
    engine::TextSettings s;
    s.font = engine::Font::systemDefault();
    s.fontSize = 22;
    s.rasterScale = 0.75f;
    return s;
}

const glm::vec2 kRect{620, 2000};

void BM_LayoutFreshWarmAtlas(benchmark::State& state) {
    const std::string text = paragraph();
    const auto s = settings();
    engine::GlyphAtlas atlas;
    // This throwaway layout puts the paragraph's glyphs in the atlas before timing starts. The
    // loop then makes a new layout each pass, so only the atlas carries over.
    engine::TextLayout(atlas).layout(text, kRect, s);
    for (auto _ : state) {
        engine::TextLayout layout(atlas);
        benchmark::DoNotOptimize(layout.layout(text, kRect, s));
    }
}
BENCHMARK(BM_LayoutFreshWarmAtlas);

void BM_LayoutFreshColdAtlas(benchmark::State& state) {
    const std::string text = paragraph();
    const auto s = settings();
    for (auto _ : state) {
        // Making the atlas inside the loop means every pass starts without glyphs; building and
        // destroying it is part of the measured time.
        engine::GlyphAtlas atlas;
        engine::TextLayout layout(atlas);
        benchmark::DoNotOptimize(layout.layout(text, kRect, s));
    }
}
BENCHMARK(BM_LayoutFreshColdAtlas);

void BM_LayoutReflowNewWidth(benchmark::State& state) {
    const std::string text = paragraph();
    const auto s = settings();
    engine::GlyphAtlas atlas;
    engine::TextLayout layout(atlas);
    float width = kRect.x;
    for (auto _ : state) {
        // Flips between 620 and 580, starting with 580, so no two successive calls on this layout
        // share a width. The exact float comparison holds because width is only ever assigned
        // these two values.
        width = width == kRect.x ? kRect.x - 40 : kRect.x;
        benchmark::DoNotOptimize(layout.layout(text, {width, kRect.y}, s));
    }
}
BENCHMARK(BM_LayoutReflowNewWidth);

void BM_LayoutCachedUnchanged(benchmark::State& state) {
    const std::string text = paragraph();
    const auto s = settings();
    engine::GlyphAtlas atlas;
    engine::TextLayout layout(atlas);
    // Untimed first call: the loop then repeats the same text, rectangle and settings on the same
    // layout object.
    layout.layout(text, kRect, s);
    for (auto _ : state) benchmark::DoNotOptimize(layout.layout(text, kRect, s));
}
BENCHMARK(BM_LayoutCachedUnchanged);

void BM_PreferredSize(benchmark::State& state) {
    const std::string text = paragraph();
    const auto s = settings();
    // Run once untimed, so that any first-use cost stays out of the loop.
    engine::TextLayout::preferredSize(text, s, kRect.x);
    for (auto _ : state) benchmark::DoNotOptimize(engine::TextLayout::preferredSize(text, s, kRect.x));
}
BENCHMARK(BM_PreferredSize);

/// The longest of the build's legal texts, in code points.
std::string longestLegalText() {
    std::string_view best;
    for (std::string_view t : {game::Constant::yingsi, game::Constant::yonghuxieyi, game::Constant::yingsi_en,
                               game::Constant::yonghuxieyi_en})
        if (engine::Utf8::length(t) > engine::Utf8::length(best)) best = t;
    return std::string(best);
}

// The document dialog's content label: 26 units wide 620 at the canvas scale of a 540 px window.
void BM_LayoutLongestLegalText(benchmark::State& state) {
    const std::string text = longestLegalText();
    auto s = settings();
    s.fontSize = 26;
    engine::GlyphAtlas atlas;
    engine::TextLayout(atlas).layout(text, {620, 20000}, s);
    for (auto _ : state) {
        engine::TextLayout layout(atlas);
        benchmark::DoNotOptimize(layout.layout(text, {620, 20000}, s));
    }
    state.counters["codePoints"] = static_cast<double>(engine::Utf8::length(text));
}
BENCHMARK(BM_LayoutLongestLegalText)->Unit(benchmark::kMicrosecond);

/// The level select of a new player in `language`, on a 720 x 1280 screen, its first frames run.
void openLevelSelect(engine::HeadlessRunner& run, const char* language) {
    engine::Prefs::install(std::make_unique<engine::PrefStore>(":memory:"));
    game::SceneTable::registerAll();
    engine::UiSystem::current().setScreenSizeOverride({720, 1280});
    engine::Localization::setLanguage(language, false);
    run.loadScene("Level");
    run.step(3);
}

// One frame of the level select after the language changed: every label of the screen (30
// tiles, the bonus list, tabs, titles) lays itself out again. Counter "worstMs": the slowest
// such frame seen, the first (cold glyphs) included.
void BM_LevelSelectLanguageChangeFrame(benchmark::State& state) {
    engine::HeadlessRunner run;
    openLevelSelect(run, "zh-CN");
    bool chinese = true;
    double worst = 0;
    for (auto _ : state) {
        chinese = !chinese;
        const auto t0 = std::chrono::steady_clock::now();
        engine::Localization::setLanguage(chinese ? "zh-CN" : "en", false);
        run.step(1);
        // Headless frames draw nothing, so the labels are laid out here as drawing would.
        for (engine::Text* text : engine::findObjectsOfType<engine::Text>()) benchmark::DoNotOptimize(&text->layout());
        worst =
            std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["worstMs"] = worst;
}
BENCHMARK(BM_LevelSelectLanguageChangeFrame)->Unit(benchmark::kMillisecond);

// Every label of the level select (Chinese) laid out afresh, as a first frame of it does.
void BM_LayoutLevelSelectScreen(benchmark::State& state) {
    engine::HeadlessRunner run;
    openLevelSelect(run, "zh-CN");
    struct Label {
        std::string text;
        glm::vec2 size;
        engine::TextSettings settings;
    };
    std::vector<Label> labels;
    size_t codePoints = 0;
    for (engine::Text* text : engine::findObjectsOfType<engine::Text>()) {
        const engine::RectTransform* rect = engine::RectTransform::of(*text->gameObject());
        labels.push_back(
            {text->text(), rect ? glm::vec2{rect->width(), rect->height()} : glm::vec2{720, 100}, text->settings()});
        codePoints += engine::Utf8::length(text->text());
    }
    engine::GlyphAtlas atlas;
    for (const Label& l : labels) engine::TextLayout(atlas).layout(l.text, l.size, l.settings);
    for (auto _ : state)
        for (const Label& l : labels) {
            engine::TextLayout layout(atlas);
            benchmark::DoNotOptimize(layout.layout(l.text, l.size, l.settings));
        }
    state.counters["labels"] = static_cast<double>(labels.size());
    state.counters["codePoints"] = static_cast<double>(codePoints);
}
BENCHMARK(BM_LayoutLevelSelectScreen)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
