#pragma once
#include <vector>

#include "engine/ui/UiNode.h"

namespace game {

/// The start-up scene, the first scene of the game: the title art on "bg" (which holds the
/// consent and document dialog templates), the loading bar, and the Splash controller with
/// its popup opener on the main camera.
inline constexpr const char* kStartupScene = "Splash";

/// Builds the start-up scene into the scene being built.
void buildStartupScene();
/// The start-up scene's dialog templates, as its "bg" holds them.
std::vector<engine::UiNode> startupDialogTemplates();

} // namespace game
