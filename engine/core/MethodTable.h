#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

/// One method that can be called by name, with an optional text argument.
struct MethodEntry {
    std::string name;
    std::function<void(Component&, const std::string&)> call;
};

/// The by-name methods a component class declares (for messages, delayed calls and host
/// callbacks). Each class keeps one static table next to the methods themselves.
class MethodTable {
public:
    MethodTable() = default;
    MethodTable(std::initializer_list<MethodEntry> entries) : entries_(entries) {}
    /// A table that adds entries to a base class's table (the derived entries win).
    MethodTable(const MethodTable& base, std::initializer_list<MethodEntry> entries);

    /// The entry of that name, or null.
    const MethodEntry* find(std::string_view name) const;
    const std::vector<MethodEntry>& entries() const { return entries_; }

    /// The empty table of components that declare nothing.
    static const MethodTable& none();

private:
    std::vector<MethodEntry> entries_;
};

/// Declares `fn` (no argument) callable by `name`.
template <class C>
MethodEntry method(std::string name, void (C::*fn)()) {
    return {std::move(name), [fn](Component& c, const std::string&) { (static_cast<C&>(c).*fn)(); }};
}

/// Declares `fn` (taking the text argument) callable by `name`.
template <class C>
MethodEntry method(std::string name, void (C::*fn)(const std::string&)) {
    return {std::move(name), [fn](Component& c, const std::string& arg) { (static_cast<C&>(c).*fn)(arg); }};
}

template <class C>
MethodEntry method(std::string name, void (C::*fn)(std::string)) {
    return {std::move(name), [fn](Component& c, const std::string& arg) { (static_cast<C&>(c).*fn)(arg); }};
}

/// The value of a change handler, carried as the method's text argument (see UiBuilder).
float methodArgFloat(const std::string& arg);
bool methodArgBool(const std::string& arg);
int methodArgInt(const std::string& arg);

/// Declares `fn` taking a slider's value (the text argument read as a number) callable by `name`.
template <class C>
MethodEntry method(std::string name, void (C::*fn)(float)) {
    return {std::move(name),
            [fn](Component& c, const std::string& arg) { (static_cast<C&>(c).*fn)(methodArgFloat(arg)); }};
}

/// Declares `fn` taking a toggle's state ("1"/"true" is on) callable by `name`.
template <class C>
MethodEntry method(std::string name, void (C::*fn)(bool)) {
    return {std::move(name),
            [fn](Component& c, const std::string& arg) { (static_cast<C&>(c).*fn)(methodArgBool(arg)); }};
}

/// Declares `fn` taking a drop-down's index callable by `name`.
template <class C>
MethodEntry method(std::string name, void (C::*fn)(int)) {
    return {std::move(name),
            [fn](Component& c, const std::string& arg) { (static_cast<C&>(c).*fn)(methodArgInt(arg)); }};
}

} // namespace engine
