#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

/// The board ("colors"): names every tile after its material, counts the open tiles of each
/// colour number in the first tile group, builds the palette, and hands the counts to the pen
/// tip. Its start must run after the pen tip's (the pen tip supplies the number of colours).
class namer : public engine::Behaviour {
    GM_COMPONENT(namer)
public:
    /// Open tiles per colour number (entry k - 1 for number k); the pen tip holds the same list.
    std::shared_ptr<std::vector<int>> boardcounts = std::make_shared<std::vector<int>>();
    /// Tiles found for the number being scanned; 0 between numbers.
    int count = 0;
    /// The number being scanned: 1 at the start of set-up, N + 1 at its end.
    int presentnumber = 1;
    /// The number of colour numbers N (written by the pen tip's start).
    int largenumber = 0;
    /// The palette container, "container".
    engine::Ref<engine::GameObject> container;
    /// The palette button template (scene data).
    engine::Ref<engine::GameObject> button;

    /// Builds one palette button per colour number and fills boardcounts.
    void feeder();

protected:
    void start() override;
};

} // namespace game
