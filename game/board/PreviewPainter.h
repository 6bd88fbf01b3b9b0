#pragma once
#include "engine/core/Behaviour.h"

namespace game {

/// For looking at a board half done (screenshots, art checks): paints a share of the numbered
/// tiles, row by row from the near edge, on the first frame, through the palette and the pen
/// tip's own placement as a player would. Added by the app when asked for.
class PreviewPainter : public engine::Behaviour {
    GM_COMPONENT(PreviewPainter)
public:
    explicit PreviewPainter(float share = 0.5f) : share_(share) {}

protected:
    void update() override;

private:
    float share_;
    bool done_ = false;
};

} // namespace game
