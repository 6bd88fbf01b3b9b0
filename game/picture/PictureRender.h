#pragma once
#include <cstdint>
#include <vector>

namespace game {

class Picture;

/// Draws a finished picture on the CPU as a clean image to keep: every numbered cell a small
/// faceted round gem of its palette colour on a tile, background cells plain.
class PictureRender {
public:
    /// Fewest and most pixels of one cell's side when the size is chosen for the picture.
    static constexpr int kMinCell = 20;
    static constexpr int kMaxCell = 80;
    /// The long side a chosen cell size aims at (small pictures get big gems).
    static constexpr int kTargetSide = 1024;
    /// Largest image side drawn; big boards get smaller cells to stay under it.
    static constexpr int kMaxSide = 8192;

    /// An RGBA image, rows top first.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };

    /// The cell size used for `picture` when `cellPx` is asked, 0 choosing one for a long side
    /// near kTargetSide (at least 4, the image side at most kMaxSide either way).
    static int cellSize(const Picture& picture, int cellPx = 0);
    /// Renders the whole picture, every numbered cell holding its gem.
    static Image render(const Picture& picture, int cellPx = 0);
    /// Encodes an image as PNG bytes (empty on failure).
    static std::vector<std::uint8_t> encodePng(const Image& image);
};

} // namespace game
