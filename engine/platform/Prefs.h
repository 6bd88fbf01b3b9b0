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
    /// Removes every key.
    static void deleteAll();
    /// Writes all unsaved changes in one transaction; false (changes kept) when that fails.
    static bool save();

    /// Makes store the one in use; the previous store saves and closes. Null reverts to the default file.
    static void install(std::unique_ptr<PrefStore> store);
    /// The store in use, opening the default file on first use.
    static PrefStore& store();
    /// Saves pending changes and closes the store; a later use opens the default file again.
    static void shutdown();

    /// $GEM_MOSAIC_DATA_DIR/prefs.db when set, else prefs.db in SDL's pref path for the game;
    /// empty (in memory, with one error line) when neither can be had.
    static std::filesystem::path defaultPath();
};

} // namespace engine
