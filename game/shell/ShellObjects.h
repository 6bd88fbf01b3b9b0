#pragma once

namespace game {

/// The persistent single instances every scene relies on: the bridge (DDO), the ad and
/// recording facades, the back-key stack and the sound table, each on a root object of its
/// own name that survives scene loads. The start-up scene makes them; until it exists the
/// app does, before its first scene.
class ShellObjects {
public:
    /// Hands the build's product name, identifier and version to the app facilities.
    static void installIdentity();
    /// installIdentity(), then makes each instance that does not exist yet. Safe to call again.
    static void create();
};

} // namespace game
