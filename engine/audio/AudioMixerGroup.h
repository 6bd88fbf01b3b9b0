#pragma once
#include <cstdint>
#include <string>

namespace engine {

/// A mixer group: one gain applied on top of the volume of every player routed to it.
/// Shared by its players (std::shared_ptr); changing the gain reaches players that are
/// already sounding at the end of the frame.
class AudioMixerGroup {
public:
    explicit AudioMixerGroup(std::string name = "Master", float gain = 1.0f);

    /// The group's name.
    const std::string& name() const { return name_; }
    /// Linear gain, 0 and up (1 leaves the players' volumes as they are).
    float gain() const { return gain_; }
    /// Sets the gain (negative values read as 0).
    void setGain(float gain);
    /// Moves whenever the gain changes.
    std::uint32_t version() const { return version_; }

private:
    std::string name_;
    float gain_;
    std::uint32_t version_ = 0;
};

} // namespace engine
