/*
 * Gives the program one shared preference store and works out where its file lives. The accessors
 * go through store(), which builds the store on first use from defaultPath(); that in turn may
 * move a save over from a former folder. The folder names are read only at that moment, so
 * setFolder() has to run before the first access. install() and shutdown() swap or drop the store
 * and raise the generation count.
 */
#include "engine/platform/Prefs.h"

#include "engine/core/Log.h"

#include <SDL_filesystem.h>
#include <SDL_error.h>
#include <SDL_stdinc.h>

#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// An empty name means memory only, unless the environment names a folder; an empty formerApp turns
// off the move from a former folder.
struct Folder {
    std::string name;
    std::string formerOrg;
    std::string formerApp;
};

Folder& folder() {
    static Folder f;
    return f;
}

// Looks at the entry itself without following links, so a dangling link at a destination still
// counts as present and blocks the move.
bool existsQuietly(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

std::unique_ptr<PrefStore>& installed() {
    // The log must outlive the store: the store's destructor saves at exit and may log.
    (void)Log::verbose();
    static std::unique_ptr<PrefStore> store;
    return store;
}

// Raised by install() and shutdown(), but not when store() creates a store on demand.
int& generationCount() {
    static int count = 0;
    return count;
}

} // namespace

int Prefs::getInt(std::string_view key, int def) { return store().getInt(key, def); }
float Prefs::getFloat(std::string_view key, float def) { return store().getFloat(key, def); }
std::string Prefs::getString(std::string_view key, std::string_view def) { return store().getString(key, def); }
void Prefs::setInt(std::string_view key, int value) { store().setInt(key, value); }
void Prefs::setFloat(std::string_view key, float value) { store().setFloat(key, value); }
void Prefs::setString(std::string_view key, std::string_view value) { store().setString(key, value); }
bool Prefs::hasKey(std::string_view key) { return store().hasKey(key); }
void Prefs::deleteKey(std::string_view key) { store().deleteKey(key); }
void Prefs::deleteAll(std::string mark) { store().deleteAll(std::move(mark)); }
bool Prefs::save() { return store().save(); }

// The outgoing store saves its unsaved changes as it is destroyed, after the new one has already
// been constructed. Passing null leaves the slot empty, so the next access builds the default
// store.
void Prefs::install(std::unique_ptr<PrefStore> store) {
    installed() = std::move(store);
    ++generationCount();
}

int Prefs::generation() { return generationCount(); }

// The reference is good only until the next install() or shutdown().
PrefStore& Prefs::store() {
    auto& store = installed();
    if (!store) store = std::make_unique<PrefStore>(defaultPath());
    return *store;
}

// Any access after this opens a new store at the default path.
void Prefs::shutdown() {
    installed().reset();
    ++generationCount();
}

void Prefs::setFolder(std::string name, std::string formerOrg, std::string formerApp) {
    folder() = Folder{std::move(name), std::move(formerOrg), std::move(formerApp)};
}

// Returns an empty path when there is no folder to use. The environment override wins even when no
// name was set.
std::filesystem::path Prefs::dataFolder() {
    if (const char* dir = std::getenv("GEM_MOSAIC_DATA_DIR"); dir && *dir) return fs::path(dir);
    const Folder& f = folder();
    if (f.name.empty()) return {};
    // An empty XDG_DATA_HOME means "not set" (the XDG rule); SDL would read it as the root folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && !*xdg) unsetenv("XDG_DATA_HOME");
    // No organisation: one folder level, e.g. ~/.local/share/<name>/.
    char* base = SDL_GetPrefPath("", f.name.c_str());
    if (!base) return {};
    fs::path dir(base);
    SDL_free(base);
    // SDL ends the path with a separator. Without this step, parent_path() of "share/name/" would
    // give "share/name" instead of "share".
    if (!dir.has_filename()) dir = dir.parent_path();
    return dir;
}

std::filesystem::path Prefs::defaultPath() {
    if (const char* dir = std::getenv("GEM_MOSAIC_DATA_DIR"); dir && *dir) return fs::path(dir) / "prefs.db";
    const Folder& f = folder();
    if (f.name.empty()) {
        Log::error(
            "Preferences: the program named no folder for the preference file; settings are kept in "
            "memory only and will not survive a restart");
        return {};
    }
    // The name is known to be set here, so an empty result means SDL failed and SDL_GetError() has
    // the reason.
    fs::path dir = dataFolder();
    if (dir.empty()) {
        Log::error(std::string("Preferences: no folder for the preference file (") + SDL_GetError() +
                   "); settings are kept in memory only and will not survive a restart");
        return {};
    }
    if (!f.formerApp.empty()) {
        // SDL puts an organisation's folders beside the folders without one.
        fs::path former = dir.parent_path();
        if (!f.formerOrg.empty()) former /= f.formerOrg;
        former /= f.formerApp;
        // With no former organisation and formerApp equal to the current name, both paths are the
        // same and there is nothing to move.
        if (former != dir) {
            dir = adoptFormerFolder(former, dir);
            std::error_code ec;
            if (!f.formerOrg.empty()) fs::remove(former.parent_path(), ec); // only when empty
        }
    }
    return dir / "prefs.db";
}

// Returns the folder to use: `to` when there is nothing to move, when both hold a save or after a
// full move; `from` when the move cannot be done.
std::filesystem::path Prefs::adoptFormerFolder(const std::filesystem::path& from, const std::filesystem::path& to) {
    const fs::path oldFile = from / "prefs.db";
    const fs::path newFile = to / "prefs.db";
    if (!existsQuietly(oldFile)) return to;
    if (existsQuietly(newFile)) {
        Log::warning("Preferences: using " + newFile.string() + "; an older save at " + oldFile.string() +
                     " is left as it was");
        return to;
    }
    // Everything in the old folder goes (the store's log and set-aside damaged copies too);
    // the store itself goes last, so that it never arrives without its log.
    std::error_code ec;
    std::vector<fs::path> names;
    // Names are collected before anything is renamed, so the folder does not change while it is
    // being listed.
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() != "prefs.db") names.push_back(it->path().filename());
    if (ec) {
        Log::warning("Preferences: cannot list " + from.string() + " (" + ec.message() + "); using the save there");
        return from;
    }
    names.push_back("prefs.db");
    for (const fs::path& name : names) {
        // Checked for every name before the first move, because a rename can silently replace an
        // existing file.
        if (existsQuietly(to / name)) {
            Log::warning("Preferences: cannot move the save in " + from.string() + " to " + to.string() + " (" +
                         name.string() + " is in both); using the save where it is");
            return from;
        }
    }
    fs::create_directories(to, ec);
    std::vector<fs::path> moved;
    for (const fs::path& name : names) {
        fs::rename(from / name, to / name, ec);
        if (ec) {
            // Copied first, since the renames that undo the move overwrite ec. The store goes
            // last, so it is still in `from` whenever this branch runs.
            const std::string why = ec.message();
            for (const fs::path& back : moved) fs::rename(to / back, from / back, ec);
            Log::warning("Preferences: cannot move " + (from / name).string() + " to " + to.string() + " (" + why +
                         "); using the save where it is");
            return from;
        }
        moved.push_back(name);
    }
    fs::remove(from, ec); // only when empty
    Log::warning("Preferences: moved the save from " + from.string() + " to " + to.string());
    return to;
}

} // namespace engine
