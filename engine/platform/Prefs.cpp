#include "engine/platform/Prefs.h"

#include "engine/core/Log.h"

#include <SDL_filesystem.h>
#include <SDL_error.h>
#include <SDL_stdinc.h>

#include <cstdlib>

namespace engine {
namespace {

std::unique_ptr<PrefStore>& installed() {
    // The log must outlive the store: the store's destructor saves at exit and may log.
    (void)Log::verbose();
    static std::unique_ptr<PrefStore> store;
    return store;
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
void Prefs::deleteAll() { store().deleteAll(); }
bool Prefs::save() { return store().save(); }

void Prefs::install(std::unique_ptr<PrefStore> store) { installed() = std::move(store); }

PrefStore& Prefs::store() {
    auto& store = installed();
    if (!store) store = std::make_unique<PrefStore>(defaultPath());
    return *store;
}

void Prefs::shutdown() { installed().reset(); }

std::filesystem::path Prefs::defaultPath() {
    if (const char* dir = std::getenv("GEM_MOSAIC_DATA_DIR"); dir && *dir)
        return std::filesystem::path(dir) / "prefs.db";
    if (char* base = SDL_GetPrefPath("Gem Mosaic", "Gem Mosaic")) {
        std::filesystem::path file = std::filesystem::path(base) / "prefs.db";
        SDL_free(base);
        return file;
    }
    Log::error(std::string("Preferences: no folder for the preference file (") + SDL_GetError() +
               "); settings are kept in memory only and will not survive a restart");
    return {};
}

} // namespace engine
