#pragma once
#include "engine/platform/PrefStore.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// The game's preference store, reached statically. The first use opens defaultPath() unless
/// a store was installed; unsaved changes are saved by shutdown() and at normal process exit.
class Prefs {
public:
    /// The integer under key, or def when absent or of another kind.
    static int getInt(std::string_view key, int def);
    /// The float under key, or def when absent or of another kind.
    static float getFloat(std::string_view key, float def);
    /// The string under key, or def when absent or of another kind.
    static std::string getString(std::string_view key, std::string_view def = {});
    /// Stores an integer under key.
    static void setInt(std::string_view key, int value);
    /// Stores a float under key.
    static void setFloat(std::string_view key, float value);
    /// Stores a string under key.
    static void setString(std::string_view key, std::string_view value);
    /// True when the key holds a value.
    static bool hasKey(std::string_view key);
    /// Removes the key.
    static void deleteKey(std::string_view key);
    /// Removes every key (see PrefStore::deleteAll for `mark`).
    static void deleteAll(std::string mark = {});
    /// Writes all unsaved changes in one transaction; false (changes kept) when that fails.
    static bool save();

    /// Makes store the one in use; the previous store saves and closes. Null reverts to the default file.
    static void install(std::unique_ptr<PrefStore> store);
    /// The store in use, opening the default file on first use.
    static PrefStore& store();
    /// Saves pending changes and closes the store; a later use opens the default file again.
    static void shutdown();
    /// Counts install() and shutdown() calls: what keeps data beside the store (in its file)
    /// opens again when this changes.
    static int generation();

    /// Names the game's folder in the user's data folder (SDL's pref path with no organisation,
    /// e.g. ~/.local/share/<folder>/) and an older pref path (organisation, application) whose
    /// store is moved into it once. Call before the first use of the store.
    static void setFolder(std::string folder, std::string formerOrg = {}, std::string formerApp = {});

    /// The game's data folder, moving nothing: $GEM_MOSAIC_DATA_DIR when set, else the game's
    /// folder in the user's data folder (see setFolder); empty when there is none. What the
    /// program locks at start before anything in it is read or moved.
    static std::filesystem::path dataFolder();

    /// $GEM_MOSAIC_DATA_DIR/prefs.db when set, else prefs.db in the game's folder (see
    /// setFolder), after moving a store left in the former folder there; empty (in memory,
    /// with one error line) when neither can be had.
    static std::filesystem::path defaultPath();

    /// Moves the files of a store in `from` (prefs.db and the files beside it) into `to` when
    /// `to` holds no prefs.db; when both do, `to` wins and `from` is left as it is. Logs what it
    /// did. Returns the folder whose prefs.db is to be used (`from` if the move failed).
    static std::filesystem::path adoptFormerFolder(const std::filesystem::path& from, const std::filesystem::path& to);
};

} // namespace engine
