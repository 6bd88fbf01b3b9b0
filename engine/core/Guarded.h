#pragma once
#include <exception>

namespace engine {

class Component;

/// The log line of a hook or handler that failed (`why` null for an unknown error).
void reportHookFailure(const Component* c, const char* what, const char* why);

/// Runs a lifecycle hook or handler; an error ends it with a log line, the game goes on.
/// Inlined: a board's teardown runs it twice for each of its half a million components.
template <class Fn>
bool guarded(const Component* c, const char* what, Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        reportHookFailure(c, what, e.what());
    } catch (...) {
        reportHookFailure(c, what, nullptr);
    }
    return false;
}

} // namespace engine
