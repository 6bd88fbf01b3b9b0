// libFuzzer target for the picture loader: any bytes must give a picture that keeps its
// promises, or an error with a position, and never a crash or a sanitizer report.
//
// Build (clang only):  see tests/fuzz/CMakeLists.txt, or directly:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//     tests/fuzz/picture_fuzz.cpp game/picture/Picture.cpp -o build/picture_fuzz
// Run with the shipped pictures as the seed corpus:
//   mkdir -p build/picture-corpus && build/picture_fuzz build/picture-corpus assets/pictures

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/picture/Picture.h"

using namespace game;

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    PictureResult r = Picture::parse(text, "fuzz");
    if (!r) {
        check(r.error.line >= 1 && r.error.column >= 1 && !r.error.message.empty());
        return 0;
    }
    const Picture& p = *r.picture;
    check(p.width() >= 1 && p.width() <= Picture::kMaxColumns);
    check(p.height() >= 1 && p.height() <= Picture::kMaxRows);
    check(p.colourCount() >= 1 && !p.title().empty());
    int counted[100] = {};
    for (int row = 0; row < p.height(); ++row)
        for (int column = 0; column < p.width(); ++column) {
            const Picture::Cell& c = p.cell(column, row);
            if (c.isColour()) {
                check(c.colour >= 1 && c.colour <= p.colourCount());
                ++counted[c.colour];
            }
        }
    for (int k = 1; k <= p.colourCount(); ++k) {
        check(p.colour(k).number == k);
        check(counted[k] == p.tileCount(k) && counted[k] > 0);
    }
    return 0;
}
