/*
 * Process-wide orientation state: the setter just stores what the getter returns, starting at
 * portrait with both portrait directions open to autorotation.
 */
#include "engine/platform/Screen.h"

namespace engine {

namespace {
ScreenOrientation current = ScreenOrientation::Portrait;
}

bool Screen::autorotateToPortrait = true;
bool Screen::autorotateToPortraitUpsideDown = true;
bool Screen::autorotateToLandscapeLeft = false;
bool Screen::autorotateToLandscapeRight = false;

ScreenOrientation Screen::orientation() { return current; }
void Screen::setOrientation(ScreenOrientation o) { current = o; }

} // namespace engine
