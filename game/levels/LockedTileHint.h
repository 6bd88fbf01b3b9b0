#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiPart.h"

namespace game {

class LevelItem;

/// Answers a press on a locked free tile, which opens nothing: the tile gives a short shake and
/// a one-line tip at the bottom of the screen says which level opens it ("Finish level N to
/// open it"). Sits on the tile's object beside its LevelItem; an open tile's button takes the
/// press before it.
class LockedTileHint final : public engine::Behaviour, public engine::UiPart, public engine::PointerHandler {
    GM_COMPONENT(LockedTileHint)
public:
    /// Seconds of the shake and of the tip.
    static constexpr float kShakeSeconds = 0.4f;
    static constexpr float kTipSeconds = 2.2f;
    /// The tip's object name under "Canvas".
    static constexpr const char* kTipName = "lockedTip";

    /// Shakes the tile and shows the tip (what a press on the locked tile does).
    void answer();
    /// Seconds left of the shake (0 when still).
    float shaking() const { return shake_; }

    engine::Component& handlerComponent() override { return *this; }
    engine::PointerHandler* asPointerHandler() override { return this; }
    bool acceptsPress() const override;
    void onPointerClick(const engine::PointerEvent&) override { answer(); }

protected:
    void update() override;

private:
    LevelItem* item() const;
    void showTip(int level);

    float shake_ = 0;
    float tipLeft_ = 0;
    engine::Ref<engine::GameObject> tip_;
};

} // namespace game
