// libFuzzer target for the rich-text parser that every label runs on its text: any bytes must
// give exactly one entry per code point (the four-vertices rule of laid-out text rests on it),
// markup or not, and never a crash or a sanitizer report.
//
// Build (clang only): see tests/fuzz/CMakeLists.txt (configure with -DGM_FUZZ=ON).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/text/RichText.h"
#include "engine/text/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t codePoints = engine::Utf8::length(text);
    for (bool markup : {true, false}) {
        auto chars = engine::RichText::parse(text, markup, nullptr, false);
        if (chars.size() != codePoints) __builtin_trap();
    }
    return 0;
}
