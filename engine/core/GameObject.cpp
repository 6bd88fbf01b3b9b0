/*
 * Keeps the tree of named objects consistent: where each object is owned, which scene it belongs
 * to and when its components are told of a change. A new object goes either to its parent's
 * transform or to the roots of the creation scene, and a change of activity is passed down the
 * subtree to the engine's activate and deactivate. Hooks run from here only once the object's
 * scene is awake. Names and tags are kept as a pointer and a number into process-wide tables that
 * are never freed.
 */
#include "engine/core/GameObject.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

const std::string* GameObject::intern(std::string text) {
    // Never shrinks: the game uses a small set of names; set nodes keep their addresses.
    static std::mutex lock;
    static std::unordered_set<std::string>* names = new std::unordered_set<std::string>();
    std::lock_guard<std::mutex> hold(lock);
    return &*names->insert(std::move(text)).first;
}

namespace {

// Tags by number: read without a lock (the table only grows, in chunks that never move).
constexpr std::uint32_t kTagChunk = 256;
constexpr std::uint32_t kTagChunks = 256;
// Number n lives in chunk n / 256 at slot n % 256, so tag 300 is in chunk 1, slot 44. The lock
// guards the lookup and the adding of tags.
struct TagTable {
    std::mutex lock;
    std::unordered_map<std::string, std::uint32_t> numbers;
    std::atomic<const std::string*>* chunks[kTagChunks] = {};
    std::uint32_t count = 0;
};

TagTable& tags() {
    static TagTable* table = [] {
        auto* t = new TagTable(); // never destroyed: objects may go after statics do
        t->chunks[0] = new std::atomic<const std::string*>[kTagChunk]();
        t->chunks[0][0].store(new std::string("Untagged"), std::memory_order_release);
        t->numbers.emplace("Untagged", 0);
        t->count = 1;
        return t;
    }();
    return *table;
}

} // namespace

std::uint32_t GameObject::tagNumber(std::string tag) {
    TagTable& t = tags();
    std::lock_guard<std::mutex> hold(t.lock);
    if (auto it = t.numbers.find(tag); it != t.numbers.end()) return it->second;
    // The table is full at 65536 tags, so a number from it always fits the 22 bits an object
    // keeps.
    if (t.count == kTagChunk * kTagChunks) {
        Log::error("GameObject: too many distinct tags; \"" + tag + "\" reads as \"Untagged\"");
        return 0;
    }
    const std::uint32_t n = t.count++;
    if (!t.chunks[n / kTagChunk]) t.chunks[n / kTagChunk] = new std::atomic<const std::string*>[kTagChunk]();
    const std::string* text = new std::string(tag);
    // Released only once the string is built, so that a reader's acquire load sees the finished
    // text.
    t.chunks[n / kTagChunk][n % kTagChunk].store(text, std::memory_order_release);
    t.numbers.emplace(std::move(tag), n);
    return n;
}

const std::string& GameObject::tagText(std::uint32_t number) {
    TagTable& t = tags();
    return *t.chunks[number / kTagChunk][number % kTagChunk].load(std::memory_order_acquire);
}

GameObject::GameObject(std::string name) : name_(intern(std::move(name))) {
    if (Engine* e = Engine::tryCurrent()) serial_ = e->nameIndexAdd(*this);
}

GameObject::~GameObject() {
    // Components first: they may look at the object while they go.
    components_.clear();
    // One the engine destroyed left the name index when it died.
    if (alive())
        if (Engine* e = Engine::tryCurrent()) e->nameIndexRemove(*this);
}

void GameObject::setName(std::string name) {
    if (name == *name_) return;
    Engine* e = Engine::tryCurrent();
    // Taken out while name_ still holds the old name, since the index finds the object's group by
    // its name.
    if (e) e->nameIndexRemove(*this);
    name_ = intern(std::move(name));
    if (e) serial_ = e->nameIndexAdd(*this);
}

GameObject* GameObject::create(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> obj(new GameObject(std::move(name)));
    GameObject* raw = obj.get();
    if (parent) {
        parent->attachChild(std::move(obj));
    } else {
        Scene& scene = Engine::current().creationScene();
        raw->setScene(&scene);
        scene.roots_.push_back(std::move(obj));
    }
    return raw;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

bool GameObject::live() const { return scene_ && scene_->awake(); }

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    // Under a hidden parent both values are false, so only the flag changes and no hook runs;
    // showing the parent later reaches this object through that flag.
    if (was != now && live()) propagateActivity(now);
}

void GameObject::propagateActivity(bool becameActive) {
    Engine& e = Engine::current();
    // Counted by index with the size read each round, so the loop stays valid if a hook adds a
    // component.
    for (size_t i = 0; i < components_.size(); ++i) {
        if (becameActive) e.activate(*components_[i]);
        else e.deactivate(*components_[i]);
    }
    for (int i = 0; i < transform_.childCount(); ++i) {
        GameObject* child = transform_.child(i)->gameObject();
        // A child switched off itself was inactive before and stays so, and its whole subtree with
        // it.
        if (child->activeSelf_) child->propagateActivity(becameActive);
    }
}

void GameObject::attachComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // Set before activate(), so that the component's hooks can already reach their object.
    c->gameObject_ = this;
    components_.push_back(std::move(c));
    if (live() && activeInHierarchy()) Engine::current().activate(ref);
}

void GameObject::setScene(Scene* scene) {
    scene_ = scene;
    if (auto* kids = transform_.childList())
        for (auto& child : *kids) child->setScene(scene);
}

} // namespace engine
