// Making a picture of a photo-sized image (4,000 x 3,000, a photo-like noise field), as a PNG
// and as a JPEG file: the whole import (read, header check, decode, shrink, colour reduction,
// the picture's text) against the decode alone, which any import must pay.
// Run: build/release/bench/import_bench
#include <benchmark/benchmark.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#include "engine/ui/ImageFile.h"
#include "engine/ui/JpegDecoder.h"
#include "engine/ui/PngDecoder.h"
#include "game/picture/PictureMaker.h"
#include "tests/game/import/ImageMakers.h"

namespace fs = std::filesystem;

namespace {

const engine::ImageFile& photo() {
    // Built on the first call and kept until the program ends, so the benchmarks share the same
    // pixels and the reference stays valid.
    static const engine::ImageFile image = import_test::noise(4000, 3000, 11);
    return image;
}

// The first call writes both files, whichever one is asked for. Callers fetch the path before
// their timed loop, so making the image and encoding it are never measured. The process id in the
// folder name keeps simultaneous runs apart.
const fs::path& fileOf(bool jpeg) {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("gm-import-bench-" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    static const fs::path png = [] {
        fs::path p = dir / "photo.png";
        // The last argument is the bytes per row: 4000 pixels * 4 channels = 16,000.
        stbi_write_png(p.c_str(), photo().width, photo().height, 4, photo().rgba.data(), photo().width * 4);
        return p;
    }();
    static const fs::path jpg = [] {
        fs::path p = dir / "photo.jpg";
        stbi_write_jpg(p.c_str(), photo().width, photo().height, 4, photo().rgba.data(), 90);
        return p;
    }();
    return jpeg ? jpg : png;
}

void BM_DecodeOnly(benchmark::State& state) {
    const fs::path& file = fileOf(state.range(0) != 0);
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        // The final 4 asks for RGBA whatever the file holds, so PNG and JPEG both decode to 4000 *
        // 3000 * 4 = 48,000,000 bytes; `n` receives the file's own channel count.
        unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}
BENCHMARK(BM_DecodeOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The game's PNG decoder (libpng, bounded by the declared size) on the same file, against
// stb_image's BM_DecodeOnly/0 above.
void BM_DecodeBoundedPng(benchmark::State& state) {
    std::ifstream in(fileOf(false), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (auto _ : state) {
        engine::PngDecoder::Image image;
        if (engine::PngDecoder::decode(bytes.data(), bytes.size(), {}, image) != engine::PngDecoder::Status::Ok) {
            state.SkipWithError("not decoded");
            break;
        }
        benchmark::DoNotOptimize(image.rgba.data());
    }
}
BENCHMARK(BM_DecodeBoundedPng)->Unit(benchmark::kMillisecond)->Iterations(5);

// The game's JPEG decoder (libjpeg) on the same JPEG, against stb_image's BM_DecodeOnly/1:
// at full size (/1), and scaled to 1/2 as an import decodes a 4,000-pixel photo (/0).
void BM_DecodeBoundedJpeg(benchmark::State& state) {
    std::ifstream in(fileOf(true), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    engine::JpegDecoder::Limits limits;
    if (state.range(0) != 0) limits.minLongSide = 1 << 30;
    for (auto _ : state) {
        engine::JpegDecoder::Image image;
        if (engine::JpegDecoder::decode(bytes.data(), bytes.size(), limits, image) != engine::JpegDecoder::Status::Ok) {
            state.SkipWithError(image.detail.c_str());
            break;
        }
        benchmark::DoNotOptimize(image.rgba.data());
    }
}
BENCHMARK(BM_DecodeBoundedJpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Import(benchmark::State& state) {
    const fs::path& file = fileOf(state.range(0) != 0);
    const int side = static_cast<int>(state.range(1)), colours = static_cast<int>(state.range(2));
    for (auto _ : state) {
        engine::ImageFile image;
        std::string error;
        if (!engine::ImageFile::load(file, image, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        auto made = game::PictureMaker::make(image, side, colours, "photo");
        benchmark::DoNotOptimize(made.text.data());
        state.counters["colours"] = made.colours;
    }
}
BENCHMARK(BM_Import)
    ->Args({0, 96, 24})
    ->Args({1, 96, 24})
    ->Args({1, 32, 12})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_MakeFromPixels(benchmark::State& state) {
    // Fetched before the loop to keep the noise out of the timing. With the same 96 and 24 as two
    // of the import runs, the difference from those is roughly the cost of loading the file.
    const engine::ImageFile& image = photo();
    for (auto _ : state) {
        auto made = game::PictureMaker::make(image, 96, 24, "photo");
        benchmark::DoNotOptimize(made.text.data());
    }
}
BENCHMARK(BM_MakeFromPixels)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
