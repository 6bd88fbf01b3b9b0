/*
 * Claims the single instance on waking and offers its requests by name through a method table. The
 * requests and the failed and cancelled callbacks have empty bodies; only a successful share acts,
 * by sending a message to "Canvas".
 */
#include "game/shell/RecordManager.h"

#include "engine/core/World.h"
#include "game/lookup/PersistentInstance.h"

namespace game {

const engine::MethodTable& RecordManager::methods() const {
    // Built on the first call and shared by every instance afterwards.
    static const engine::MethodTable table{
        engine::method("startRecord", &RecordManager::startRecord),
        engine::method("stopRecord", &RecordManager::stopRecord),
        engine::method("shareRecord", &RecordManager::shareRecord),
        engine::method("OnShareVideoFailed", &RecordManager::OnShareVideoFailed),
        engine::method("OnShareVideoCancelled", &RecordManager::OnShareVideoCancelled),
    };
    return table;
}

void RecordManager::awake() { PersistentInstance::claim(instance, this); }

void RecordManager::startRecord() {}

void RecordManager::stopRecord() {}

void RecordManager::shareRecord() {}

void RecordManager::OnShareVideoSuccess(const std::map<std::string, std::string>&) {
    // The receiver is chosen by text, so renaming the object or its method must be matched here.
    engine::sendMessage(engine::find("Canvas"), "refreshUIAfterShare");
}

void RecordManager::OnShareVideoFailed(const std::string&) {}

void RecordManager::OnShareVideoCancelled() {}

} // namespace game
