#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/HostBridge.h"

namespace game {

/// The bridge to the app's host (the phone's Java activity, the desktop stand-in, or a test's
/// recording host) and the holder of the pending reward event. A persistent single instance.
class DDO final : public engine::Component {
    GM_COMPONENT(DDO)
public:
    /// The one live bridge.
    static inline engine::Ref<DDO> instance;
    /// The host object; null when it could not be made (calls are then logged and dropped).
    static inline std::unique_ptr<engine::HostBridge> jo;

    /// Which screen asked for the pending reward ("UnlockLevel", "UnlockVip", "AutoFill",
    /// "AnimalSound"); nothing clears it, the next request overwrites it.
    std::string rewardVideoAd_eventName;
    /// A detail of the pending reward (a bonus level id, a number of charges).
    std::string rewardVideoAd_eventName_param;

    /// Runs the host's void method `methodName` with the text arguments. Without a host it
    /// logs that the host object is missing and does nothing. Main thread only.
    static void callAndroid(const std::string& methodName, const std::vector<std::string>& args = {});
    /// The host class made on waking: the package identifier followed by ".AndroidActivity".
    static std::string hostClassName();

protected:
    /// Claims the instance (or removes this object), then makes the host object, replacing
    /// any earlier one.
    void awake() override;
};

} // namespace game
