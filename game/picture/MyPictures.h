#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneBuild.h"

namespace engine {
class ImageFile;
class Scene;
} // namespace engine

namespace game {

class Picture;

/// The player's own pictures, made from their photos: ordinary picture files "Mine<N>.txt"
/// in the "pictures" folder beside the preference file (the data folder), each a board scene
/// "Mine<N>" that is played, kept and resumed like a shipped one. Numbers are never reused,
/// so a new picture never replaces an earlier one.
class MyPictures {
public:
    /// The scene names' prefix.
    static constexpr const char* kPrefix = "Mine";
    /// Long side (tiles) and colours a player picks from.
    static constexpr int kSizes[] = {32, 48, 64, 96};
    static constexpr int kColourCounts[] = {12, 16, 20, 24};

    /// One picture of the player's.
    struct Entry {
        std::string name; ///< "Mine3": its board scene.
        int number = 0; ///< 3.
        std::filesystem::path path; ///< Its file.
    };

    /// The folder, or empty when the preferences live in memory only (nothing can be kept).
    static std::filesystem::path folder();
    /// Every picture in the folder, by number.
    static std::vector<Entry> all();

    /// What an import gives.
    struct Imported {
        bool ok = false;
        std::string scene; ///< The new board scene's name.
        std::string message; ///< For the player: where it went, or what was wrong.
    };
    /// Makes a picture of the image file `image` (PNG or JPEG) with long side `longSide` and
    /// `colours` colours, saves it as the next "Mine<N>.txt" and registers its board scene.
    /// A bad file or a failed save changes nothing.
    static Imported importFile(const std::filesystem::path& image, int longSide, int colours);
    /// The same for an image already read; `title` names the picture (the file's name);
    /// `keepBackdrop` paints a flat backdrop as tiles (PictureMaker).
    static Imported importImage(const engine::ImageFile& image, const std::string& title, int longSide, int colours,
                                bool keepBackdrop = false);
    /// Registers the board scene of every picture in the folder (bad files are logged and left out).
    static void registerAll();
    /// What builds a board scene from a picture; the scene table hands it in before any
    /// picture is registered (without one, a picture is saved but gets no scene, with an error).
    using BoardBuilder = std::function<engine::SceneBuild(engine::Scene&, std::shared_ptr<const Picture>)>;
    static void setBoardBuilder(BoardBuilder builder);
};

} // namespace game
