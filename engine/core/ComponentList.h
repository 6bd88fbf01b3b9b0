#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

class Component;

/// The components of one object, owned, in the order they were added. Up to two sit inside
/// the list itself (a board tile has a renderer and a collider), so most objects cost no heap
/// block for them; more move to one heap array. Reads like a vector of owning pointers.
class ComponentList {
public:
    using Item = std::unique_ptr<Component>;
    static constexpr std::uint32_t kInline = 2;

    ComponentList() : local_{} {}
    ~ComponentList();
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Item& operator[](std::size_t i) const { return data()[i]; }
    Item& operator[](std::size_t i) { return data()[i]; }
    const Item* begin() const { return data(); }
    const Item* end() const { return data() + size_; }
    Item* begin() { return data(); }
    Item* end() { return data() + size_; }

    void push_back(Item item);
    /// Removes the item at `at` (destroying what it owns); later items move up one place.
    void erase(const Item* at);
    /// Destroys every item, first added first; each leaves the list before it goes.
    void clear();

private:
    Item* data() { return cap_ <= kInline ? local_ : heap_; }
    const Item* data() const { return cap_ <= kInline ? local_ : heap_; }

    union {
        Item local_[kInline];
        Item* heap_;
    };
    std::uint32_t size_ = 0;
    std::uint32_t cap_ = kInline;
};

} // namespace engine
