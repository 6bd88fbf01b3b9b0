/*
 * Turns runs of code points into positioned glyphs through HarfBuzz and remembers each result
 * under a key of font id, size, weight, direction, script and text. A hit returns the stored
 * glyphs at once; a miss shapes into a new entry through one reused buffer. Cache, buffer, key and
 * counter are kept per thread, so counting and clearing act on the calling thread's runs alone.
 */
#include "engine/text/TextShaper.h"

#include <hb.h>

#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/text/Font.h"

namespace engine {
namespace {

/// Far more runs than a screen shows; the cache starts over when it holds this many.
constexpr size_t kMaxRuns = 8192;

struct ShapeState {
    hb_buffer_t* buffer = hb_buffer_create();
    std::unordered_map<std::u32string, std::vector<ShapedGlyph>> runs;
    std::u32string key;
    uint64_t shaped = 0;
    ~ShapeState() { hb_buffer_destroy(buffer); }
};

ShapeState& state() {
    thread_local ShapeState s;
    return s;
}

} // namespace

const std::vector<ShapedGlyph>& TextShaper::shape(const Font& font, int pixelSize, bool bold, uint32_t script,
                                                  Direction direction, std::u32string_view text) {
    ShapeState& s = state();
    // The key: what changes the result, then the text.
    s.key.clear();
    s.key.push_back(static_cast<char32_t>(font.id()));
    // Size and flags share one key element: 32 px, bold, right to left gives 128 | 1 | 2 = 131.
    s.key.push_back(
        static_cast<char32_t>((pixelSize << 2) | (bold ? 1 : 0) | (direction == Direction::RightToLeft ? 2 : 0)));
    s.key.push_back(static_cast<char32_t>(script));
    s.key.append(text);
    if (auto it = s.runs.find(s.key); it != s.runs.end()) return it->second;
    // Clearing frees the vectors earlier calls returned, so it has to come before the new entry is
    // made, or `out` would dangle.
    if (s.runs.size() >= kMaxRuns) s.runs.clear();
    std::vector<ShapedGlyph>& out = s.runs[s.key];

    hb_font_t* hb = font.harfBuzz();
    if (!hb || text.empty()) return out;
    ++s.shaped;
    // One unit is 1/64 pixel from here on, hence the divisions by 64 below.
    hb_font_set_scale(hb, pixelSize * 64, pixelSize * 64);
    hb_font_set_ppem(hb, static_cast<unsigned>(pixelSize), static_cast<unsigned>(pixelSize));
    hb_buffer_t* buf = s.buffer;
    hb_buffer_clear_contents(buf);
    hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()), 0,
                        static_cast<int>(text.size()));
    hb_buffer_set_direction(buf, direction == Direction::RightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (script != 0) hb_buffer_set_script(buf, static_cast<hb_script_t>(script));
    // Fills in only what is still unset, so the direction and a nonzero script set above are kept.
    hb_buffer_guess_segment_properties(buf);
    hb_shape(hb, buf, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    const float extra = bold ? Font::boldExtra(pixelSize) * 64.0f : 0.0f;
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.glyph = info[i].codepoint;
        g.cluster = info[i].cluster;
        // Widened first, then rounded: 1000 units without bold are 15.625 pixels, so 16. A zero
        // advance stays zero even in bold, so combining marks do not push the pen.
        g.advance = pos[i].x_advance != 0 ? std::round((static_cast<float>(pos[i].x_advance) + extra) / 64.0f) : 0.0f;
        g.xOffset = static_cast<float>(pos[i].x_offset) / 64.0f;
        g.yOffset = static_cast<float>(pos[i].y_offset) / 64.0f;
        out.push_back(g);
    }
    return out;
}

uint32_t TextShaper::scriptOf(char32_t cp) {
    return static_cast<uint32_t>(hb_unicode_script(hb_unicode_funcs_get_default(), static_cast<hb_codepoint_t>(cp)));
}

bool TextShaper::isRightToLeft(uint32_t script) {
    return hb_script_get_horizontal_direction(static_cast<hb_script_t>(script)) == HB_DIRECTION_RTL;
}

uint64_t TextShaper::shapeCount() { return state().shaped; }

void TextShaper::clearCache() { state().runs.clear(); }

} // namespace engine
