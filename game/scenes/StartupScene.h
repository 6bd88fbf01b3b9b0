#pragma once

namespace game {

/// The start-up scene, the first scene of the game: the title art on "bg" (which holds the
/// consent and document dialog templates), the loading bar, and the Splash controller with
/// its popup opener on the main camera.
inline constexpr const char* kStartupScene = "Splash";

/// Builds the start-up scene into the scene being built.
void buildStartupScene();

} // namespace game
