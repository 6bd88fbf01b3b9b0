/*
 * Finds the orientation number in a JPEG's bytes and rearranges decoded pixels to suit it. read
 * walks the marker segments up to the image data and passes each APP1 block to orientationInExif,
 * which reads the numbers through Tiff with bounds checks. An absent, cut or malformed value comes
 * out as 1, for which apply does nothing.
 */
#include "engine/ui/ImageOrientation.h"

#include <cstring>
#include <utility>

namespace engine {

namespace {

/// Reads the TIFF structure inside an Exif block, in the byte order it names.
struct Tiff {
    // Borrowed from the caller and pointing at the byte-order mark, because TIFF offsets count
    // from there.
    const std::uint8_t* data;
    std::size_t size;
    bool bigEndian;

    bool u16(std::size_t at, unsigned& v) const {
        // Testing at > size first keeps the subtraction from wrapping, and offsets come from the
        // file, so they can be huge.
        if (at > size || size - at < 2) return false;
        v = bigEndian ? (data[at] << 8 | data[at + 1]) : (data[at + 1] << 8 | data[at]);
        return true;
    }
    bool u32(std::size_t at, std::uint32_t& v) const {
        unsigned hi = 0, lo = 0;
        // Big-endian data holds the high half first, little-endian the low half. v stays untouched
        // if either read fails.
        if (!u16(at, bigEndian ? hi : lo) || !u16(at + 2, bigEndian ? lo : hi)) return false;
        v = static_cast<std::uint32_t>(hi) << 16 | lo;
        return true;
    }
};

int orientationInExif(const std::uint8_t* block, std::size_t size) {
    // 14 is the 6-byte Exif prefix plus the 8-byte TIFF header, so the two byte-order letters can
    // be read without another check.
    if (size < 14 || std::memcmp(block, "Exif\0\0", 6) != 0) return 1;
    Tiff t{block + 6, size - 6, false};
    if (t.data[0] == 'M' && t.data[1] == 'M') t.bigEndian = true;
    else if (t.data[0] != 'I' || t.data[1] != 'I') return 1;
    unsigned magic = 0;
    std::uint32_t ifd = 0;
    unsigned entries = 0;
    if (!t.u16(2, magic) || magic != 42 || !t.u32(4, ifd) || !t.u16(ifd, entries)) return 1;
    for (unsigned i = 0; i < entries; ++i) {
        // Entries are 12 bytes each and follow a 2-byte count: with the directory at 8, entry 2
        // starts at 8 + 2 + 24 = 34.
        const std::size_t at = static_cast<std::size_t>(ifd) + 2 + 12 * static_cast<std::size_t>(i);
        unsigned tag = 0, type = 0, value = 0;
        // A false entry count ends here, at the first read past the block.
        if (!t.u16(at, tag)) return 1;
        if (tag != 0x0112) continue;
        // A SHORT held in the entry itself.
        if (!t.u16(at + 2, type) || type != 3 || !t.u16(at + 8, value)) return 1;
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

} // namespace

int ImageOrientation::read(const std::uint8_t* jpeg, std::size_t size) {
    if (!jpeg || size < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return 1;
    // The segments before the image data: a marker, then a length that counts itself.
    std::size_t at = 2;
    while (at + 4 <= size && jpeg[at] == 0xFF) {
        const std::uint8_t marker = jpeg[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break; // the image data, or the end
        const std::size_t length = static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
        // A length below 2 would make length - 2 wrap around in the call below.
        if (length < 2 || at + 2 + length > size) break;
        if (marker == 0xE1) {
            const int o = orientationInExif(jpeg + at + 4, length - 2);
            // APP1 segments can hold other data than Exif, so a result of 1 lets the search go on.
            if (o != 1) return o;
        }
        at += 2 + length;
    }
    return 1;
}

void ImageOrientation::apply(int orientation, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    if (orientation < 2 || orientation > 8 || width <= 0 || height <= 0) return;
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    // A buffer too small for the stated size is left alone, as the copy below would read past its
    // end.
    if (rgba.size() < w * h * 4) return;
    const bool swaps = orientation >= 5;
    const std::size_t outW = swaps ? h : w, outH = swaps ? w : h;
    // A second buffer is needed, since writing in place would overwrite pixels still to be read.
    std::vector<std::uint8_t> turned(outW * outH * 4);
    for (std::size_t y = 0; y < outH; ++y) {
        for (std::size_t x = 0; x < outW; ++x) {
            // Works backwards from each output pixel to its source. For orientation 6 and a 4 by 3
            // picture the output is 3 by 4, and output (0, 0) takes source (0, 2): the bottom-left
            // corner moves to the top left, a clockwise quarter turn.
            std::size_t sx = x, sy = y;
            switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3:
                    sx = w - 1 - x;
                    sy = h - 1 - y;
                    break;
                case 4: sy = h - 1 - y; break;
                case 5:
                    sx = y;
                    sy = x;
                    break;
                case 6:
                    sx = y;
                    sy = h - 1 - x;
                    break;
                case 7:
                    sx = w - 1 - y;
                    sy = h - 1 - x;
                    break;
                case 8:
                    sx = w - 1 - y;
                    sy = x;
                    break;
                default: break;
            }
            std::memcpy(&turned[(y * outW + x) * 4], &rgba[(sy * w + sx) * 4], 4);
        }
    }
    rgba = std::move(turned);
    width = static_cast<int>(outW);
    height = static_cast<int>(outH);
}

} // namespace engine
