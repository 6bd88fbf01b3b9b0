#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// The orientation a camera writes into a JPEG photo's Exif block (1 to 8: as stored, mirrored,
/// turned half a turn, flipped, transposed, turned a quarter clockwise, transversed, turned a
/// quarter anticlockwise): a phone keeps its pixels as the sensor saw them and says here how
/// to turn them for the picture to stand as it was taken.
class ImageOrientation {
public:
    /// The orientation of a JPEG file's bytes; 1 (as stored) when there is none or it cannot
    /// be read. Reads only the Exif block's first directory, bounded by the file.
    static int read(const std::uint8_t* jpeg, std::size_t size);
    /// Turns RGBA8 pixels (top row first) upright for `orientation`; width and height swap
    /// for 5 to 8. Other values leave them as they are.
    static void apply(int orientation, int& width, int& height, std::vector<std::uint8_t>& rgba);
};

} // namespace engine
