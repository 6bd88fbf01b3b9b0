/*
 * Walks the loaded scenes depth first from their root objects and appends one tab-separated line
 * per object, parent before children. text() gathers everything in one string, and write() sends
 * that string to a file.
 */
#include "engine/app/SceneDump.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

std::string numbers(std::initializer_list<float> values) {
    std::string out;
    char buf[32];
    for (float v : values) {
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
        if (!out.empty()) out += ',';
        out += buf;
    }
    return out;
}

// Appends to the shared `out` and passes its own path down, so a child "B" under root "A" in scene
// "S" starts its line with "S:A/B". Inactive objects are listed too, with 0 in the third column.
void dumpObject(std::string& out, const std::string& scene, const std::string& parentPath, const GameObject& obj) {
    std::string path = parentPath.empty() ? obj.name() : parentPath + "/" + obj.name();
    out += scene + ":" + path + "\t" + obj.tag() + "\t" + (obj.activeInHierarchy() ? "1" : "0") + "\t";
    bool first = true;
    for (const auto& c : obj.components()) {
        if (!first) out += ' ';
        first = false;
        out += c->typeName();
        std::string state = c->debugState();
        if (!state.empty()) out += "[" + state + "]";
    }
    glm::vec3 p = obj.transform().position();
    out += "\tpos=" + numbers({p.x, p.y, p.z});
    if (const RectTransform* rt = RectTransform::of(obj)) {
        auto corners = rt->worldCorners();
        // A rotated rectangle has no single width, so the smallest box around its corners is
        // given: corners spanning x 10 to 30 and y 5 to 15 give 10.00,5.00,20.00,10.00.
        glm::vec2 lo = corners[0], hi = corners[0];
        for (const glm::vec2& c : corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        out += "\trect=" + numbers({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
    }
    out += '\n';
    const Transform& t = obj.transform();
    for (int i = 0; i < t.childCount(); ++i) dumpObject(out, scene, path, *t.child(i)->gameObject());
}

} // namespace

std::string SceneDump::text() {
    std::string out;
    for (Scene* s : Engine::current().loadedScenes())
        for (GameObject* root : s->rootObjects()) dumpObject(out, s->name(), "", *root);
    return out;
}

bool SceneDump::write(const std::string& path) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f << text();
    // One test covers both a failed open and an error while streaming.
    if (!f) {
        Log::error("the scene dump could not be written to " + path);
        return false;
    }
    return true;
}

} // namespace engine
