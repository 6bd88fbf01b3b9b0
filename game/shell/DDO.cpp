#include "game/shell/DDO.h"

#include "engine/core/Log.h"
#include "engine/platform/AppFacilities.h"
#include "game/lookup/PersistentInstance.h"

namespace game {

std::string DDO::hostClassName() { return engine::AppFacilities::identifier() + ".AndroidActivity"; }

void DDO::awake() {
    PersistentInstance::claim(instance, this);
    // Both the first bridge and a later one make the host, as the phone's bridge does.
    jo = engine::HostBridge::create(hostClassName());
}

void DDO::callAndroid(const std::string& methodName, const std::vector<std::string>& args) {
    if (!jo) {
        engine::Log::warning("DDO: the host object is missing; " + methodName + " not delivered");
        return;
    }
    jo->call(methodName, args);
}

} // namespace game
