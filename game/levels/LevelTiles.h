#pragma once
#include <string>

#include <glm/vec4.hpp>

#include "engine/ui/UiNode.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

/// The level select's tiles as widget trees: their objects, artwork and wiring (the tile
/// components hold the state logic). A tile is named by its decimal number and sized by the
/// list's grid.
class LevelTiles {
public:
    /// Size of a tile in the 720 x 1280 layout.
    static constexpr float kWidth = 204;
    static constexpr float kHeight = 276;

    /// The mark of a passed level on an open tile's "unlockBg": shown only once the level's
    /// board is finished (TileProgress), never for a level opened by a reward and not played.
    static constexpr const char* kPassedMark = "done";

    /// A free level's tile with its `LevelItem`: "levelItem" (the button) holding "lockBg"
    /// (a dimmed silhouette and a padlock), "unlockBg" (the picture and the mark of a passed
    /// level), "selectBg" (the picture, highlighted) and the label "levelName".
    static engine::UiNode levelTile(int number);
    /// A bonus level's tile with its `VipItem`: "levelItem" (the button) holding the picture,
    /// the number and "ad_video_icon" (a veil and a video icon, shown while the level is locked).
    static engine::UiNode vipTile(int number);
    /// What every tile is built on: the white, shaded, clickable card "levelItem".
    static engine::UiNode card();
    /// The dark badge at the foot of a tile and its label "levelName" showing `text`.
    static engine::UiNode nameBadge();
    static engine::UiNode nameLabel(const std::string& text, glm::vec4 colour);
    /// Builds levelTile(number) under `parent`.
    static engine::GameObject* makeLevelTile(engine::Transform* parent, int number);
};

} // namespace game
