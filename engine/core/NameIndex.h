#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;

/// Every object by name, in creation order: what find-by-name walks. Objects join when they
/// are made or renamed and leave when they go; a board's tiles come and go by the hundred
/// thousand, so both stay cheap for objects made, and removed, newest first.
class NameIndex {
public:
    /// One object of a name group, or (once it went) its creation serial alone: one word.
    class Entry {
    public:
        explicit Entry(GameObject* obj) : word_(reinterpret_cast<std::uintptr_t>(obj)) {}
        /// The object, or null when it has gone.
        GameObject* object() const { return word_ & 1 ? nullptr : reinterpret_cast<GameObject*>(word_); }
        uint64_t serial() const;
        /// Forgets the object, keeping its place in the order.
        void clear() { word_ = (static_cast<std::uintptr_t>(serial()) << 1) | 1; }

    private:
        std::uintptr_t word_;
    };
    /// The objects of one name, in creation order; entries of objects gone since hold no object.
    using Objects = std::vector<Entry>;

    NameIndex() = default;
    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;

    /// The objects named `name` (any scene, shown or not), or null when there are none.
    const Objects* find(std::string_view name) const;
    /// Adds the object under its name, giving it its creation serial if it has none yet.
    uint64_t add(GameObject& obj);
    void remove(GameObject& obj);

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Group {
        static constexpr size_t kNone = static_cast<size_t>(-1);
        Objects entries; ///< sorted by serial; removed objects leave their serial until compacted
        size_t holes = 0;
        size_t lastGone = kNone; ///< the entry removed last, while the entries stay in place
    };
    /// The group of the object's name (made when `make`).
    Group* group(const GameObject& obj, bool make);
    void dropGroup(const GameObject& obj);

    std::unordered_map<std::string, Group, NameHash, std::equal_to<>> byName_;
    /// The group of each interned name text (one text per name).
    std::unordered_map<const std::string*, Group*> groupOfText_;
    uint64_t nextSerial_ = 1;
};

} // namespace engine
