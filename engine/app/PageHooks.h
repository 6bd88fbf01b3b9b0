#pragma once
// The web build's page, as the program shell uses it (PageHooks.cpp). Web build only.
#ifdef __EMSCRIPTEN__

namespace engine {

/// A text field has the focus at (x, y, width, height) in window pixels from the top-left:
/// the page lays an input of its own over it, so that a phone shows its keyboard and its
/// input method; what is typed there comes to the game as SDL's text and key events. With
/// `on` false the page's input goes away.
void pageTextField(bool on, int x, int y, int width, int height);

} // namespace engine

#endif
