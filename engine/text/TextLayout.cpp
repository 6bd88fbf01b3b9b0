/*
 * Turns marked-up text into positioned glyph quads for a label, with y pointing up and the label's
 * bottom left as origin. layout() parses the text, then runFlow measures and shapes characters,
 * finds break opportunities and cuts lines; the result is aligned and stored as four vertices per
 * character. Metrics, characters and vertices share the index of the parsed text, markup included,
 * which lets shaping results, carets and quads refer to each other. Intermediate data lives in one
 * Flow per thread, shared by layout() and preferredSize(). draw() needs a layout() made against
 * the atlas's current generation and otherwise emits nothing.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

#include <hb.h>

#include "engine/text/LineBreak.h"
#include "engine/text/TextShaper.h"

namespace engine {
namespace {

// Slack in layout units for float error in summed advances, so a label given exactly the width or
// height that was measured for it neither wraps early nor counts as overflowing.
constexpr float kEpsilon = 1e-3f;

/// Measurements of one character in layout units.
struct Metric {
    // Decides whether the character is shaped, drawn or able to trigger a wrap, so measure() sets
    // it before anything else looks at it.
    TextCharKind kind = TextCharKind::Glyph;
    int pixelSize = 1;
    /// Layout units per glyph pixel.
    float unitsPerPixel = 1;
    // Sum over all glyphs shaped for this character. It stays 0 for markup and control characters,
    // and for the later characters of a ligature, whose first character carries the whole width.
    float advance = 0;
    float ascent = 0;
    // Positive distance below the baseline, the opposite sign of the font's descender.
    float descent = 0;
    float gap = 0;
    bool bold = false;
    // Set only by findBreaks, and only when some line is too wide; measure() clears it by
    // resetting the metrics.
    bool breakAfter = false;
    /// Contributes to the height of its line.
    bool counts = false;
    /// The font that draws it and its glyph there (from shaping); null: nothing to draw.
    const Font* font = nullptr;
    uint32_t glyph = 0;
    // Tells "no glyph" apart from glyph 0, which is a real glyph to draw. The later characters of
    // a ligature keep it false and get a collapsed quad.
    bool shapedGlyph = false;
    /// Glyph offset from the pen, in glyph pixels (y up).
    glm::vec2 offset{0, 0};
};

/// A glyph beyond the first of its character (a font that draws one code point with several
/// glyphs): drawn with its character, not part of the four-vertices-per-character mesh.
struct ExtraGlyph {
    // Index into the parsed text, the same one that metrics uses.
    int charIndex = 0;
    const Font* font = nullptr;
    uint32_t glyph = 0;
    /// Offset from the character's pen in glyph pixels.
    glm::vec2 offset{0, 0};
};

// Results and working storage of one pass of measure, findBreaks and breakLines, in that order;
// each step reads what the one before it left here.
struct Flow {
    std::vector<Metric> metrics;
    std::vector<ExtraGlyph> extras;
    std::vector<TextLine> lines; ///< baselines relative to the top of the text (0)
    float width = 0;
    float height = 0;
    // Working storage of measure(), kept between layouts.
    std::vector<uint32_t> scripts;
    // Each character's script before neighbours lend theirs, needed to tell a real letter from
    // punctuation that merely inherited a script.
    std::vector<uint32_t> ownScripts;
    std::vector<const Font*> segmentFonts;
    /// The text the break opportunities in `breaks` were found for.
    std::u32string breaksFor;
    bool breaksValid = false;
    std::u32string plain;
    // Maps a position in plain, which lacks markup, back to its index in the parsed text.
    std::vector<uint32_t> plainIndex;
    std::vector<uint8_t> breaks;
    std::u32string run;
    std::vector<uint32_t> runIndex;
};

// Script tags packed in the same four-letter form as HarfBuzz's script values, so they compare
// directly with scriptOf results.
constexpr uint32_t kCommon = HB_TAG('Z', 'y', 'y', 'y');
constexpr uint32_t kInherited = HB_TAG('Z', 'i', 'n', 'h');
constexpr uint32_t kUnknown = HB_TAG('Z', 'z', 'z', 'z');

// Zero-width and control characters, which take no room. Tab and newline also match the first
// range, so measure() has to test for them before it calls this. Zero-width space is included and
// still offers a line break, because findBreaks passes control characters on.
bool isControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x200B && cp <= 0x200F) || cp == 0x2028 || cp == 0x2029 ||
           (cp >= 0x2060 && cp <= 0x2064) || cp == 0xFEFF;
}

bool isSpace(char32_t cp) { return cp == U' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A); }

// Kinds that put something on the line. Spaces are excluded, so trailing ones neither force a wrap
// nor widen a line.
bool draws(TextCharKind kind) { return kind == TextCharKind::Glyph || kind == TextCharKind::Placeholder; }

bool shaped(TextCharKind kind) { return kind == TextCharKind::Glyph || kind == TextCharKind::Space; }

/// Scripts of the characters: Common and Inherited ones (punctuation, digits, spaces, markup)
/// take the script of the text before them, or after them at the start, so quotes in English
/// come from the Latin font and quotes in Chinese from the Chinese one.
bool isStrong(uint32_t sc) { return sc != kCommon && sc != kInherited && sc != kUnknown; }

// Works in one forward pass that carries the last strong script along, then back-fills the
// characters before the first strong one. For a quote, "Hi", a space and a Chinese character, own
// is Common, Latin, Latin, Common, Han and out is Latin four times, then Han. Text with no strong
// character stays Common throughout.
void resolveScripts(const std::vector<RichChar>& rich, const std::vector<Metric>& metrics, std::vector<uint32_t>& own,
                    std::vector<uint32_t>& out) {
    out.assign(rich.size(), kCommon);
    own.assign(rich.size(), kCommon);
    uint32_t last = kCommon;
    size_t firstStrong = rich.size();
    for (size_t i = 0; i < rich.size(); ++i) {
        const char32_t cp = rich[i].codePoint;
        // ASCII letters are Latin and the rest of ASCII is Common: no table needed.
        uint32_t sc = !shaped(metrics[i].kind) ? kCommon
                      : cp < 0x80 ? ((cp | 0x20) >= U'a' && (cp | 0x20) <= U'z' ? static_cast<uint32_t>(HB_SCRIPT_LATIN)
                                                                                : kCommon)
                                  : TextShaper::scriptOf(cp);
        own[i] = sc;
        if (sc == kCommon || sc == kInherited || sc == kUnknown) {
            sc = last;
        } else if (firstStrong == rich.size()) {
            firstStrong = i;
        }
        out[i] = last = sc;
    }
    for (size_t i = 0; i < firstStrong && firstStrong < rich.size(); ++i) out[i] = out[firstStrong];
}

// Fills one Metric per character in four passes: size and kind, script and stretch font, final
// font with vertical metrics, then shaping for advances and glyphs. The fit factor scales every
// size, including those from markup and placeholders, so best fit shrinks the text in proportion.
void measure(const std::vector<RichChar>& rich, const Font& font, const TextSettings& s, float fit, Flow& flow) {
    std::vector<Metric>& out = flow.metrics;
    const float scale = s.rasterScale;
    out.assign(rich.size(), Metric{});
    flow.extras.clear();
    for (size_t i = 0; i < rich.size(); ++i) {
        const RichChar& rc = rich[i];
        Metric& m = out[i];
        const float size = std::max((rc.size > 0 ? rc.size : s.fontSize) * fit, 0.5f);
        const float wanted = std::round(size * scale);
        m.pixelSize = static_cast<int>(std::clamp(wanted, 1.0f, static_cast<float>(GlyphAtlas::kMaxPixelSize)));
        // Glyphs are rasterised at whole pixel sizes: size 28 at scale 1.5 gives 42 pixels of
        // 1/1.5 unit each. Above the atlas limit the bitmap stays at the limit and each of its
        // pixels covers more units instead, so the text keeps its requested size.
        m.unitsPerPixel = wanted <= static_cast<float>(GlyphAtlas::kMaxPixelSize)
                              ? 1.0f / scale
                              : size / static_cast<float>(m.pixelSize);
        m.bold = rc.bold || s.bold;
        const char32_t cp = rc.codePoint;
        if (rc.markup) m.kind = TextCharKind::Markup;
        else if (rc.placeholder > 0) m.kind = TextCharKind::Placeholder;
        else if (cp == U'\n') m.kind = TextCharKind::LineBreak;
        else if (cp == U'\t' || isSpace(cp)) m.kind = TextCharKind::Space;
        else if (isControl(cp)) m.kind = TextCharKind::Control;
        else m.kind = TextCharKind::Glyph;
        m.counts = m.kind != TextCharKind::Control;
    }

    // Fonts: each stretch of one script is drawn by the first font that has its first letter;
    // a character that font lacks comes from the first font of the chain that has it.
    resolveScripts(rich, out, flow.ownScripts, flow.scripts);
    flow.segmentFonts.assign(rich.size(), &font);
    for (size_t i = 0; i < rich.size();) {
        size_t end = i;
        const Font* segment = nullptr;
        while (end < rich.size() && flow.scripts[end] == flow.scripts[i]) {
            // Only a letter with a script of its own may choose the font. Leading punctuation or
            // digits would otherwise pick one before the first real letter is seen.
            if (!segment && out[end].kind == TextCharKind::Glyph && isStrong(flow.ownScripts[end]))
                segment = font.fontFor(rich[end].codePoint);
            ++end;
        }
        if (!segment) segment = &font;
        for (size_t k = i; k < end; ++k) flow.segmentFonts[k] = segment;
        i = end;
    }
    const Font* lastFont = nullptr;
    int lastSize = 0;
    LineMetrics lm;
    for (size_t i = 0; i < rich.size(); ++i) {
        Metric& m = out[i];
        const Font* segment = flow.segmentFonts[i];
        if (shaped(m.kind)) {
            // A tab is looked up as a space, matching the space that is shaped in its place below.
            const char32_t cp = m.kind == TextCharKind::Space && rich[i].codePoint == U'\t' ? U' ' : rich[i].codePoint;
            m.font = segment->hasGlyph(cp) ? segment : font.fontFor(cp);
            // No font in the chain has the character, so it stays with the stretch's font and
            // shows that font's missing glyph.
            if (!m.font) m.font = segment->valid() ? segment : &font;
        }
        // Newlines, markup and placeholders have no font of their own but still need a height, so
        // they borrow the stretch's font. This is what gives an empty line its size.
        const Font* metricsFont = m.font ? m.font : segment;
        if (metricsFont != lastFont || m.pixelSize != lastSize) {
            lastFont = metricsFont;
            lastSize = m.pixelSize;
            lm = metricsFont->lineMetrics(m.pixelSize);
        }
        m.ascent = lm.ascender * m.unitsPerPixel;
        m.descent = -lm.descender * m.unitsPerPixel;
        // The part of the font's line height beyond ascent and descent. A height of 28 with ascent
        // 20 and descent 5 leaves 3; a font whose height is smaller than the two together gets 0.
        m.gap = std::max(0.0f, lm.height * m.unitsPerPixel - m.ascent - m.descent);
        if (m.kind == TextCharKind::Placeholder) {
            m.advance = rich[i].placeholder * fit;
            // The box stands on the baseline and is as tall as it is wide, so it can raise the
            // line but never lowers the font's own ascent.
            m.ascent = std::max(m.ascent, m.advance);
        }
    }

    // Runs of one font, size, weight and script, shaped together; markup and control
    // characters inside a run are left out of it, so a colour change keeps the kerning.
    for (size_t i = 0; i < rich.size();) {
        if (!shaped(out[i].kind)) {
            ++i;
            continue;
        }
        const Metric& first = out[i];
        const uint32_t script = flow.scripts[i];
        flow.run.clear();
        flow.runIndex.clear();
        size_t j = i;
        for (; j < rich.size(); ++j) {
            const Metric& m = out[j];
            if (m.kind == TextCharKind::Markup || m.kind == TextCharKind::Control) continue;
            if (!shaped(m.kind) || m.font != first.font || m.pixelSize != first.pixelSize || m.bold != first.bold ||
                flow.scripts[j] != script)
                break;
            if (rich[j].codePoint == U'\t') {
                // A tab is four spaces wide, shaped as one space.
                if (!flow.run.empty()) break;
                flow.run.push_back(U' ');
                flow.runIndex.push_back(static_cast<uint32_t>(j));
                ++j;
                break;
            }
            flow.run.push_back(rich[j].codePoint);
            flow.runIndex.push_back(static_cast<uint32_t>(j));
        }
        const auto direction =
            TextShaper::isRightToLeft(script) ? TextShaper::Direction::RightToLeft : TextShaper::Direction::LeftToRight;
        const auto& glyphs = TextShaper::shape(*first.font, first.pixelSize, first.bold, script, direction, flow.run);
        for (const ShapedGlyph& g : glyphs) {
            // The cluster is an index into run, and runIndex turns it into a character index;
            // skipped markup makes the two differ.
            if (g.cluster >= flow.runIndex.size()) continue;
            const auto ci = static_cast<int>(flow.runIndex[g.cluster]);
            Metric& m = out[static_cast<size_t>(ci)];
            const float k = m.unitsPerPixel;
            if (!m.shapedGlyph && m.kind == TextCharKind::Glyph) {
                // The font's missing glyph (index 0) is drawn too: a box shows what no font has.
                m.glyph = g.glyph;
                m.shapedGlyph = true;
                // The advance so far is in layout units, and dividing by k turns it back into
                // glyph pixels. With k = 0.5 and a first glyph 10 pixels wide, the advance is 5
                // units, so a second glyph of the same character starts 10 pixels from the pen.
                m.offset = {g.xOffset + m.advance / k, g.yOffset};
            } else if (m.kind == TextCharKind::Glyph && g.glyph != 0) {
                flow.extras.push_back({ci, m.font, g.glyph, {g.xOffset + m.advance / k, g.yOffset}});
            }
            m.advance += g.advance * k;
        }
        if (flow.run.size() == 1 && rich[flow.runIndex[0]].codePoint == U'\t') out[flow.runIndex[0]].advance *= 4;
        // The run holds at least the character at i, so j has moved past it; the max keeps the
        // loop advancing regardless.
        i = std::max(j, i + 1);
    }
}

/// Break opportunities by the Unicode rules, over the text without its markup; a break falls
/// after the last character before the opportunity. Found only for text that needs wrapping,
/// and found once for a text laid out again (another width, best-fit sizes).
void findBreaks(const std::vector<RichChar>& rich, Flow& flow, float maxWidth) {
    std::vector<Metric>& out = flow.metrics;
    float run = 0, widest = 0;
    for (const Metric& m : out) {
        // A newline restarts the sum, so widest is the longest line as it would be without
        // wrapping.
        run = m.kind == TextCharKind::LineBreak ? 0 : run + m.advance;
        widest = std::max(widest, run);
    }
    if (widest <= maxWidth + kEpsilon) return;
    flow.plain.clear();
    flow.plainIndex.clear();
    for (size_t i = 0; i < rich.size(); ++i) {
        if (out[i].kind == TextCharKind::Markup) continue;
        // A placeholder is presented as the object replacement character, so the break rules treat
        // it as an inline object rather than as the "<" that its tag starts with.
        flow.plain.push_back(out[i].kind == TextCharKind::Placeholder ? char32_t{0xFFFC} : rich[i].codePoint);
        flow.plainIndex.push_back(static_cast<uint32_t>(i));
    }
    // Opportunities depend only on the characters, not on sizes or width, so the repeated passes
    // of a best-fit search reuse them.
    if (!flow.breaksValid || flow.plain != flow.breaksFor) {
        LineBreak::opportunities(flow.plain, flow.breaks);
        flow.breaksFor = flow.plain;
        flow.breaksValid = true;
    }
    for (size_t p = 0; p + 1 < flow.plain.size(); ++p) {
        // Breaks next to a newline are dropped because breakLines already ends the line there. The
        // flag goes on the character itself, so markup that follows it moves to the next line.
        if (!flow.breaks[p] || flow.plain[p] == U'\n' || flow.plain[p + 1] == U'\n') continue;
        out[flow.plainIndex[p]].breakAfter = true;
    }
}

// Cuts the text greedily into half-open ranges [begin, end) that cover it without gaps, then
// stacks them downwards from 0. Empty text gives no lines and zero size.
void breakLines(const std::vector<Metric>& metrics, float maxWidth, bool wrap, float lineSpacing, Flow& flow) {
    flow.lines.clear();
    flow.width = flow.height = 0;
    const int n = static_cast<int>(metrics.size());
    if (n == 0) return;
    int i = 0;
    while (true) {
        const int start = i;
        float x = 0;
        int lastBreak = -1;
        int drawn = 0;
        int end = -1;
        bool newline = false;
        while (i < n) {
            const Metric& m = metrics[static_cast<size_t>(i)];
            if (m.kind == TextCharKind::LineBreak) {
                end = ++i;
                newline = true;
                break;
            }
            // Requiring something already drawn guarantees progress: a character wider than the
            // label still gets a line to itself.
            if (wrap && draws(m.kind) && drawn > 0 && x + m.advance > maxWidth + kEpsilon) {
                // Goes back to just after the last opportunity. With 10-unit characters and a
                // width of 50, "abc defg" overflows at "e", returns to index 4, and the first line
                // is [0, 4) with width 30. A word with no opportunity is cut right before the
                // character that overflows.
                if (lastBreak > start) i = lastBreak;
                end = i;
                break;
            }
            x += m.advance;
            if (draws(m.kind)) ++drawn;
            if (m.breakAfter) lastBreak = i + 1;
            ++i;
        }
        if (end < 0) end = n;
        flow.lines.push_back({start, end});
        if (end == n) {
            // Text ending in a newline gets a last empty line, so the caret has somewhere to go
            // and the height includes it.
            if (newline) flow.lines.push_back({n, n});
            break;
        }
    }

    // Vertical metrics and widths.
    float baseline = 0;
    for (size_t l = 0; l < flow.lines.size(); ++l) {
        TextLine& line = flow.lines[l];
        float gap = 0;
        bool any = false;
        float run = 0;
        for (int c = line.begin; c < line.end; ++c) {
            const Metric& m = metrics[static_cast<size_t>(c)];
            run += m.advance;
            // Updated only at drawn characters, so trailing spaces do not shift centred or
            // right-aligned lines, while leading and inner ones count.
            if (draws(m.kind)) line.width = run;
            if (!m.counts) continue;
            any = true;
            line.ascent = std::max(line.ascent, m.ascent);
            line.descent = std::max(line.descent, m.descent);
            gap = std::max(gap, m.gap);
        }
        if (!any) {
            // A line with nothing that counts takes its height from its first character or, for
            // the empty line at the end, from the newline before it.
            const Metric& m = metrics[static_cast<size_t>(std::min(line.begin, n - 1))];
            line.ascent = m.ascent;
            line.descent = m.descent;
            gap = m.gap;
        }
        if (l == 0) {
            baseline = -line.ascent;
        } else {
            // With ascent 20, descent 5, gap 3 and spacing 1, the baselines are -20 and -48, and
            // two lines are 53 high. The spacing factor affects only the steps between baselines,
            // not the first ascent or the last descent.
            baseline -= (flow.lines[l - 1].descent + line.ascent + gap) * lineSpacing;
        }
        line.baseline = baseline;
        flow.width = std::max(flow.width, line.width);
    }
    flow.height = -baseline + flow.lines.back().descent;
}

void runFlow(const std::vector<RichChar>& rich, const Font& font, const TextSettings& s, float fit, float maxWidth,
             Flow& flow) {
    measure(rich, font, s, fit, flow);
    if (s.wrap) findBreaks(rich, flow, maxWidth);
    breakLines(flow.metrics, maxWidth, s.wrap, s.lineSpacing, flow);
}

/// The flow of the layout being made, kept so that laying out again reuses its storage (a
/// layout never runs inside another).
Flow& scratchFlow() {
    thread_local Flow flow;
    return flow;
}

// Wrapped lines are already cut to the width, so only the height decides. A single character wider
// than the label therefore does not make a size fail.
bool fits(const Flow& flow, glm::vec2 size, bool wrap) {
    return flow.height <= size.y + kEpsilon && (wrap || flow.width <= size.x + kEpsilon);
}

/// Settings with sizes and scales brought into sane ranges (NaN and infinities included).
TextSettings sanitized(TextSettings s) {
    const auto fix = [](float v, float lo, float hi, float fallback) {
        return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
    };
    s.fontSize = fix(s.fontSize, 0.5f, 10000.0f, 28.0f);
    // The upper bound is the font size, so that must be fixed first: the clamp needs a finite
    // bound no smaller than 0.5.
    s.bestFitMinSize = fix(s.bestFitMinSize, 0.5f, s.fontSize, 0.5f);
    s.rasterScale = fix(s.rasterScale, 1e-3f, 100.0f, 1.0f);
    s.lineSpacing = fix(s.lineSpacing, -100.0f, 100.0f, 1.0f);
    return s;
}

// Besides bounding the size, this removes NaN, which is unequal to itself and would defeat the
// unchanged check in layout().
glm::vec2 sanitized(glm::vec2 size) {
    const auto fix = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1e7f) : 0.0f; };
    return {fix(size.x), fix(size.y)};
}

const Font& fontOf(const TextSettings& s) {
    if (s.font) return *s.font;
    static const FontPtr fallback = Font::systemDefault();
    return *fallback;
}

} // namespace

TextLayout::TextLayout(GlyphAtlas& atlas) : atlas_(&atlas) {}

// Returns false when nothing changed and the earlier result stands, true when it was rebuilt. The
// check uses sanitised values, since those are what gets stored.
bool TextLayout::layout(std::string_view text, glm::vec2 requestedSize, const TextSettings& requested) {
    const glm::vec2 size = sanitized(requestedSize);
    const TextSettings settings = sanitized(requested);
    if (valid_ && atlasGeneration_ == atlas_->generation() && size == size_ && settings == settings_ && text == text_)
        return false;
    // Parse (and report bad markup) only when the text itself changed.
    if (!valid_ || text != text_ || settings.richText != settings_.richText)
        RichText::parse(text, rich_, settings.richText);
    valid_ = true;
    text_.assign(text);
    size_ = size;
    settings_ = settings;
    // Read before any glyph is requested below. If placing glyphs moves the atlas to a new
    // generation, the stored number no longer matches, so draw() stays silent and the next
    // layout() rebuilds.
    atlasGeneration_ = atlas_->generation();
    rasterScale_ = settings.rasterScale;

    const Font& font = fontOf(settings);
    const std::vector<RichChar>& rich = rich_;
    const float maxWidth = settings.wrap ? size.x : std::numeric_limits<float>::infinity();

    Flow& flow = scratchFlow();
    float fit = 1;
    runFlow(rich, font, settings, fit, maxWidth, flow);
    if (settings.bestFit && !fits(flow, size, settings.wrap)) {
        // Largest whole font size from bestFitMinSize up that fits; the minimum when none does.
        const int top = static_cast<int>(std::ceil(settings.fontSize)) - 1;
        const int bottom = std::max(1, static_cast<int>(std::ceil(settings.bestFitMinSize)));
        int lo = bottom, hi = top, best = bottom;
        // Binary search that relies on a smaller size fitting whenever a larger one does. From 10
        // to 27 it tries 18 first, then 23 if that fits.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            runFlow(rich, font, settings, static_cast<float>(mid) / settings.fontSize, maxWidth, flow);
            if (fits(flow, size, settings.wrap)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        // A font size below 1 would make the smallest whole size an enlargement, hence the cap.
        // The flow is then run again because the last size tried need not be the best one.
        fit = std::min(1.0f, static_cast<float>(best) / settings.fontSize);
        runFlow(rich, font, settings, fit, maxWidth, flow);
    }
    usedFontSize_ = settings.fontSize * fit;
    contentSize_ = {flow.width, flow.height};

    // Lines shown: all of them, or as many as fit from the top when truncating.
    size_t shown = flow.lines.size();
    float shownHeight = flow.height;
    if (settings.truncate) {
        shown = 0;
        shownHeight = 0;
        for (const TextLine& line : flow.lines) {
            // Baselines are still relative to the top of the text here, so this is the depth a
            // label needs to show the line whole. The first line can fail too, leaving nothing
            // shown.
            const float bottom = -line.baseline + line.descent;
            if (bottom > size.y + kEpsilon) break;
            ++shown;
            shownHeight = bottom;
        }
    }
    // Height of the text's top edge above the label's bottom. For a label 100 high showing 60
    // units of text it is 100, 80 or 60 for top, middle and bottom.
    float top = size.y;
    if (settings.verticalAlign == VerticalAlign::Middle) top = (size.y + shownHeight) * 0.5f;
    if (settings.verticalAlign == VerticalAlign::Bottom) top = shownHeight;

    // Hands over the lines and leaves the old storage for the next flow. From here on flow.lines
    // holds stale data, while flow.metrics and flow.extras are still valid.
    lines_.swap(flow.lines);
    chars_.assign(rich.size(), TextChar{});
    vertices_.assign(rich.size() * 4, TextVertex{});
    for (size_t l = 0; l < lines_.size(); ++l) {
        TextLine& line = lines_[l];
        line.baseline += top;
        if (settings.horizontalAlign == HorizontalAlign::Center) line.x = (size.x - line.width) * 0.5f;
        if (settings.horizontalAlign == HorizontalAlign::Right) line.x = size.x - line.width;
        const bool visible = l < shown;
        glm::vec2 pen{line.x, line.baseline};
        for (int c = line.begin; c < line.end; ++c) {
            const auto ci = static_cast<size_t>(c);
            const RichChar& rc = rich[ci];
            const Metric& m = flow.metrics[ci];
            TextChar& tc = chars_[ci];
            tc.codePoint = rc.codePoint;
            tc.byteOffset = rc.byteOffset;
            tc.kind = m.kind;
            tc.line = static_cast<int>(l);
            tc.pen = pen;
            tc.advance = m.advance;
            tc.visible = visible;
            const glm::vec4 color = rc.hasColor ? rc.color : settings.color;
            TextVertex* v = &vertices_[ci * 4];
            // Every character starts as a zero-size quad at its pen, so vertex index = character
            // index * 4 holds even for what is not drawn.
            for (int k = 0; k < 4; ++k) v[k] = {pen, {0, 0}, color};
            if (visible && m.kind == TextCharKind::Glyph && m.font && m.shapedGlyph) {
                const AtlasGlyph& g = atlas_->glyphAt(*m.font, m.glyph, m.pixelSize, m.bold);
                if (g.page >= 0) {
                    const float k = m.unitsPerPixel;
                    // Bearings and shaping offsets are glyph pixels. With the pen at 100, left 2,
                    // width 10 and k = 0.5, the quad spans 101 to 106. Corners run top left, top
                    // right, bottom right, bottom left.
                    const float x0 = pen.x + (static_cast<float>(g.left) + m.offset.x) * k;
                    const float x1 = x0 + static_cast<float>(g.width) * k;
                    const float y1 = pen.y + (static_cast<float>(g.top) + m.offset.y) * k;
                    const float y0 = y1 - static_cast<float>(g.height) * k;
                    v[0] = {{x0, y1}, {g.uvMin.x, g.uvMin.y}, color};
                    v[1] = {{x1, y1}, {g.uvMax.x, g.uvMin.y}, color};
                    v[2] = {{x1, y0}, {g.uvMax.x, g.uvMax.y}, color};
                    v[3] = {{x0, y0}, {g.uvMin.x, g.uvMax.y}, color};
                    tc.page = g.page;
                }
            } else if (visible && m.kind == TextCharKind::Placeholder) {
                const float s = m.advance;
                // The fourth corner, bottom left, is already at the pen.
                v[0].pos = {pen.x, pen.y + s};
                v[1].pos = {pen.x + s, pen.y + s};
                v[2].pos = {pen.x + s, pen.y};
            }
            pen.x += m.advance;
        }
    }
    extras_.clear();
    // Runs after the main loop because it takes pen, visibility and colour from the finished
    // characters.
    for (const ExtraGlyph& e : flow.extras) {
        const auto ci = static_cast<size_t>(e.charIndex);
        const TextChar& tc = chars_[ci];
        if (!tc.visible) continue;
        const Metric& m = flow.metrics[ci];
        const AtlasGlyph& g = atlas_->glyphAt(*e.font, e.glyph, m.pixelSize, m.bold);
        if (g.page < 0) continue;
        const float k = m.unitsPerPixel;
        const glm::vec4 color = vertices_[ci * 4].color;
        const float x0 = tc.pen.x + (static_cast<float>(g.left) + e.offset.x) * k;
        const float x1 = x0 + static_cast<float>(g.width) * k;
        const float y1 = tc.pen.y + (static_cast<float>(g.top) + e.offset.y) * k;
        const float y0 = y1 - static_cast<float>(g.height) * k;
        extras_.push_back(
            {g.page,
             {TextVertex{{x0, y1}, {g.uvMin.x, g.uvMin.y}, color}, TextVertex{{x1, y1}, {g.uvMax.x, g.uvMin.y}, color},
              TextVertex{{x1, y0}, {g.uvMax.x, g.uvMax.y}, color},
              TextVertex{{x0, y0}, {g.uvMin.x, g.uvMax.y}, color}}});
    }
    return true;
}

// Returns an index into the parsed text, not a byte offset; a point past the end of a line gives
// line.end, which for a wrapped line is also the start of the next.
int TextLayout::caretIndexAt(glm::vec2 point) const {
    if (lines_.empty()) return 0;
    // The line whose band holds the point, else the nearest band.
    size_t best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t l = 0; l < lines_.size(); ++l) {
        const TextLine& line = lines_[l];
        const float hi = line.baseline + line.ascent, lo = line.baseline - line.descent;
        // Zero inside the band from ascent to descent; on a tie the earlier line wins.
        const float d = point.y > hi ? point.y - hi : point.y < lo ? lo - point.y : 0;
        if (d < bestDistance) {
            bestDistance = d;
            best = l;
        }
    }
    const TextLine& line = lines_[best];
    for (int c = line.begin; c < line.end; ++c) {
        const TextChar& tc = chars_[static_cast<size_t>(c)];
        // Stops before the newline, so a click far right of a line does not put the caret on the
        // next one.
        if (tc.kind == TextCharKind::LineBreak) return c;
        if (tc.kind == TextCharKind::Markup || tc.kind == TextCharKind::Control) continue;
        // The middle of the character divides its two caret positions: with the pen at 10 and an
        // advance of 8, x below 14 lands before it.
        if (point.x < tc.pen.x + tc.advance * 0.5f) return c;
    }
    return line.end;
}

void TextLayout::draw(UiDrawList& list, glm::vec2 offset, float scale, glm::vec4 clip, glm::vec4 tint) const {
    // Stored pages and texture coordinates describe the atlas generation they were made for and
    // may point at other glyphs after a change.
    if (!valid_ || atlasGeneration_ != atlas_->generation()) return;
    const glm::vec4 previousClip = list.clip();
    list.setClip(clip);
    // At the scale the glyphs were rasterised for, whole-pixel positions keep them sharp. At other
    // scales they are resampled anyway, and snapping would only make the spacing uneven.
    const bool snap = std::abs(scale - rasterScale_) <= rasterScale_ * 1e-3f;
    for (size_t i = 0; i < chars_.size(); ++i) {
        const TextChar& tc = chars_[i];
        if (tc.page < 0 || !tc.visible || tc.page >= atlas_->pageCount()) continue;
        const TextVertex* v = &vertices_[i * 4];
        UiVertex q[4];
        for (int k = 0; k < 4; ++k) q[k] = {offset + v[k].pos * scale, v[k].uv, v[k].color * tint};
        if (snap) {
            // One shift for all four corners moves the quad without resizing it: a bottom left at
            // (10.3, 5.6) moves by (-0.3, 0.4).
            const glm::vec2 shift = glm::round(q[3].pos) - q[3].pos;
            for (UiVertex& u : q) u.pos += shift;
        }
        list.addQuad(q[3], q[2], q[1], q[0], &atlas_->page(tc.page));
    }
    for (const ExtraQuad& e : extras_) {
        if (e.page >= atlas_->pageCount()) continue;
        UiVertex q[4];
        for (int k = 0; k < 4; ++k) q[k] = {offset + e.v[k].pos * scale, e.v[k].uv, e.v[k].color * tint};
        if (snap) {
            const glm::vec2 shift = glm::round(q[3].pos) - q[3].pos;
            for (UiVertex& u : q) u.pos += shift;
        }
        list.addQuad(q[3], q[2], q[1], q[0], &atlas_->page(e.page));
    }
    list.setClip(previousClip);
}

// Measures at full font size, ignoring best fit and truncation, and leaves any existing layout
// untouched. Parsing is quiet so that repeated measuring does not repeat the markup warning; a NaN
// width means no limit.
glm::vec2 TextLayout::preferredSize(std::string_view text, const TextSettings& settings, float maxWidth) {
    const TextSettings s = sanitized(settings);
    Flow& flow = scratchFlow();
    thread_local std::vector<RichChar> rich;
    RichText::parse(text, rich, s.richText, nullptr, false);
    runFlow(rich, fontOf(s), s, 1.0f,
            s.wrap && !std::isnan(maxWidth) ? maxWidth : std::numeric_limits<float>::infinity(), flow);
    return {flow.width, flow.height};
}

} // namespace engine
