#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Where the game's data files live: $GEM_MOSAIC_ASSETS when set, else the installed folder
/// ../share/<program file name> beside the program's bin folder, else an "assets" folder next
/// to the program or one of its parents, else the source tree's assets folder.
class AssetPaths {
public:
    /// The assets folder (found once per process).
    static const std::filesystem::path& root();
    /// A file under the assets folder from a relative path such as "i18n/en.json". Paths that
    /// are absolute or climb out with ".." are refused (empty result).
    static std::filesystem::path resolve(std::string_view relative);
};

} // namespace engine
