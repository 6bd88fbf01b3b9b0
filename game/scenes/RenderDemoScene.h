#pragma once

namespace game {

/// Name of the renderer's demo scene: a small board of lit tiles, gems set into most of
/// them, sparkles, a pen that follows drags, and a strip of UI on top.
inline constexpr const char* kRenderDemoScene = "RenderDemo";

/// Builds the demo scene into the active scene.
void buildRenderDemoScene();


} // namespace game
