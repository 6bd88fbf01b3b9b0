// What the web build's page may call in the game (from its own script, between frames, on the
// main thread), and the page's text input. Nothing here exists in the desktop build.
#ifdef __EMSCRIPTEN__
#include "engine/app/PageHooks.h"

#include <SDL2/SDL.h>
#include <emscripten.h>

#include <cstring>
#include <string>

#include "engine/app/SceneDump.h"
#include "engine/platform/Prefs.h"

namespace engine {

namespace {

// The page's input over the focused field: transparent (the game draws the field), its keys
// kept from SDL's own handlers on the window (they would type everything twice).
// clang-format off
EM_JS(void, pageShowTextField, (int x, int y, int width, int height), {
    let input = globalThis.gemMosaicTextField;
    if (!input) {
        input = document.createElement("input");
        input.type = "text";
        input.autocomplete = "off";
        input.setAttribute("autocapitalize", "off");
        input.setAttribute("aria-label", "text");
        input.style.cssText = "position:fixed;border:0;padding:0;margin:0;outline:none;background:transparent;" +
                              "color:transparent;caret-color:transparent;font-size:16px;z-index:2";
        const keys = {Backspace: 8, Tab: 9, Enter: 13, Escape: 27, Delete: 127, ArrowRight: 1073741903,
                      ArrowLeft: 1073741904, Home: 1073741898, End: 1073741901};
        const send = () => {
            if (input.value) Module.ccall("gm_page_text", null, ["string"], [input.value]);
            input.value = "";
        };
        for (const type of ["keydown", "keyup", "keypress"]) input.addEventListener(type, e => e.stopPropagation());
        input.addEventListener("keydown", e => {
            const key = keys[e.key];
            if (key === undefined || e.isComposing) return;
            e.preventDefault();
            Module.ccall("gm_page_key", null, ["number"], [key]);
        });
        input.addEventListener("input", e => {
            if (!e.isComposing) send();
        });
        input.addEventListener("compositionend", send);
        document.body.appendChild(input);
        globalThis.gemMosaicTextField = input;
    }
    input.style.left = x + "px";
    input.style.top = y + "px";
    input.style.width = width + "px";
    input.style.height = height + "px";
    input.style.display = "block";
    input.focus({preventScroll: true});
});
// clang-format on

// clang-format off
EM_JS(void, pageHideTextField, (), {
    const input = globalThis.gemMosaicTextField;
    if (!input) return;
    input.blur();
    input.value = "";
    input.style.display = "none";
});
// clang-format on

} // namespace

void pageTextField(bool on, int x, int y, int width, int height) {
    if (on) pageShowTextField(x, y, width, height);
    else pageHideTextField();
}

} // namespace engine

extern "C" {

/// The page is being hidden or left: the preferences not yet saved are saved now, before the
/// page writes its files to the browser's storage.
EMSCRIPTEN_KEEPALIVE void gm_page_hidden() { engine::Prefs::save(); }

/// Writes the loaded scenes' objects to `path` in the page's files (as --dump-scene does);
/// 1 when written. For tests that look at what a page shows.
EMSCRIPTEN_KEEPALIVE int gm_dump_scene(const char* path) { return engine::SceneDump::write(path ? path : "") ? 1 : 0; }

/// Text typed into the page's input: to the game as SDL's text events (each holds at most 31
/// bytes, cut between characters).
EMSCRIPTEN_KEEPALIVE void gm_page_text(const char* utf8) {
    std::string text = utf8 ? utf8 : "";
    while (!text.empty()) {
        size_t n = std::min<size_t>(text.size(), SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        while (n < text.size() && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.timestamp = SDL_GetTicks();
        std::memcpy(e.text.text, text.data(), n);
        SDL_PushEvent(&e);
        text.erase(0, n);
    }
}

/// A key pressed in the page's input that edits rather than types (Backspace, the arrows,
/// Enter...): to the game as SDL's key down and up.
EMSCRIPTEN_KEEPALIVE void gm_page_key(int keycode) {
    SDL_Event e{};
    e.key.keysym.sym = static_cast<SDL_Keycode>(keycode);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(keycode));
    e.key.timestamp = SDL_GetTicks();
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}
}
#endif
