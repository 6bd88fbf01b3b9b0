#pragma once
#include "engine/ui/Sprite.h"

namespace game {

/// The HUD's small pictures, painted in code once per process: the charge coin, the video
/// mark of reward buttons and the content-feed icon before and after its first press.
class HudArt {
public:
    /// A gold coin with a gem on its face.
    static engine::SpritePtr coin();
    /// A play mark on a rounded red plate.
    static engine::SpritePtr video();
    /// The content-feed icon: a gift box; and the same box opened, in grey, once claimed.
    static engine::SpritePtr feed();
    static engine::SpritePtr feedDown();
};

} // namespace game
