#pragma once
// A header of the probe module itself: its own files reach each other by a relative path.
inline constexpr int kLayerProbe = 2;
