/*
 * Hands the build's identity to the app facilities, then makes the persistent instances one after
 * another, four through PersistentInstance and the sound table through its own maker.
 */
#include "game/shell/ShellObjects.h"

#include <string>

#include "engine/platform/AppFacilities.h"
#include "game/audio/AudioManager.h"
#include "game/shell/AdManager.h"
#include "game/shell/Constant.h"
#include "game/shell/DDO.h"
#include "game/shell/EscapeManager.h"
#include "game/lookup/PersistentInstance.h"
#include "game/shell/RecordManager.h"

namespace game {

void ShellObjects::installIdentity() {
    engine::AppFacilities::setIdentity({std::string(Constant::PRODUCT_NAME), std::string(Constant::PACKAGE_IDENTIFIER),
                                        std::string(Constant::VERSION)});
}

void ShellObjects::create() {
    // Identity goes first, so that it is already in place while the instances below are being
    // made.
    installIdentity();
    PersistentInstance::create(EscapeManager::instance, "EscapeManager");
    PersistentInstance::create(DDO::instance, "DDO");
    PersistentInstance::create(AdManager::instance, AdManager::kObjectName);
    PersistentInstance::create(RecordManager::instance, "RecordManager");
    AudioManager::createPersistent();
}

} // namespace game
