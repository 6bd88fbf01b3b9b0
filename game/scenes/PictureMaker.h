#pragma once
#include <string>

#include "engine/ui/ImageFile.h"

namespace game {

/// Turns a photo into a picture of the game (assets/pictures format): the photo is cut to at
/// most 3:1, shrunk by area averaging in linear light to the chosen long side, and its colours
/// reduced in Oklab (a perceptual space) by k-means, seeded k-means++ style and refined,
/// after which entries nearly the same colour are merged and the worst-fitted cluster split
/// until the palette holds the asked count, all of it clearly apart. Mostly see-through pixels
/// become background ("white") tiles. Colour 1 is the one with most tiles.
class PictureMaker {
public:
    /// The long side's range in tiles, and the colour counts offered.
    static constexpr int kMinSide = 32;
    static constexpr int kMaxSide = 96;
    static constexpr int kMinColours = 12;
    static constexpr int kMaxColours = 24;
    /// Least distance in Oklab between two palette entries (about twice a just-noticeable step).
    static constexpr float kMinDistance = 0.04f;

    /// What a make gives.
    struct Result {
        bool ok = false;
        std::string text;   ///< The picture file's text.
        int columns = 0;    ///< Its size in tiles.
        int rows = 0;
        int colours = 0;    ///< Colours in its palette (the asked count unless the photo has fewer).
        std::string error;  ///< Why it failed, for the player.
    };

    /// Makes a picture of `image` with its long side `longSide` tiles (clamped to the range)
    /// and `colours` colours (clamped to the range), titled `title`.
    static Result make(const engine::ImageFile& image, int longSide, int colours, const std::string& title);
};

} // namespace game
