/*
 * Keeps a process-wide table from class names to factories and makes hosts from it. The table has
 * no lock, so registering and creating must not overlap on different threads.
 */
#include "engine/platform/HostBridge.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Built at first use, so registering from another file's static initialiser works. std::less<>
// lets hasFactory() search with a string_view without building a string.
std::map<std::string, HostBridge::Factory, std::less<>>& factories() {
    static std::map<std::string, HostBridge::Factory, std::less<>> table;
    return table;
}

} // namespace

void HostBridge::registerFactory(const std::string& className, Factory factory) {
    factories()[className] = std::move(factory);
}

void HostBridge::unregisterFactory(const std::string& className) { factories().erase(className); }

bool HostBridge::hasFactory(std::string_view className) { return factories().find(className) != factories().end(); }

std::unique_ptr<HostBridge> HostBridge::create(const std::string& className) {
    auto it = factories().find(className);
    if (it == factories().end() || !it->second) {
        Log::warning("Host: no host class " + className);
        return nullptr;
    }
    std::unique_ptr<HostBridge> host = it->second();
    if (!host) {
        Log::warning("Host: the host class " + className + " could not be made");
        return nullptr;
    }
    // Set only after the factory returns, so className() is still empty inside the host's
    // constructor.
    host->className_ = className;
    return host;
}

} // namespace engine
