/*
 * Drives properties of an object tree from keyed tracks. A clip gathers tracks with their keys
 * sorted by time; applying it finds each track's object by path, samples the track at the given
 * time and writes the value through the matching component or transform. The clip keeps no object
 * pointers and no play position, so wrapping a looping time is up to the caller.
 */
#include "engine/ui/AnimationClip.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Relies on keys being in time order. Times outside the keys hold the first or last value, and a
// track without keys yields 0, which is still written to its property. Between keys (0 s, 0) and
// (2 s, 10), time 0.5 gives t = 0.25 and so 2.5.
float AnimationTrack::sample(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const AnimationKey& a = keys[i - 1];
        const AnimationKey& b = keys[i];
        if (time <= b.time) {
            float span = b.time - a.time;
            float t = span > 0 ? (time - a.time) / span : 1.0f;
            return a.value + (b.value - a.value) * t;
        }
    }
    return keys.back().value;
}

// Appends without replacing: of two tracks for the same path and property, the later one wins,
// since tracks are applied in the order added.
AnimationClip& AnimationClip::track(std::string path, AnimatedValue property, std::vector<AnimationKey> keys) {
    std::sort(keys.begin(), keys.end(), [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
    tracks_.push_back({std::move(path), property, std::move(keys)});
    return *this;
}

// The clip does not loop, so the bar stays full at its end. With length 2, time 0.5 gives a fill
// of 0.25.
AnimationClip AnimationClip::fill(std::string path, float length) {
    AnimationClip clip(length, false);
    clip.track(std::move(path), AnimatedValue::ImageFill, {{0.0f, 0.0f}, {length, 1.0f}});
    return clip;
}

void AnimationClip::apply(GameObject& root, float time) const {
    for (const AnimationTrack& tr : tracks_) {
        GameObject* obj = &root;
        if (!tr.path.empty()) {
            Transform* t = root.transform().find(tr.path);
            // A path that finds nothing skips just this track; the others still apply. Paths are
            // looked up on every call, so a child added later is picked up.
            if (!t) continue;
            obj = t->gameObject();
        }
        float v = tr.sample(time);
        auto* rt = obj->getComponent<RectTransform>();
        switch (tr.property) {
            case AnimatedValue::ImageFill:
                if (auto* img = obj->getComponent<Image>()) img->setFillAmount(v);
                break;
            case AnimatedValue::AnchorMinX:
                // Each single-axis case writes the other axis back as it stands, so an X and a Y
                // track can run side by side.
                if (rt) rt->setAnchorMin({v, rt->anchorMin().y});
                break;
            case AnimatedValue::AnchorMaxX:
                if (rt) rt->setAnchorMax({v, rt->anchorMax().y});
                break;
            case AnimatedValue::AnchorMinY:
                if (rt) rt->setAnchorMin({rt->anchorMin().x, v});
                break;
            case AnimatedValue::AnchorMaxY:
                if (rt) rt->setAnchorMax({rt->anchorMax().x, v});
                break;
            case AnimatedValue::AnchoredX:
                if (rt) rt->setAnchoredPosition({v, rt->anchoredPosition().y});
                break;
            case AnimatedValue::AnchoredY:
                if (rt) rt->setAnchoredPosition({rt->anchoredPosition().x, v});
                break;
            case AnimatedValue::Width:
                if (rt) rt->setWidth(v);
                break;
            case AnimatedValue::Height:
                if (rt) rt->setHeight(v);
                break;
            case AnimatedValue::Scale: {
                glm::vec3 s = obj->transform().localScale();
                // z keeps its value, and the setter is skipped when the scale is already there. A
                // later ScaleX track overrides x alone: Scale 2, then ScaleX 3, leaves (3, 2, z).
                if (s.x != v || s.y != v) obj->transform().setLocalScale({v, v, s.z});
                break;
            }
            case AnimatedValue::ScaleX: {
                glm::vec3 s = obj->transform().localScale();
                if (s.x != v) obj->transform().setLocalScale({v, s.y, s.z});
                break;
            }
            case AnimatedValue::ScaleY: {
                glm::vec3 s = obj->transform().localScale();
                if (s.y != v) obj->transform().setLocalScale({s.x, v, s.z});
                break;
            }
            // Sets all three angles, so a tilt about x or y is reset to 0.
            case AnimatedValue::RotationZ: obj->transform().setLocalEulerAngles({0, 0, v}); break;
            case AnimatedValue::Alpha:
                if (auto* g = obj->getComponent<Graphic>()) g->setAlpha(v);
                break;
            case AnimatedValue::GroupAlpha:
                if (auto* g = obj->getComponent<CanvasGroup>()) g->setAlpha(v);
                break;
        }
    }
}

} // namespace engine
