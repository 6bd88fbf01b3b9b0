#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Component;
class Engine;
class GameObject;
class Scene;

/// Destroys at the end of the frame, as engines do: objects and components asked to go wait
/// here until the frame's destroy step. A big destroyed subtree (a board's tiles) is gone for
/// the game at once, but its memory is given back over the next frames, a slice a frame.
class DestroyQueue {
public:
    explicit DestroyQueue(Engine& engine) : engine_(engine) {}
    DestroyQueue(const DestroyQueue&) = delete;
    DestroyQueue& operator=(const DestroyQueue&) = delete;

    void queue(GameObject& obj);
    void queue(Component& c);
    /// Runs the queued destroys, and those their onDestroy queue, until none is left.
    void run();
    /// Destroys the subtree now: onDisable and onDestroy for each component, children first.
    void destroyNow(GameObject& obj);
    /// Destroys every root object of the scene now.
    void clearScene(Scene& scene);
    /// Gives back a slice of the torn-down subtrees' memory, from the frame after their teardown on.
    void freeSlice(uint64_t frame);
    /// Frees every torn-down subtree's memory now.
    void freeAll() { freeUntil(std::chrono::steady_clock::time_point::max()); }
    /// Whether a torn-down subtree's memory still goes.
    bool freeing() const { return !graveyard_.empty(); }

private:
    void destroyComponentNow(Component& c);
    void freeUntil(std::chrono::steady_clock::time_point deadline);

    /// Destroyed subtrees of at least kFreeLaterObjects objects are freed later, kGraveyardSlice a frame.
    static constexpr size_t kFreeLaterObjects = 4096;
    static constexpr std::chrono::microseconds kGraveyardSlice{2000};

    Engine& engine_;
    std::vector<Ref<GameObject>> objects_;
    std::vector<Ref<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    uint64_t graveyardFrame_ = 0;
};

} // namespace engine
