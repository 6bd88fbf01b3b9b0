/*
 * Writes the active scene's name, minus one word, into a label once at start.
 */
#include "game/board/levelnum.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace game {

std::string levelnum::withoutWord(std::string name, std::string_view word) {
    // An empty word is found at every position and erasing it removes nothing, so the loop below
    // would never end.
    if (word.empty()) return name;
    for (size_t at = name.find(word); at != std::string::npos; at = name.find(word, at)) name.erase(at, word.size());
    return name;
}

void levelnum::start() {
    if (!levelnumbertext) levelnumbertext = gameObject()->getComponent<engine::Text>();
    if (levelnumbertext) levelnumbertext->setText(withoutWord(engine::SceneManager::activeScene().name(), "level"));
}

} // namespace game
