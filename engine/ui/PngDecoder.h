#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// PNG files decoded to RGBA8 with libpng, bounded by the size their header declares: the
/// image data is inflated row by row into a buffer of exactly width x height pixels, so a
/// file whose compressed data inflates to far more than its rows (a decompression bomb) costs
/// no more than an honest one, and the text, colour-profile and other side chunks, which the
/// game never uses, are skipped without being inflated at all. The size is checked against
/// the caller's limits before a single row is decoded. Never throws.
class PngDecoder {
public:
    enum class Status {
        Ok,
        NotPng, ///< no PNG signature
        TooLarge, ///< the declared size is over the limits (width and height say it)
        Damaged, ///< the header or the image data cannot be decoded
        CutShort, ///< the file ends before the picture does
        NoMemory, ///< the pixels did not fit in memory
    };

    struct Limits {
        int maxSide = 16384;
        long long maxPixels = 50'000'000;
    };

    struct Image {
        int width = 0; ///< set from the header as soon as it is read, also on failure
        int height = 0;
        /// width * height pixels, 4 bytes each, the top row first (on Ok).
        std::vector<std::uint8_t> rgba;
        /// libpng's own words for a damaged file, for the log (never shown to a player).
        std::string detail;
    };

    static bool hasSignature(const std::uint8_t* bytes, std::size_t size);
    static Status decode(const std::uint8_t* bytes, std::size_t size, const Limits& limits, Image& out);
};

} // namespace engine
