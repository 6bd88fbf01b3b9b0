/*
 * Keeps the tree of transforms: local position, rotation and scale, parent links, and the ordered
 * child lists that own the child objects. Every change ends in markChanged, which gives out a new
 * version, marks the subtree's world matrices stale and tells watching components; localToWorld
 * rebuilds a matrix when it is next read. That lazy scheme rests on one rule: a clean transform
 * has only clean ancestors. Reparenting moves ownership through detach, then attachChild or the
 * scene's root list.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// One counter serves all transforms, so no two changes share a version number. It is raised before
// use: the first version handed out is 2.
uint64_t nextVersion = 1;
} // namespace


Transform::~Transform() = default;

// Pops from the back because std::vector leaves the order in which it destroys its elements
// unspecified; here the newest child goes first.
Transform::Branch::~Branch() {
    while (!children.empty()) children.pop_back();
}

// The transform itself takes a new version and tells its watchers on every call, even when already
// dirty; only descendants are skipped when dirty. Version and flag are set before the watchers
// run, so a watcher that reads the matrix gets the new one.
void Transform::markChanged() {
    version_ = ++nextVersion;
    worldDirty_ = true;
    notifyObservers();
    // A dirty transform's subtree is dirty already (cleaning one cleans its ancestors).
    struct Down {
        static void run(Transform& t) {
            auto* kids = t.childList();
            if (!kids) return;
            for (auto& c : *kids) {
                Transform& ct = c->transform();
                // A descendant nobody has read since its last change gets no second version or
                // notice. Reading its matrix is what makes it hear of the next change above it.
                if (ct.worldDirty_) continue;
                ct.version_ = ++nextVersion;
                ct.worldDirty_ = true;
                ct.notifyObservers();
                run(ct);
            }
        }
    };
    Down::run(*this);
}

// Setting a value a transform already has changes nothing: its renderers, colliders and
// interface stay as they are, and a still screen stays still.

void Transform::setLocalPosition(glm::vec3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    markChanged();
}

void Transform::setLocalRotation(glm::quat r) {
    // Normalized before the comparison, so a scaled copy of the current rotation counts as no
    // change. The negated quaternion is the same rotation but compares different, and does mark a
    // change.
    r = glm::normalize(r);
    if (r == localRotation_) return;
    localRotation_ = r;
    markChanged();
}

void Transform::setLocalScale(glm::vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    markChanged();
}

glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(localRotation_)); }

void Transform::setLocalEulerAngles(glm::vec3 d) {
    glm::vec3 r = glm::radians(d);
    // Z first, then X, then Y, as is usual for game engines.
    glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                  glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    setLocalRotation(q);
}

// Scale applies first, then rotation, then translation: with scale 2, no rotation and position
// (5,0,0), the local point (1,0,0) lands at (7,0,0).
glm::mat4 Transform::localMatrix() const {
    return glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
           glm::scale(glm::mat4(1.0f), localScale_);
}

glm::mat4 Transform::localToWorld() const {
    // Only a transform with a branch has a place to cache its matrix; one without multiplies again
    // from its parent's matrix on each call.
    if (branch_ && !worldDirty_) return branch_->world;
    // Reading the parent's matrix cleans it (and its ancestors): a clean transform's
    // ancestors are clean, which markChanged relies on.
    glm::mat4 world = parent_ ? parent_->localToWorld() * localMatrix() : localMatrix();
    if (branch_) branch_->world = world;
    // Cleared even when nothing was cached: markChanged passes over dirty children, so a transform
    // left dirty here would miss later moves of its ancestors.
    worldDirty_ = false;
    return world;
}

Transform::Branch& Transform::branch() {
    if (!branch_) {
        branch_ = std::make_unique<Branch>();
        worldDirty_ = true; // nothing cached yet
    }
    return *branch_;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorld()[3]); }

void Transform::setPosition(glm::vec3 world) {
    // Takes the world point into the parent's space: under an unrotated, unscaled parent at
    // (10,0,0), world (12,0,0) is stored as local (2,0,0).
    setLocalPosition(parent_ ? glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(world, 1.0f)) : world);
}

glm::quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::setRotation(glm::quat world) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

// Multiplies scales axis by axis up the chain and ignores the rotations between them, so it is
// exact only where no rotated child sits under an uneven scale.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

// Uses rotation alone, so neither position nor scale affects the result and the length is kept.
glm::vec3 Transform::transformDirection(glm::vec3 local) const { return rotation() * local; }

Transform* Transform::child(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return &branch_->children[static_cast<size_t>(i)]->transform();
}

// Walks one path part per level, taking the first child with that name and never backtracking: for
// "a/b" with two children named "a", only the first is searched for "b".
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (true) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        if (!at->branch_) return nullptr;
        for (const auto& c : at->branch_->children)
            if (c->name() == part) {
                next = &c->transform();
                break;
            }
        if (!next) return nullptr;
        if (slash == std::string_view::npos) return const_cast<Transform*>(next);
        at = next;
        path.remove_prefix(slash + 1);
    }
}

int Transform::siblingIndex() const {
    if (parent_) {
        const auto& kids = parent_->branch_->children;
        for (size_t i = 0; i < kids.size(); ++i)
            if (kids[i].get() == gameObject()) return static_cast<int>(i);
        return -1;
    }
    Scene* s = gameObject()->scene();
    if (!s) return -1;
    for (int i = 0; i < s->rootCount(); ++i)
        if (s->root(i) == gameObject()) return i;
    return -1;
}

// The index is the final place, counted after the item has been taken out: moving A to 2 in A B C
// D gives B C A D. Out-of-range values are clamped, which setAsLastSibling relies on.
void Transform::setSiblingIndex(int index) {
    int from = siblingIndex();
    if (from < 0) return;
    auto* list = parent_ ? parent_->childList() : (gameObject()->scene() ? &gameObject()->scene()->roots_ : nullptr);
    if (!list) return;
    int last = static_cast<int>(list->size()) - 1;
    index = std::clamp(index, 0, last);
    if (index == from) return;
    auto item = std::move((*list)[static_cast<size_t>(from)]);
    list->erase(list->begin() + from);
    list->insert(list->begin() + index, std::move(item));
}

void Transform::setAsLastSibling() { setSiblingIndex(1 << 30); }

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Hands ownership to the caller, so dropping the result destroys the object. Scene and world
// matrix are not updated here; that is left to whoever attaches it again.
std::unique_ptr<GameObject> Transform::detach() {
    std::unique_ptr<GameObject> out;
    auto* list = parent_ ? parent_->childList() : (gameObject()->scene() ? &gameObject()->scene()->roots_ : nullptr);
    if (list && !list->empty() && list->back().get() == gameObject()) {
        // The last child (a subtree freed newest first): no search.
        out = std::move(list->back());
        list->pop_back();
    } else if (list) {
        auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == gameObject(); });
        if (it != list->end()) {
            out = std::move(*it);
            list->erase(it);
        }
    }
    parent_ = nullptr;
    return out;
}

// A negative index, or one past the end, appends. The reference to the child's transform outlives
// the move because only the owning pointer changes hands.
void Transform::attachChild(std::unique_ptr<GameObject> child, int index) {
    Transform& ct = child->transform();
    ct.parent_ = this;
    child->setScene(gameObject()->scene());
    auto& kids = branch().children;
    if (index < 0 || index >= childCount()) kids.push_back(std::move(child));
    else kids.insert(kids.begin() + index, std::move(child));
    ct.markChanged();
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would make the parent walks in root and isChildOf endless. isChildOf does not count
    // a transform as its own child, hence the separate test for this.
    if (parent && (parent == this || parent->isChildOf(*this))) {
        Log::error("setParent: " + gameObject()->name() + " cannot become a child of its own descendant");
        return;
    }
    // World matrix and activity are read before detach clears the parent link, since they describe
    // the old place in the tree.
    glm::mat4 world = localToWorld();
    bool wasActive = gameObject()->activeInHierarchy();
    bool wasLive = gameObject()->live();
    Scene* scene = gameObject()->scene();
    std::unique_ptr<GameObject> owned = detach();
    if (!owned) return;
    if (parent) {
        parent->attachChild(std::move(owned));
    } else {
        if (!scene) scene = &Engine::current().creationScene();
        gameObject()->setScene(scene);
        scene->roots_.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        // The local matrix that keeps the world pose is inverse(parent) * world. Skew and
        // perspective are thrown away, so a shear from a rotated, unevenly scaled parent cannot be
        // kept exactly.
        glm::mat4 local = parent ? glm::inverse(parent->localToWorld()) * world : world;
        glm::vec3 skew;
        glm::vec4 perspective;
        glm::decompose(local, localScale_, localRotation_, localPosition_, skew, perspective);
        localRotation_ = glm::normalize(localRotation_);
    }
    // Needed although attachChild has marked the change already: the decomposition wrote the local
    // fields without their setters, and the path to the scene's roots marks nothing.
    markChanged();
    bool nowActive = gameObject()->activeInHierarchy();
    // Activity is passed down only on a real transition; a move between two active parents of a
    // live object sends nothing.
    if (gameObject()->live() && nowActive && (!wasActive || !wasLive)) gameObject()->propagateActivity(true);
    else if (wasLive && wasActive && !nowActive) gameObject()->propagateActivity(false);
}

void Transform::notifyObservers() {
    if (!observed_) return;
    // Read afresh after each call: a watcher may come or go while told.
    const ComponentList& components = gameObject()->components_;
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c && c->observesTransform_) c->transformChanged(*this);
    }
}

void Transform::addObserver(Component* c) {
    if (!c) return;
    assert(c->gameObject() == gameObject() && "a component watches its own object's transform");
    c->observesTransform_ = true;
    observed_ = 1;
}

void Transform::removeObserver(Component* c) {
    if (!c || !c->observesTransform_) return;
    c->observesTransform_ = false;
    bool any = false;
    // The flag is not a count, so the remaining components are searched before it is cleared;
    // another watcher keeps it set.
    for (const auto& other : gameObject()->components_) any = any || (other && other->observesTransform_);
    observed_ = any ? 1 : 0;
}

} // namespace engine
