#include "engine/app/SceneDump.h"

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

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
    if (!f) {
        Log::error("the scene dump could not be written to " + path);
        return false;
    }
    return true;
}

} // namespace engine
