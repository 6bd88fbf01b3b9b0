/*
 * Compiles only if the engine's probe and log headers both resolve.
 */
#include "engine/probe/Probe.h"

#include "engine/core/Log.h"

int layerProbe() { return kLayerProbe; }
