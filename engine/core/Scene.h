#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// A set of root objects that are loaded and unloaded together. A scene's objects wake
/// (awake, onEnable) only once it has been built.
class Scene {
public:
    explicit Scene(std::string name, bool persistent = false) : name_(std::move(name)), persistent_(persistent) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    /// The scene of objects that survive scene loads.
    bool persistent() const { return persistent_; }
    /// True once built and woken: new objects in it wake at once.
    bool awake() const { return awake_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    GameObject* root(int i) const;
    std::vector<GameObject*> rootObjects() const;

private:
    friend class GameObject;
    friend class Transform;
    friend class Engine;
    friend class SceneManager;
    friend class DestroyQueue;

    std::string name_;
    bool persistent_;
    bool awake_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

} // namespace engine
