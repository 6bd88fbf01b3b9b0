#pragma once
#include <vector>

#include "engine/core/SceneBuild.h"
#include "engine/ui/UiNode.h"

namespace game {

/// The main menu "Home": the title art, play and settings, the navigation bar (about,
/// privacy policy, user agreement, feedback, quit), the version line that opens the about
/// page, and the dialog templates; the Home controller with the quit dialog's opener on the
/// main camera.
inline constexpr const char* kHomeScene = "Home";

/// Builds the main menu into the scene being built, in slices: the pictures of its art are
/// drawn one a slice (the first time), then the screen.
engine::SceneBuild buildHomeScene();
/// The main menu's dialog templates, as the scene holds them under "dialogs".
std::vector<engine::UiNode> homeDialogTemplates();

} // namespace game
