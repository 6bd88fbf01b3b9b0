// libFuzzer target for the input-script parser behind --input-script: any bytes must give
// events within the script's bounds, or an error naming the script and a line, and never a
// crash or a sanitizer report.
//
// Build (clang only): see tests/fuzz/CMakeLists.txt (configure with -DGM_FUZZ=ON).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/app/AppInputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::AppInputScript script;
    std::string error;
    if (!engine::AppInputScript::parse(text, "fuzz", script, error)) {
        if (error.rfind("fuzz:", 0) != 0) __builtin_trap(); // the error names the line
        return 0;
    }
    if (script.events().size() > 220'000) __builtin_trap();
    std::uint64_t last = 0;
    for (const auto& e : script.events()) {
        if (e.frame < 1 || e.frame < last) __builtin_trap(); // sorted by frame
        if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y) || std::fabs(e.position.x) > 100000.0f ||
            std::fabs(e.position.y) > 100000.0f)
            __builtin_trap();
        last = e.frame;
    }
    return 0;
}
