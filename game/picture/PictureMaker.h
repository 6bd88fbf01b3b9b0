#pragma once
#include <string>

#include "engine/ui/ImageFile.h"

namespace game {

/// Turns a photo into a picture of the game (assets/pictures format): the photo is cut to at
/// most 3:1, shrunk by area averaging in linear light to the chosen long side, and its colours
/// reduced in Oklab (a perceptual space) by k-means, seeded k-means++ style and refined,
/// after which entries nearly the same colour are merged and the worst-fitted cluster split
/// until the palette holds the asked count, all of it clearly apart. Mostly see-through pixels
/// become background ("white") tiles, and so does a flat backdrop (a region of one even colour
/// reaching in from the border, as behind a product or a logo on white) unless it is kept.
/// Colour 1 is the one with most tiles; the numbers after it go by tile count too, except that
/// a colour close in shade to the number before it waits, so that neighbouring numbers are
/// easy to tell apart on the palette.
class PictureMaker {
public:
    /// The long side's range in tiles, and the colour counts offered.
    static constexpr int kMinSide = 32;
    static constexpr int kMaxSide = 96;
    static constexpr int kMinColours = 12;
    static constexpr int kMaxColours = 24;
    /// Least distance in Oklab between two palette entries (about twice a just-noticeable step).
    static constexpr float kMinDistance = 0.04f;
    /// Most distance in Oklab from the backdrop's colour for a cell to be part of it.
    static constexpr float kBackdropDistance = 0.035f;
    /// Share of the border's cells that must hold the backdrop's colour for it to count as one.
    static constexpr float kBackdropBorderShare = 0.6f;
    /// Least distance in Oklab wanted between the colours of neighbouring numbers.
    static constexpr float kNeighbourDistance = 0.12f;

    /// What a make gives.
    struct Result {
        bool ok = false;
        std::string text; ///< The picture file's text.
        int columns = 0; ///< Its size in tiles.
        int rows = 0;
        int colours = 0; ///< Colours in its palette (the asked count unless the photo has fewer).
        int backdropCells = 0; ///< Cells of a flat backdrop, left as background (0 when kept or none).
        std::string error; ///< Why it failed, for the player.
    };

    /// Makes a picture of `image` with its long side `longSide` tiles (clamped to the range)
    /// and `colours` colours (clamped to the range), titled `title`; `keepBackdrop` paints a
    /// flat backdrop as tiles instead of leaving it empty.
    static Result make(const engine::ImageFile& image, int longSide, int colours, const std::string& title,
                       bool keepBackdrop = false);
};

} // namespace game
