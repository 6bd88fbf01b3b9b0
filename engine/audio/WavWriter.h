#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

/// Writes 16-bit PCM WAV files (for listening to and measuring rendered sound).
class WavWriter {
public:
    /// Writes interleaved float samples (clipped to -1..1); false with `error` set on failure.
    static bool write(const std::string& path, const std::vector<float>& samples, int channels, int sampleRate,
                      std::string* error = nullptr);
    /// Writes a clip's samples as they are.
    static bool write(const std::string& path, const AudioClip& clip, std::string* error = nullptr);
};

} // namespace engine
