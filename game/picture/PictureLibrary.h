#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/picture/Picture.h"

namespace game {

/// The pictures shipped with the game: 30 free levels ("level1".."level30") and 14 bonus
/// levels ("Vip1".."Vip14"), each a file <name>.txt in assets/pictures/.
class PictureLibrary {
public:
    /// Number of free levels.
    static constexpr int kFreeLevels = 30;
    /// Number of bonus levels.
    static constexpr int kBonusLevels = 14;

    /// One shipped picture.
    struct Entry {
        std::string name; ///< "level7" or "Vip3": the board scene's name.
        bool bonus = false; ///< True for a bonus level.
        int number = 0; ///< The level's number, 1-based within its kind.
        std::filesystem::path path; ///< The picture file.
    };

    /// The pictures folder: "pictures" in the game's assets folder (engine::AssetPaths:
    /// $GEM_MOSAIC_ASSETS, else an "assets" folder beside the program or above it, else the
    /// source tree's).
    static std::filesystem::path picturesDir();
    /// All shipped pictures: the free levels in order, then the bonus levels in order.
    static std::vector<Entry> all();
    /// The picture of a board scene name, compared without regard to case ("Level3",
    /// "level3", "vip2"); empty for any other name.
    static std::optional<Entry> find(std::string_view sceneName);
    /// Loads the picture of a board scene name; an error result for an unknown name.
    static PictureResult load(std::string_view sceneName);
};

} // namespace game
