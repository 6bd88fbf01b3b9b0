#pragma once
#include <string>
#include <string_view>

#include "engine/ui/Sprite.h"

namespace game {

class Picture;

/// Small pictures of the boards for the level select's tiles: the finished picture, each
/// cell a little square of its colour with a fine seam, background cells in the board's
/// paper tones. One texture per picture, drawn on first use and kept for the rest of the
/// run (pictures do not change while the game runs). Main thread only.
class PictureThumbnails {
public:
    /// Texture pixels per cell side (one of them the seam).
    static constexpr int kCellPixels = 4;
    /// The longest side a tile's picture is drawn at: a tile shows it at about 120 pixels, so
    /// a picture of hundreds of cells a side gets fewer pixels per cell (one, without a seam,
    /// at 512 x 512) instead of a 2048-pixel texture drawn in one frame.
    static constexpr int kMaxSide = 512;

    /// Pixels per cell side for `picture`: kCellPixels, or fewer for a picture that would
    /// otherwise be drawn over kMaxSide pixels long.
    static int cellPixels(const Picture& picture);

    /// The finished picture of a board scene name ("level7", "Vip3", any case), drawn once
    /// and shared; null (the picture's error logged once) when it cannot be read.
    static engine::SpritePtr finished(std::string_view sceneName);
    /// Draws the finished picture anew (no cache).
    static engine::SpritePtr draw(const Picture& picture, std::string name);
    /// Forgets the drawn pictures.
    static void clearCache();
    /// Number of pictures drawn and kept.
    static int cachedCount();
};

} // namespace game
