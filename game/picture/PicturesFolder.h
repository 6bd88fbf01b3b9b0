#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/StorageProblem.h"

namespace game {

/// Where kept pictures go: the user's pictures folder ($XDG_PICTURES_DIR, else the one named in
/// ~/.config/user-dirs.dirs, else ~/Pictures), or the game's data folder when none of these
/// exists. Files are created new, never over an earlier one.
class PicturesFolder {
public:
    /// The folder to save into (the data folder is created when needed).
    static std::filesystem::path choose();
    /// The game's data folder: $GEM_MOSAIC_DATA_DIR, else the folder of the preferences file.
    static std::filesystem::path dataFolder();
    /// A file name made safe from a picture title: "Gem Mosaic - <title>".
    static std::string baseName(const std::string& title);
    /// Writes `bytes` to "<folder>/<base>.png", else "<base> (2).png", "<base> (3).png" … the
    /// first name not taken, never replacing a file: written whole and synced under a hidden
    /// name, then linked into place. Returns the path, or empty with `error` (and `problem`) set.
    static std::filesystem::path writeNew(const std::filesystem::path& folder, const std::string& base,
                                          const std::vector<std::uint8_t>& bytes, std::string& error,
                                          engine::StorageProblem* problem = nullptr);
};

} // namespace game
