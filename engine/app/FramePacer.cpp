#include "engine/app/FramePacer.h"

#include <algorithm>

namespace engine {

void FramePacer::afterFrame(const Frame& f) {
    moving_ = f.input || f.changed || f.particles || f.loading || f.nextWake <= 0;
    if (moving_) lastMoving_ = f.now;
    const double still = f.now - lastMoving_;
    holdsScreenSaver_ = still < kScreenSaverHold;
    const float before = shimmer_;
    shimmer_ = static_cast<float>(std::clamp(1.0 - (still - kShimmerHold) / kShimmerFade, 0.0, 1.0));
    // The shimmer fades frame by frame, and the frame that turns it off is drawn too.
    const bool fading = f.gems && (shimmer_ > 0 || before > 0);
    if (moving_ || fading) {
        sleep_ = f.hidden ? kHiddenStep : 0;
        return;
    }
    sleep_ = std::min(f.nextWake, kLongestSleep);
}

} // namespace engine
