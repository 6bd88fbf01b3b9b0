/*
 * Compiles only if the probe header and the game's state header resolve.
 */
#include "game/probe/Probe.h"

#include "game/state/PrefKeys.h"

int layerProbe() { return kLayerProbe; }
