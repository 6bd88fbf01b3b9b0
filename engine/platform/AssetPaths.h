#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Where the game's data files live: $GEM_MOSAIC_ASSETS when set, else the installed folder
/// ../share/<program file name> beside the program's bin folder, else (unless installedOnly())
/// an "assets" folder next to the program or one of its parents, else the source tree's assets
/// folder.
class AssetPaths {
public:
    /// The installed program's search: $GEM_MOSAIC_ASSETS or the installed folder, never a
    /// stray "assets" folder or the source tree it was built from. Call before root().
    static void installedOnly();
    /// What readFile() found.
    enum class FileStatus { Ok, Missing, NotAFile, TooLarge, Unreadable };

    /// Largest file readFile() reads unless told otherwise.
    static constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;

    /// The assets folder (found once per process).
    static const std::filesystem::path& root();
    /// A file under the assets folder from a relative path such as "i18n/en.json". Paths that
    /// are absolute or climb out with ".." are refused (empty result). A program run from its
    /// build tree over the source tree's assets also finds the files its build made (the
    /// generated folder, looked at first).
    static std::filesystem::path resolve(std::string_view relative);
    /// The files (names only, sorted) in folder `relative` of the assets, the generated folder's
    /// included; empty when there is no such folder.
    static std::vector<std::string> list(std::string_view relative);
    /// True when root() is a folder holding the game's data (its Image, i18n and pictures
    /// folders); otherwise false with `error` saying, in one line, what is missing and where.
    static bool checkRoot(std::string& error);

    /// Reads the whole of a regular file into `out`. A directory, FIFO, socket or device is
    /// refused without waiting on it, as is a file larger than `maxBytes`; `error` then says
    /// why ("not found", "is a directory", ...). Never throws.
    static FileStatus readFile(const std::filesystem::path& file, std::string& out, std::string& error,
                               std::uintmax_t maxBytes = kMaxFileBytes);
};

} // namespace engine
