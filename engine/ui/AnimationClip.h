#pragma once
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// What an animation track moves.
enum class AnimatedValue {
    ImageFill, ///< Image fill amount (progress bars)
    AnchorMinX,
    AnchorMaxX,
    AnchorMinY,
    AnchorMaxY,
    AnchoredX,
    AnchoredY,
    Width,
    Height,
    Scale, ///< uniform x and y scale
    ScaleX,
    ScaleY,
    RotationZ, ///< degrees
    Alpha, ///< opacity of the object's Graphic
    GroupAlpha, ///< opacity of the object's CanvasGroup
};

/// One value on the clip's time line (seconds).
struct AnimationKey {
    float time = 0;
    float value = 0;
};

/// One property of one object (the animator's own, or a descendant by "a/b" path),
/// linearly interpolated between keys.
struct AnimationTrack {
    std::string path;
    AnimatedValue property = AnimatedValue::ImageFill;
    std::vector<AnimationKey> keys;

    float sample(float time) const;
};

/// A state's animation: tracks over `length` seconds, looping or holding its last frame.
class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(float length, bool loop) : length_(length), loop_(loop) {}

    float length() const { return length_; }
    bool loop() const { return loop_; }
    /// Adds a track; returns the clip for chaining.
    AnimationClip& track(std::string path, AnimatedValue property, std::vector<AnimationKey> keys);
    const std::vector<AnimationTrack>& tracks() const { return tracks_; }
    /// Sets every tracked property of `root` and its descendants to its value at `time`.
    void apply(GameObject& root, float time) const;

    /// A progress bar: the Image at `path` fills from empty at time 0 to full at `length`.
    static AnimationClip fill(std::string path = {}, float length = 1.0f);

private:
    float length_ = 1.0f;
    bool loop_ = false;
    std::vector<AnimationTrack> tracks_;
};

} // namespace engine
