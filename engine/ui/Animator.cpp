/*
 * Plays one named clip at a time on its object. Starting a state sets the clock to a fraction of
 * the clip's length and applies the clip at once; updates then add scaled frame time and apply it
 * again. The clock itself runs on unwrapped, and looping or clamping happens only when the clip is
 * applied.
 */
#include "engine/ui/Animator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void Animator::addState(std::string name, AnimationClip clip) {
    // Copied before the next line moves `name` away.
    if (states_.empty()) first_ = name;
    states_.insert_or_assign(std::move(name), std::move(clip));
}

bool Animator::hasState(std::string_view name) const { return states_.find(name) != states_.end(); }

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    auto it = states_.find(state);
    if (it == states_.end() || layer != 0) {
        if (!warned_) {
            warned_ = true;
            Log::warning("Animator on " + (gameObject() ? gameObject()->name() : std::string("?")) + ": no state \"" +
                         std::string(state) + "\" on layer " + std::to_string(layer));
        }
        return;
    }
    current_ = it->first;
    // A NaN or infinite clock would never recover by adding frame times.
    if (!std::isfinite(normalizedTime)) normalizedTime = 0;
    time_ = normalizedTime * it->second.length();
    applyNow();
}

float Animator::normalizedTime() const {
    auto it = states_.find(current_);
    if (it == states_.end() || it->second.length() <= 0) return 0;
    return time_ / it->second.length();
}

void Animator::awake() {
    if (current_.empty() && !first_.empty()) play(first_, 0, 0);
}

void Animator::applyNow() {
    auto it = states_.find(current_);
    if (it == states_.end() || !gameObject()) return;
    const AnimationClip& clip = it->second;
    float t = time_;
    // At clock 2.5 a looping clip of length 1 is applied at 0.5, any other at 1.
    if (clip.loop() && clip.length() > 0) t = std::fmod(t, clip.length());
    else if (t > clip.length()) t = clip.length();
    clip.apply(*gameObject(), t);
}

void Animator::update() {
    // States added after the object woke: the first one starts now.
    if (current_.empty() && !first_.empty()) play(first_, 0, 0);
    if (current_.empty() || speed_ == 0) return;
    auto it = states_.find(current_);
    if (it == states_.end()) return;
    const AnimationClip& clip = it->second;
    // The update that passes the end still applies the last frame; later ones stop here and no
    // longer overwrite the properties.
    if (!clip.loop() && time_ >= clip.length()) return;
    time_ += Time::deltaTime() * speed_;
    applyNow();
}

} // namespace engine
