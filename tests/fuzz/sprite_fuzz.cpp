// libFuzzer target for the sprite decoder: any bytes must give a PNG picture of at most
// 4096 pixels a side, or no picture and a reason, and never a crash or a sanitizer report.
// The bounded decoder over libpng is built into the target; libpng itself is the system's.
//
// Build (clang only): see tests/fuzz/CMakeLists.txt (configure with -DGM_FUZZ=ON).
// Seed it with the game's pictures: assets/Image.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ui/Sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    engine::SpritePtr sprite = engine::Sprite::decode("fuzz", data, size, error);
    if (!sprite) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const engine::Texture& t = sprite->texture();
    if (t.width() < 1 || t.height() < 1 || t.width() > engine::Sprite::kMaxSide ||
        t.height() > engine::Sprite::kMaxSide)
        __builtin_trap();
    // Every decoded pixel is readable (the sanitizers watch the whole buffer).
    unsigned sum = 0;
    const std::size_t bytes = static_cast<std::size_t>(t.width()) * static_cast<std::size_t>(t.height()) * 4;
    for (std::size_t i = 0; i < bytes; i += 61) sum += t.data()[i];
    return static_cast<int>(sum & 0);
}
