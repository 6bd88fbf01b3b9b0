/*
 * Copies, finds, messages and removes game objects on behalf of the current Engine. A copy is
 * built inside a temporary scene: cloneTree duplicates objects and components and records
 * old-to-new pairs in a CloneContext, the context then remaps the handles, and only after that
 * does the copy join its real parent or scene. Tag lookups share one depth-first walk over the
 * active and persistent scenes, while a lookup by name goes through the engine's index and keeps
 * only objects of those two scenes.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

void destroy(GameObject* obj) {
    if (obj && obj->alive()) Engine::current().queueDestroy(*obj);
}

void destroy(Component* component) {
    if (component && component->alive()) Engine::current().queueDestroy(*component);
}

namespace {

// Recurses with the new transform as parent, so children are made in the source's order. The
// source must not change during the walk: instantiate starts it with a null parent, so a copy
// meant for a descendant of its own original is not picked up by the loop over the children.
GameObject* cloneTree(const GameObject& src, Transform* parent, CloneContext& ctx) {
    // Made inactive and attached only at the end, so nothing wakes half-copied.
    GameObject* copy = GameObject::create(src.name(), parent);
    ctx.map(&src, copy);
    copy->setTag(src.tag());
    copy->setActive(src.activeSelf());
    Transform& t = copy->transform();
    t.setLocalPosition(src.transform().localPosition());
    t.setLocalRotation(src.transform().localRotation());
    t.setLocalScale(src.transform().localScale());
    for (const auto& c : src.components()) {
        // A component waiting for destruction is neither copied nor mapped, so the copy starts
        // without it.
        if (c->destroyQueued()) continue;
        std::unique_ptr<Component> cc = c->clone();
        ctx.map(c.get(), cc.get());
        copy->adoptComponent(std::move(cc));
    }
    for (int i = 0; i < src.transform().childCount(); ++i) cloneTree(*src.transform().child(i)->gameObject(), &t, ctx);
    return copy;
}

} // namespace

GameObject* instantiate(const GameObject& original, Transform* parent) {
    Engine& e = Engine::current();
    // Build the copy in a holding scene that has not woken, then move it into place.
    Scene holding("instantiate");
    GameObject* copy = nullptr;
    {
        CloneContext ctx;
        Scene* saved = e.swapBuildingScene(&holding);
        copy = cloneTree(original, nullptr, ctx);
        // The previous building scene goes back in place before any handle is remapped or the copy
        // is moved.
        e.swapBuildingScene(saved);
        // Needs the whole tree, since a handle in an early object may point at one cloned later,
        // and must come before the copy is moved to where it can wake.
        ctx.remapAll();
    }
    // Passing false keeps the local values, so the copy sits relative to its new parent as the
    // original does to its own.
    copy->transform().setParent(parent, false);
    if (!parent) e.adoptRoot(holding, *copy);
    return copy;
}

GameObject* instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation, Transform* parent) {
    GameObject* copy = instantiate(original, parent);
    copy->transform().setPosition(position);
    copy->transform().setRotation(rotation);
    return copy;
}

void detail::forEachLoadedObject(const std::function<bool(GameObject&)>& visit, bool includeInactive) {
    struct Walk {
        const std::function<bool(GameObject&)>& visit;
        bool includeInactive;
        bool go(GameObject& o) {
            // Testing the object's own flag is enough: the walk only gets here through active
            // ancestors. Returning true skips the whole subtree but lets the walk go on; false
            // ends it everywhere.
            if (!includeInactive && !o.activeSelf()) return true;
            if (o.destroyQueued()) return true;
            if (!visit(o)) return false;
            for (int i = 0; i < o.transform().childCount(); ++i)
                if (!go(*o.transform().child(i)->gameObject())) return false;
            return true;
        }
    };
    Walk w{visit, includeInactive};
    // The loaded scenes' roots, read in place: lookups such as the main camera run every frame.
    Engine& e = Engine::current();
    for (Scene* s : {&e.activeScene(), &e.persistentScene()})
        for (int i = 0; i < s->rootCount(); ++i)
            if (!w.go(*s->root(i))) return;
}

GameObject* find(std::string_view name) {
    // Through the engine's index by name: the cost does not grow with the scene.
    std::string_view first = name.substr(0, name.find('/'));
    // "Board/Row/Tile" splits into "Board" and "Row/Tile"; a name without a slash leaves rest
    // empty.
    std::string_view rest = first.size() < name.size() ? name.substr(first.size() + 1) : std::string_view{};
    Engine& e = Engine::current();
    const auto* named = e.objectsNamed(first);
    if (!named) return nullptr;
    for (const Engine::NamedEntry& entry : *named) {
        GameObject* obj = entry.object();
        if (!obj) continue;
        Scene* s = obj->scene();
        if (!s || (s != &e.activeScene() && s != &e.persistentScene())) continue;
        if (obj->destroyQueued() || !obj->activeInHierarchy()) continue;
        if (rest.empty()) return obj;
        // Transform::find also returns hidden children, hence the check on the result. When the
        // path fails below this object, the next one of the same name is tried.
        Transform* t = obj->transform().find(rest);
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
}

GameObject* mainCamera() {
    GameObject* found = nullptr;
    detail::forEachLoadedObject(
        [&](GameObject& o) {
            if (!o.compareTag("MainCamera")) return true;
            found = &o;
            return false;
        },
        false);
    return found;
}

std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    detail::forEachLoadedObject(
        [&](GameObject& o) {
            if (o.compareTag(tag)) out.push_back(&o);
            return true;
        },
        false);
    return out;
}

void dontDestroyOnLoad(GameObject* obj) {
    if (obj) Engine::current().keepAcrossLoads(*obj);
}

int sendMessage(GameObject* obj, std::string_view method, const std::optional<std::string>& arg) {
    if (!obj || !obj->alive()) return 0;
    // Ref copies: a handler may destroy the object or add components.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : obj->components())
        if (c->methods().find(method)) receivers.emplace_back(c.get());
    int n = 0;
    for (auto& r : receivers)
        if (Component* c = r.get()) {
            // A receiver destroyed by an earlier handler gives null above and is not counted. A
            // missing argument arrives as an empty string.
            c->callMethod(method, arg.value_or(std::string{}));
            ++n;
        }
    return n;
}

} // namespace engine
