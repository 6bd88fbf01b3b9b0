#pragma once
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace game {

/// The facade for recording the board and sharing the recording as a short video. No
/// recording service is attached in this build, so the three requests do nothing; a
/// successful share (reported by such a service) pays the share reward through the HUD.
/// A persistent single instance.
class RecordManager final : public engine::Behaviour {
    GM_COMPONENT(RecordManager)
public:
    /// The one live instance.
    static inline engine::Ref<RecordManager> instance;

    /// The board scene starts: a recording service would start recording.
    void startRecord();
    /// The picture is complete: a recording service would stop.
    void stopRecord();
    /// The HUD's share button: a recording service would publish the recording.
    void shareRecord();
    /// The share went out: runs refreshUIAfterShare on the HUD of "Canvas" (two auto-fill
    /// charges); nothing when no HUD is in the scene. `result` is not read.
    void OnShareVideoSuccess(const std::map<std::string, std::string>& result);
    /// The share failed: nothing.
    void OnShareVideoFailed(const std::string& errMsg);
    /// The player cancelled the share: nothing.
    void OnShareVideoCancelled();

    const engine::MethodTable& methods() const override;

protected:
    void awake() override;
};

} // namespace game
