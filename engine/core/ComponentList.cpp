/*
 * Grows and shrinks a list that owns its components; cap_ alone tells which union member is alive,
 * so storage and cap_ must change together.
 */
#include "engine/core/ComponentList.h"

#include "engine/core/Component.h"

namespace engine {

ComponentList::~ComponentList() {
    clear();
    if (cap_ > kInline) delete[] heap_;
    else
        for (Item& slot : local_) slot.~Item();
}

void ComponentList::push_back(Item item) {
    if (size_ == cap_) {
        const std::uint32_t cap = cap_ * 2;
        Item* grown = new Item[cap];
        Item* from = data();
        for (std::uint32_t i = 0; i < size_; ++i) grown[i] = std::move(from[i]);
        if (cap_ > kInline) {
            delete[] heap_;
        } else {
            // Ends the emptied inline slots before heap_ reuses their bytes; capacity goes from 2
            // to 4, then 8.
            for (Item& slot : local_) slot.~Item();
        }
        heap_ = grown;
        cap_ = cap;
    }
    data()[size_++] = std::move(item);
}

void ComponentList::erase(const Item* at) {
    Item* items = data();
    const auto i = static_cast<std::uint32_t>(at - items);
    if (i >= size_) return;
    // Out of the list first, so that its destructor sees the list without it.
    Item victim = std::move(items[i]);
    // Erasing index 0 of 3 shifts two items down and leaves the last slot null.
    std::move(items + i + 1, items + size_, items + i);
    --size_;
}

void ComponentList::clear() {
    while (size_ > 0) erase(data());
}

} // namespace engine
