#pragma once
#include <string_view>

#include "engine/ui/Sprite.h"
#include "engine/ui/UiNode.h"

namespace game {

/// The artwork of the title screens (start-up and main menu): a soft candy background, the
/// product name drawn large, and board pictures shown as finished diamond paintings.
class TitleArt {
public:
    /// Texture pixels per gem.
    static constexpr int kGemPixels = 12;

    /// A board picture ("level7", "Vip10") as a finished diamond painting: every colour tile a
    /// round, lit gem on the canvas, background tiles the canvas. Drawn once per run and
    /// shared; null (the picture's error logged once) when it cannot be read.
    static engine::SpritePtr gemPicture(std::string_view sceneName);

    /// The full-screen background named `name` (presses pass through it).
    static engine::UiNode background(const char* name);
    /// The product name large with the subtitle under it, centred `y` below the top.
    static engine::UiNode title(float y);
    /// A framed picture card of `sceneName`, `width` wide, tilted by neither; its frame
    /// carries a gem badge.
    static engine::UiNode pictureCard(const char* name, std::string_view sceneName, glm::vec2 anchor,
                                      glm::vec2 position, float width);
};

} // namespace game
