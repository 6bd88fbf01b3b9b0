#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// JPEG files decoded to RGBA8 with libjpeg, bounded in memory whatever size the header
/// declares: the picture is scaled down by 1/2, 1/4 or 1/8 while it is decoded, as far as the
/// long side stays at least `minLongSide` (what a picture made of it needs) and the short side
/// `minShortSide`, the scaled pixels
/// must fit in `maxOutputBytes`, and libjpeg's own working memory (all of a progressive
/// file's coefficients) in `maxWorkBytes`. Rows are decoded one at a time into the result.
/// The Exif orientation is not applied here. Never throws.
class JpegDecoder {
public:
    enum class Status {
        Ok,
        Damaged, ///< the header or the image data cannot be decoded
        NoMemory, ///< even scaled, the picture would not fit in the limits
    };

    struct Limits {
        int minLongSide = 1024;
        int minShortSide = 8;
        std::size_t maxOutputBytes = 64u << 20;
        std::size_t maxWorkBytes = 128u << 20;
    };

    struct Image {
        int declaredWidth = 0; ///< from the header, as soon as it is read, also on failure
        int declaredHeight = 0;
        int width = 0; ///< as decoded (scaled), on Ok
        int height = 0;
        /// width * height pixels, 4 bytes each, the top row first (on Ok).
        std::vector<std::uint8_t> rgba;
        /// libjpeg's own words for a damaged file, for the log (never shown to a player).
        std::string detail;
    };

    /// Reads only the header: the declared size, or false when there is none to read.
    static bool readSize(const std::uint8_t* bytes, std::size_t size, int& width, int& height);
    /// The scale's denominator (1, 2, 4 or 8) for a picture of `width` x `height`.
    static int scaleFor(int width, int height, const Limits& limits);
    static Status decode(const std::uint8_t* bytes, std::size_t size, const Limits& limits, Image& out);
};

} // namespace engine
