#pragma once

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

/// The screen's orientation and which orientations automatic rotation may turn to. A
/// desktop window keeps its shape; phones' back ends apply these.
class Screen {
public:
    static ScreenOrientation orientation();
    static void setOrientation(ScreenOrientation o);
    static bool autorotateToPortrait;
    static bool autorotateToPortraitUpsideDown;
    static bool autorotateToLandscapeLeft;
    static bool autorotateToLandscapeRight;
};

} // namespace engine
