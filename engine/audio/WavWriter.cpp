/*
 * Builds a complete WAV file in memory, a 44-byte header and then 16-bit samples, and writes it
 * out in one go. Both write() overloads end in writePcm(); the float one converts its samples
 * first, while the clip one passes them unchanged. Failures to open or write return false and fill
 * the error text if the caller gave one.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace engine {

namespace {

// Lowest byte first, as WAV requires, whatever the machine's own order: 44100 (0xAC44) becomes 44
// AC 00 00.
void put32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
// Copies exactly four characters without the terminator, which is why "fmt " carries a trailing
// space.
void putTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// The count is of samples over all channels, not of frames.
bool writePcm(const std::string& path, const std::int16_t* pcm, std::size_t count, int channels, int sampleRate,
              std::string* error) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(count * 2);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 bytes of header, plus the
    // data.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, static_cast<std::uint16_t>(channels));
    put32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, then bytes per frame: stereo at 44100 Hz gives 176400 and 4.
    put32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (std::size_t i = 0; i < count; ++i) put16(out, static_cast<std::uint16_t>(pcm[i]));

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        if (error) *error = "cannot open " + path + " for writing";
        return false;
    }
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace

bool WavWriter::write(const std::string& path, const std::vector<float>& samples, int channels, int sampleRate,
                      std::string* error) {
    std::vector<std::int16_t> pcm(samples.size());
    // Clamping comes before scaling so that loud samples flatten instead of wrapping: 2.0 gives
    // 32767, -1.0 gives -32767 and 0.5 rounds to 16384.
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    return writePcm(path, pcm.data(), pcm.size(), channels, sampleRate, error);
}

bool WavWriter::write(const std::string& path, const AudioClip& clip, std::string* error) {
    const auto pcm = clip.samples();
    return writePcm(path, pcm->data(), pcm->size(), clip.channels(), clip.sampleRate(), error);
}

} // namespace engine
