// What the web build's page may call in the game (from its own script, between frames, on the
// main thread). Nothing here exists in the desktop build.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

#include "engine/app/SceneDump.h"
#include "engine/platform/Prefs.h"

extern "C" {

/// The page is being hidden or left: the preferences not yet saved are saved now, before the
/// page writes its files to the browser's storage.
EMSCRIPTEN_KEEPALIVE void gm_page_hidden() { engine::Prefs::save(); }

/// Writes the loaded scenes' objects to `path` in the page's files (as --dump-scene does);
/// 1 when written. For tests that look at what a page shows.
EMSCRIPTEN_KEEPALIVE int gm_dump_scene(const char* path) { return engine::SceneDump::write(path ? path : "") ? 1 : 0; }
}
#endif
