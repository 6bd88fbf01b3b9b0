#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/BlockPool.h"

namespace engine {

class GameObject;
class Component;
class Transform;

/// Placement of a GameObject: local position, rotation and scale relative to its parent, and
/// the ordered list of children (which it owns). A transform with children caches its world
/// matrix; a leaf (most objects of a board: its tiles) works its own out from its parent's on
/// each read, so that it costs no matrix and no heap block of its own.
class Transform {
public:
    /// Only a GameObject makes one: the transform is part of its object.
    Transform() = default;
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    /// The object it is part of.
    GameObject* gameObject() const;

    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(glm::vec3 p);
    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(glm::quat r);
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(glm::vec3 s);
    glm::vec3 localEulerAngles() const;
    /// Sets the local rotation from Euler angles in degrees (applied Z, then X, then Y).
    void setLocalEulerAngles(glm::vec3 degrees);

    /// World position.
    glm::vec3 position() const;
    void setPosition(glm::vec3 world);
    /// World rotation.
    glm::quat rotation() const;
    void setRotation(glm::quat world);
    /// Product of the scales up the hierarchy (ignores shear).
    glm::vec3 lossyScale() const;

    /// Local-to-world matrix (cached on transforms with children until this transform or an
    /// ancestor changes).
    glm::mat4 localToWorld() const;
    /// The matrix of the local position, rotation and scale alone.
    glm::mat4 localMatrix() const;
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    glm::vec3 transformPoint(glm::vec3 local) const;
    glm::vec3 inverseTransformPoint(glm::vec3 world) const;
    glm::vec3 transformDirection(glm::vec3 local) const;
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    /// Moves whenever the world matrix may have changed; caches compare against it.
    uint64_t changeVersion() const { return version_; }

    Transform* parent() const { return parent_; }
    /// Re-parents (null: to the root of the object's scene). With worldPositionStays the
    /// world placement is kept; otherwise the local values are kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return branch_ ? static_cast<int>(branch_->children.size()) : 0; }
    /// The i-th child in order; null when out of range.
    Transform* child(int i) const;
    /// First child of that name, or a path of child names separated by "/"; hidden children
    /// included. Null when not found.
    Transform* find(std::string_view nameOrPath) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    bool isChildOf(const Transform& ancestor) const;
    Transform* root();

    /// A component of this transform's object is told (Component::transformChanged) whenever
    /// the world placement may have changed, its own or an ancestor's: services that index
    /// objects by place (colliders, renderers) watch this way, at no cost to the transform.
    void addObserver(Component* c);
    void removeObserver(Component* c);

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class DestroyQueue;
    void markChanged();
    std::unique_ptr<GameObject> detach();
    void attachChild(std::unique_ptr<GameObject> child, int index = -1);

    /// What only some transforms need: children (owned) and the cached world matrix of a
    /// transform with children. Made when first needed.
    struct Branch {
        /// Frees the children newest first: an object the engine did not destroy (a loading
        /// scene dropped before it woke) leaves the name index from its end, without a search.
        ~Branch();
        std::vector<std::unique_ptr<GameObject>> children;
        glm::mat4 world{1.0f};
        GM_POOLED(Branch) // a placed gem's root has one
    };
    Branch& branch();
    std::vector<std::unique_ptr<GameObject>>* childList() const { return branch_ ? &branch_->children : nullptr; }

    Transform* parent_ = nullptr;
    std::unique_ptr<Branch> branch_;
    uint64_t version_ : 62 = 1;
    /// Changed since the world matrix was last read (the branch's cache is stale while set).
    mutable uint64_t worldDirty_ : 1 = 1;
    /// Some component of the object watches it (see addObserver).
    uint64_t observed_ : 1 = 0;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    void notifyObservers();
};

} // namespace engine

// The object a transform is part of is defined with the object.
#include "engine/core/GameObject.h"
