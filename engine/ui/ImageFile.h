#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// A picture file from outside the game (a photo the player brings), decoded to RGBA8 after
/// its size has been read from its header and checked, so that a huge or broken file is
/// turned down before any work is spent on it, and with its decoding bounded by that size
/// (see PngDecoder). A large JPEG photo is decoded already scaled down by 1/2, 1/4 or 1/8, to
/// no less than 1024 pixels on its long side, so width and height may be smaller than the
/// file's (see JpegDecoder), and it is turned upright as its Exif orientation says. PNG and
/// JPEG only. Never throws.
class ImageFile {
public:
    /// Smallest and largest sides, and most pixels, accepted.
    static constexpr int kMinSide = 8;
    static constexpr int kMaxSide = 16384;
    static constexpr long long kMaxPixels = 50'000'000;
    /// Largest file read.
    static constexpr std::uintmax_t kMaxFileBytes = 200u << 20;

    int width = 0;
    int height = 0;
    /// width * height pixels, 4 bytes each (red, green, blue, alpha), the top row first.
    std::vector<std::uint8_t> rgba;

    /// Reads and decodes `path`; false with a sentence for the player in `error` (what is
    /// wrong with the file, never a code).
    static bool load(const std::filesystem::path& path, ImageFile& out, std::string& error);
    /// The same for bytes already read; `name` names them in errors.
    static bool decode(const std::vector<std::uint8_t>& bytes, const std::string& name, ImageFile& out,
                       std::string& error);
};

} // namespace engine
