#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Guarded.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;

/// A widget's event (a click, a changed value): listeners added and removed by id, run in the
/// order added. Copied with its widget by instantiate(); handles (Ref) captured by a listener
/// are re-pointed at the copy's objects like every handle in a copy, raw pointers are not:
/// capture Refs.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener; returns its id for removeListener.
    int addListener(Listener fn) {
        int id = nextId_++;
        listeners_.emplace_back(id, std::move(fn));
        return id;
    }
    /// Adds a listener that calls `method` on `owner` for as long as the owner lives; the
    /// owner is held by a handle, so a copy made by instantiate() calls the copy.
    template <class T>
    int addListener(T* owner, void (T::*method)(Args...)) {
        return addListener([self = Ref<T>(owner), method](Args... args) {
            if (self) (self.get()->*method)(args...);
        });
    }
    /// Removes the listener of that id; false when there is none.
    bool removeListener(int id) {
        return std::erase_if(listeners_, [id](const auto& p) { return p.first == id; }) > 0;
    }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    /// Runs every listener present when it is called, in order, each guarded: an error ends
    /// only that listener, with a log line naming `owner`.
    void invoke(const Component* owner, Args... args) const {
        if (listeners_.empty()) return;
        auto run = listeners_;
        for (auto& listener : run) {
            auto& fn = listener.second; // a plain reference: clang 14 cannot capture structured bindings
            if (fn) guarded(owner, "event listener", [&] { fn(args...); });
        }
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

} // namespace engine
