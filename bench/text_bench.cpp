// Laying out a paragraph of mixed Chinese and English rich text, the size of a document page:
// a fresh layout (warm and cold glyph atlas), a re-flow at a new width, the cached path a label
// takes every frame when nothing changed, and measuring for layout groups.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"

namespace {

// Builds a title and six numbered clauses, each mixing Chinese, English, bold and a colour tag.
// The result is the same on every call, so all the benchmarks here work on identical text.
std::string paragraph() {
    std::string text = "<size=25><b>用户协议</b></size>\n";
    for (int i = 1; i <= 6; ++i) {
        text += "<b>第" + std::to_string(i) + "条</b> 欢迎使用本游戏。请在开始游戏之前仔细阅读本协议的全部内容，"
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

} // namespace

BENCHMARK_MAIN();
