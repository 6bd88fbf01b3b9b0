#include "engine/core/NameIndex.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

uint64_t NameIndex::Entry::serial() const {
    if (word_ & 1) return static_cast<uint64_t>(word_ >> 1);
    return reinterpret_cast<const GameObject*>(word_)->serial_;
}

namespace {
bool serialBefore(const NameIndex::Entry& e, uint64_t s) { return e.serial() < s; }
} // namespace

const NameIndex::Objects* NameIndex::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second.entries;
}

NameIndex::Group* NameIndex::group(const GameObject& obj, bool make) {
    // Names are interned: the object's name text is the key's identity, so a board's tiles
    // find their groups by its address, without hashing the text.
    const std::string* key = &obj.name();
    if (auto at = groupOfText_.find(key); at != groupOfText_.end()) return at->second;
    auto it = byName_.find(obj.name());
    if (it == byName_.end()) {
        if (!make) return nullptr;
        it = byName_.emplace(obj.name(), Group{}).first;
    }
    groupOfText_.emplace(key, &it->second);
    return &it->second;
}

void NameIndex::dropGroup(const GameObject& obj) {
    groupOfText_.erase(&obj.name());
    byName_.erase(obj.name());
}

uint64_t NameIndex::add(GameObject& obj) {
    if (!obj.serial_) obj.serial_ = nextSerial_++;
    const uint64_t serial = obj.serial_;
    Group& g = *group(obj, true);
    Objects& e = g.entries;
    // New objects have the highest serial; a renamed one keeps its own and goes in its place.
    if (e.empty() || e.back().serial() < serial) {
        e.emplace_back(&obj);
    } else {
        auto at = std::lower_bound(e.begin(), e.end(), serial, serialBefore);
        if (at != e.end() && at->serial() == serial) {
            if (!at->object()) --g.holes;
            *at = Entry(&obj);
        } else {
            e.insert(at, Entry(&obj));
            g.lastGone = Group::kNone;
        }
    }
    return serial;
}

void NameIndex::remove(GameObject& obj) {
    Group* found = group(obj, false);
    if (!found) return;
    Group& g = *found;
    Objects& e = g.entries;
    if (!e.empty() && e.back().object() == &obj) {
        // The newest goes first when a scene is cleared: no search, and the holes it uncovers go too.
        e.pop_back();
        while (!e.empty() && !e.back().object()) {
            e.pop_back();
            --g.holes;
        }
        if (e.empty()) dropGroup(obj);
        return;
    }
    // Objects going newest first behind a newer one of their name that stays (a board's tiles
    // behind the palette button of their number): each sits just before the last one gone.
    size_t at;
    if (g.lastGone != Group::kNone && g.lastGone > 0 && g.lastGone <= e.size() && e[g.lastGone - 1].object() == &obj) {
        at = g.lastGone - 1;
    } else {
        auto it = std::lower_bound(e.begin(), e.end(), obj.serial_, serialBefore);
        if (it == e.end() || it->object() != &obj) return;
        at = static_cast<size_t>(it - e.begin());
    }
    e[at].clear();
    g.lastGone = at;
    // Holes are swept once they are half the group: removing a whole board stays linear.
    if (++g.holes * 2 < e.size()) return;
    std::erase_if(e, [](const Entry& n) { return n.object() == nullptr; });
    g.holes = 0;
    g.lastGone = Group::kNone;
    if (e.empty()) dropGroup(obj);
}

} // namespace engine
