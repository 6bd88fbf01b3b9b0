#pragma once
// A TrueType font written from scratch for tests: one outline glyph, a right triangle whose
// legs are `extent` font units long (64 units to the em), drawn for every character from the
// space on. A few units draw an ordinary letter; tens of thousands, a glyph of absurd extents
// such as a damaged or hostile font can carry.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testfont {

class Bytes {
public:
    void u8(unsigned v) { b_.push_back(static_cast<char>(v & 0xFF)); }
    void u16(unsigned v) {
        u8(v >> 8);
        u8(v);
    }
    void u32(uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    }
    void zeros(size_t n) { b_.append(n, '\0'); }
    const std::string& str() const { return b_; }

private:
    std::string b_;
};

inline std::string oneGlyphFont(int extent) {
    constexpr unsigned kUnitsPerEm = 64;
    std::vector<std::pair<const char*, std::string>> tables;

    Bytes cmap; // format 13: every character from U+0020 on is glyph 1
    cmap.u16(0);
    cmap.u16(1);
    cmap.u16(3);
    cmap.u16(10);
    cmap.u32(12);
    cmap.u16(13);
    cmap.u16(0);
    cmap.u32(28);
    cmap.u32(0);
    cmap.u32(1);
    cmap.u32(0x20);
    cmap.u32(0x10FFFF);
    cmap.u32(1);
    tables.emplace_back("cmap", cmap.str());

    Bytes glyf; // glyph 0 is empty; glyph 1 the triangle (0,0) (extent,0) (0,extent)
    glyf.u16(1);
    glyf.u16(0);
    glyf.u16(0);
    glyf.u16(static_cast<unsigned>(extent));
    glyf.u16(static_cast<unsigned>(extent));
    glyf.u16(2); // last point of the contour
    glyf.u16(0); // no instructions
    for (int i = 0; i < 3; ++i) glyf.u8(1); // on-curve, 16-bit deltas
    glyf.u16(0);
    glyf.u16(static_cast<unsigned>(extent));
    glyf.u16(static_cast<unsigned>(-extent) & 0xFFFF);
    glyf.u16(0);
    glyf.u16(0);
    glyf.u16(static_cast<unsigned>(extent));
    glyf.u8(0);
    const uint32_t glyphBytes = static_cast<uint32_t>(glyf.str().size());
    tables.emplace_back("glyf", glyf.str());

    Bytes head;
    head.u32(0x00010000);
    head.u32(0x00010000);
    head.u32(0);
    head.u32(0x5F0F3CF5);
    head.u16(0);
    head.u16(kUnitsPerEm);
    head.zeros(16); // created, modified
    head.u16(0);
    head.u16(0);
    head.u16(static_cast<unsigned>(extent));
    head.u16(static_cast<unsigned>(extent));
    head.u16(0);
    head.u16(8);
    head.u16(2);
    head.u16(1); // long offsets in loca
    head.u16(0);
    tables.emplace_back("head", head.str());

    Bytes hhea;
    hhea.u32(0x00010000);
    hhea.u16(52); // ascender
    hhea.u16(static_cast<unsigned>(-12) & 0xFFFF); // descender
    hhea.u16(0);
    hhea.u16(48); // widest advance
    hhea.zeros(22);
    hhea.u16(2); // advances for both glyphs
    tables.emplace_back("hhea", hhea.str());

    Bytes hmtx;
    for (int i = 0; i < 2; ++i) {
        hmtx.u16(48);
        hmtx.u16(0);
    }
    tables.emplace_back("hmtx", hmtx.str());

    Bytes loca;
    loca.u32(0);
    loca.u32(0);
    loca.u32(glyphBytes);
    tables.emplace_back("loca", loca.str());

    Bytes maxp;
    maxp.u32(0x00010000);
    maxp.u16(2);
    for (unsigned v : {8u, 2u, 0u, 0u, 2u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u}) maxp.u16(v);
    tables.emplace_back("maxp", maxp.str());

    Bytes name;
    name.u16(0);
    name.u16(0);
    name.u16(6);
    tables.emplace_back("name", name.str());

    Bytes post;
    post.u32(0x00030000);
    post.zeros(28);
    tables.emplace_back("post", post.str());

    Bytes out;
    out.u32(0x00010000);
    out.u16(static_cast<unsigned>(tables.size()));
    out.u16(128);
    out.u16(3);
    out.u16(static_cast<unsigned>(tables.size() * 16 - 128));
    uint32_t offset = static_cast<uint32_t>(12 + 16 * tables.size());
    std::string body;
    for (auto& [tag, data] : tables) {
        for (int i = 0; i < 4; ++i) out.u8(static_cast<unsigned char>(tag[i]));
        out.u32(0);
        out.u32(offset);
        out.u32(static_cast<uint32_t>(data.size()));
        data.resize((data.size() + 3) & ~size_t{3}, '\0');
        body += data;
        offset += static_cast<uint32_t>(data.size());
    }
    return out.str() + body;
}

} // namespace testfont
