#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The app's host on a phone (the Java activity of the package) or its stand-in on the desktop
/// and in tests. The game calls void methods on it by name with text arguments; the host
/// answers later, by object and method name, through HostCallbackQueue (never from inside
/// call()). Hosts are made by class name from a registry of factories.
class HostBridge {
public:
    using Factory = std::function<std::unique_ptr<HostBridge>()>;

    virtual ~HostBridge() = default;

    /// Runs the host method `method` with the arguments. Returns nothing; an unknown method is
    /// the host's business (it logs it).
    virtual void call(const std::string& method, const std::vector<std::string>& args) = 0;
    /// Whether this host answers reward requests on every channel (the web page's host): a
    /// channel that grants rewards at once then asks it instead, and it grants when it will.
    virtual bool answersEveryReward() const { return false; }
    /// The class name it was made under (empty when made directly).
    const std::string& className() const { return className_; }

    /// Registers (or replaces) the factory of a host class name.
    static void registerFactory(const std::string& className, Factory factory);
    /// Forgets the factory of a class name (tests).
    static void unregisterFactory(const std::string& className);
    static bool hasFactory(std::string_view className);
    /// A new host of that class; null, with a warning naming the class, when no factory is
    /// registered under it or the factory makes nothing.
    static std::unique_ptr<HostBridge> create(const std::string& className);

private:
    std::string className_;
};

} // namespace engine
