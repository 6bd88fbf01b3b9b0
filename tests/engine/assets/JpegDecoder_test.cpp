// The bounded JPEG decoder: a huge declared photo is decoded scaled down and costs little, an
// ordinary one comes out as stb_image decoded it, and the limits turn away what would not fit.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ui/ImageFile.h"
#include "engine/ui/JpegDecoder.h"
#include "support/HostileImages.h"

namespace {

using engine::ImageFile;
using engine::JpegDecoder;

// Encodes an opaque test picture at JPEG quality 90. Red ramps across, green ramps down, and blue
// is a sawtooth that wraps at 256, so the picture holds smooth areas as well as sharp jumps.
std::vector<std::uint8_t> photoJpeg(int w, int h) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / w);
            p[1] = static_cast<std::uint8_t>(y * 255 / h);
            p[2] = static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
        }
    std::vector<std::uint8_t> out;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::uint8_t*>(data);
            // stb_image_write hands over the file in pieces, so each call has to append to what is
            // already there.
            static_cast<std::vector<std::uint8_t>*>(context)->insert(
                static_cast<std::vector<std::uint8_t>*>(context)->end(), bytes, bytes + size);
        },
        &out, w, h, 4, rgba.data(), 90);
    return out;
}

TEST(JpegDecoder, ALargePhotoIsScaledDownNoFurtherThanAPictureNeeds) {
    struct Case {
        int w, h, denominator;
    };
    // In these cases the longer side, rounded up, keeps at least 1024 pixels: 2047 / 2 gives 1024
    // and is halved, while 2046 / 2 gives 1023 and is left whole. 7000 stops at 1/4 (1750) because
    // 1/8 would leave 875. The flat strips stop earlier, with 8 rows left: 8 / 1 and 16 / 2.
    const Case cases[] = {{800, 600, 1},    {2046, 2046, 1}, {2047, 2047, 2}, {2048, 1536, 2},
                          {1536, 2048, 2},  {4096, 3072, 4}, {7000, 7000, 4}, {8192, 6144, 8},
                          {16384, 3051, 8}, {16384, 8, 1},   {16384, 16, 2}};
    for (const Case& c : cases) EXPECT_EQ(JpegDecoder::scaleFor(c.w, c.h, {}), c.denominator) << c.w << " x " << c.h;
}

TEST(JpegDecoder, AHugeDeclaredPhotoIsDecodedScaledAndAnOrdinaryOneAsBefore) {
    // 7000 x 7000 was decoded whole (196 MB of pixels, 506 MB at the peak of an import).
    const std::vector<std::uint8_t> huge = hostile::flatJpeg(7000, 7000);
    // Shows that the file itself is small, so the cost of decoding it would come from the declared
    // size.
    ASSERT_LT(huge.size(), 1u << 20);
    ImageFile image;
    std::string error;
    ASSERT_TRUE(ImageFile::decode(huge, "huge.jpg", image, error)) << error;
    EXPECT_EQ(image.width, 1750);
    EXPECT_EQ(image.height, 1750);
    EXPECT_NEAR(image.rgba[(875u * 1750 + 875) * 4], 128, 2);

    // An ordinary photo: the same pixels as stb_image gave, up to rounding and chroma upsampling.
    const std::vector<std::uint8_t> photo = photoJpeg(301, 203);
    // Neither 301 nor 203 is a multiple of 8, so the partly filled blocks at the right and bottom
    // edges are compared too.
    ASSERT_TRUE(ImageFile::decode(photo, "photo.jpg", image, error)) << error;
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA although the file has no alpha, which gives both buffers the same
    // layout for the byte by byte comparison.
    unsigned char* before = stbi_load_from_memory(photo.data(), static_cast<int>(photo.size()), &w, &h, &n, 4);
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    long long total = 0;
    int worst = 0;
    for (size_t i = 0; i < image.rgba.size(); ++i) {
        const int d = std::abs(static_cast<int>(image.rgba[i]) - before[i]);
        total += d;
        worst = std::max(worst, d);
    }
    stbi_image_free(before);
    // The mean catches a slight shift over the whole picture, the worst byte a large error in one
    // spot.
    EXPECT_LT(static_cast<double>(total) / static_cast<double>(image.rgba.size()), 1.0);
    EXPECT_LE(worst, 24);
}

TEST(JpegDecoder, WhatWouldNotFitInTheLimitsIsTurnedAway) {
    const std::vector<std::uint8_t> jpeg = hostile::flatJpeg(2400, 1200);
    JpegDecoder::Image image;
    JpegDecoder::Limits pixels;
    pixels.maxOutputBytes = 1200u * 600 * 4 - 1; // scaled to 1/2 (1200 x 600), one byte short
    EXPECT_EQ(JpegDecoder::decode(jpeg.data(), jpeg.size(), pixels, image), JpegDecoder::Status::NoMemory);
    // The declared size is filled in even on a refusal.
    EXPECT_EQ(image.declaredWidth, 2400);
    EXPECT_TRUE(image.rgba.empty());
    // Exactly 2,880,000 bytes must pass: the limit is inclusive.
    pixels.maxOutputBytes += 1;
    ASSERT_EQ(JpegDecoder::decode(jpeg.data(), jpeg.size(), pixels, image), JpegDecoder::Status::Ok) << image.detail;
    EXPECT_EQ(image.width, 1200);
    EXPECT_EQ(image.height, 600);

    // A progressive file's coefficients (8.6 MB here) are held whole while it is decoded.
    const std::vector<std::uint8_t> progressive = hostile::flatJpeg(2400, 1200, true);
    JpegDecoder::Limits work;
    // 4 MiB is below the 8.6 MB of coefficients and 16 MiB above it, so the two calls differ in
    // this limit alone.
    work.maxWorkBytes = 4u << 20;
    EXPECT_EQ(JpegDecoder::decode(progressive.data(), progressive.size(), work, image), JpegDecoder::Status::NoMemory);
    work.maxWorkBytes = 16u << 20;
    EXPECT_EQ(JpegDecoder::decode(progressive.data(), progressive.size(), work, image), JpegDecoder::Status::Ok)
        << image.detail;

    const std::vector<std::uint8_t> garbage(100, 0xAB);
    EXPECT_EQ(JpegDecoder::decode(garbage.data(), garbage.size(), {}, image), JpegDecoder::Status::Damaged);
    EXPECT_FALSE(image.detail.empty()) << "libjpeg's words are kept for the log";
}

} // namespace
