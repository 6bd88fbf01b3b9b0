// Every kind of PNG the bounded decoder reads comes out as the reference decoder (stb_image)
// reads it, as 8-bit RGBA.
#include <gtest/gtest.h>

#include <png.h>
#include <stb_image.h>

#include <string>
#include <vector>

#include "engine/ui/PngDecoder.h"
#include "support/HostileImages.h"

namespace {

using engine::PngDecoder;

/// A picture of `w` x `h` in libpng's simplified `format`, 8 or 16 bits a channel, of varied
/// values (a few colours only for a palette).
std::string pngOfFormat(png_uint_32 format, int w, int h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = format;
    const bool paletted = (format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    std::vector<std::uint8_t> colourMap;
    if (paletted) {
        image.colormap_entries = 4;
        // Four RGBA entries with alphas 255, 128, 0 and 255, so opaque, half clear and fully clear
        // colours all occur.
        colourMap = {250, 10, 10, 255, 10, 250, 10, 128, 10, 10, 250, 0, 200, 200, 200, 255};
    }
    const size_t size = PNG_IMAGE_SIZE(image);
    std::vector<std::uint8_t> pixels(size);
    // Palette indices run 0, 0, 0, 1, 1, 1 and so on, and stay within the four entries. Other
    // formats are filled byte by byte, so both halves of a 16-bit sample vary.
    for (size_t i = 0; i < size; ++i) pixels[i] = static_cast<std::uint8_t>(paletted ? (i / 3) % 4 : i * 37 + i / 5);
    png_alloc_size_t bytes = 0;
    // With no buffer given, this call just reports the size needed; the second call writes. The 0
    // after the size keeps 16-bit formats at 16 bits.
    png_image_write_to_memory(&image, nullptr, &bytes, 0, pixels.data(), 0, paletted ? colourMap.data() : nullptr);
    std::string out(bytes, '\0');
    EXPECT_NE(png_image_write_to_memory(&image, out.data(), &bytes, 0, pixels.data(), 0,
                                        paletted ? colourMap.data() : nullptr),
              0);
    out.resize(bytes);
    return out;
}

/// An 8-bit RGB picture of `w` x `h` stored interlaced (Adam7), its rows unfiltered.
std::string interlacedPng(int w, int h) {
    // First column and row of each Adam7 pass, then the steps between its pixels. For 19 x 13 the
    // first pass takes columns 0, 8 and 16 of rows 0 and 8, a 3 x 2 picture.
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    std::string raw;
    for (int p = 0; p < 7; ++p)
        for (int y = y0[p]; y < h; y += dy[p]) {
            // A pass without columns must add nothing, not even filter bytes. With a width of 4,
            // the second pass, which starts at column 4, is such a pass.
            if (x0[p] >= w) break;
            // Each row starts with its filter type; 0 means unfiltered.
            raw.push_back('\0');
            for (int x = x0[p]; x < w; x += dx[p])
                for (int c = 0; c < 3; ++c) raw.push_back(static_cast<char>(x * 9 + y * 5 + c * 70));
        }
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    std::string z(packed, '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &packed, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    // compressBound gave an upper bound, and compress has set the real length.
    z.resize(packed);
    std::string header;
    hostile::put32(header, static_cast<uint32_t>(w));
    hostile::put32(header, static_cast<uint32_t>(h));
    // Bit depth 8, colour type 2 (RGB), standard compression and filtering, interlace 1. The
    // length is given because the zero bytes would otherwise end the string.
    header += std::string("\x08\x02\x00\x00\x01", 5);
    return "\x89PNG\r\n\x1a\n" + hostile::pngChunk("IHDR", header) + hostile::pngChunk("IDAT", z) +
           hostile::pngChunk("IEND", "");
}

TEST(PngDecoder, EveryKindOfPngReadsAsTheReferenceDecoderReadsIt) {
    struct Case {
        const char* kind;
        std::string bytes;
    };
    const Case cases[] = {
        {"grey", pngOfFormat(PNG_FORMAT_GRAY, 19, 13)},
        {"grey and alpha", pngOfFormat(PNG_FORMAT_GA, 19, 13)},
        {"RGB", pngOfFormat(PNG_FORMAT_RGB, 19, 13)},
        {"RGBA", pngOfFormat(PNG_FORMAT_RGBA, 19, 13)},
        {"16-bit RGBA", pngOfFormat(PNG_FORMAT_LINEAR_RGB_ALPHA, 19, 13)},
        {"palette with transparency", pngOfFormat(PNG_FORMAT_RGBA_COLORMAP, 19, 13)},
        {"interlaced RGB", interlacedPng(19, 13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        int w = 0, h = 0, n = 0;
        stbi_uc* expected = stbi_load_from_memory(bytes, static_cast<int>(c.bytes.size()), &w, &h, &n, 4);
        ASSERT_NE(expected, nullptr) << stbi_failure_reason();
        PngDecoder::Image image;
        ASSERT_EQ(PngDecoder::decode(bytes, c.bytes.size(), {}, image), PngDecoder::Status::Ok) << image.detail;
        EXPECT_EQ(image.width, w);
        EXPECT_EQ(image.height, h);
        // Compared as one condition, so that a mismatch does not print all 988 bytes of both
        // pictures.
        EXPECT_TRUE(std::vector<std::uint8_t>(expected, expected + w * h * 4) == image.rgba);
        stbi_image_free(expected);
    }
}

TEST(PngDecoder, AHeaderThatClaimsMoreThanTheDataHoldsIsRefusedAndFreed) {
    // 7000 x 7000 declared, ten rows of data: refused, nothing kept; a cut file, a wrong
    // first chunk and a picture over the limits are told apart.
    const std::string whole = pngOfFormat(PNG_FORMAT_RGBA, 64, 64);
    // The 13 header bytes follow the signature (8), the chunk's length (4) and its type (4). With
    // the check sum (4) the chunk ends at byte 33, where the rest is taken up again below.
    std::string header = whole.substr(16, 13);
    // 0x1B58 is 7000, written big-endian for the width and then the height.
    header.replace(0, 8, std::string("\0\0\x1B\x58\0\0\x1B\x58", 8));
    const std::string claims = whole.substr(0, 8) + hostile::pngChunk("IHDR", header) + whole.substr(33);
    std::string noHeader = whole;
    // Bytes 12 to 15 are the first chunk's type, so the file no longer begins with IHDR.
    noHeader.replace(12, 4, "IDAT");
    struct Case {
        const char* what;
        std::string bytes;
        PngDecoder::Limits limits;
        PngDecoder::Status status;
    };
    // The cut takes 20 bytes, more than the 12 of the closing IEND chunk, so the chunk before it
    // is damaged as well.
    const Case cases[] = {
        {"claims 7000 x 7000", claims, {}, PngDecoder::Status::Damaged},
        {"cut", whole.substr(0, whole.size() - 20), {}, PngDecoder::Status::CutShort},
        {"no header first", noHeader, {}, PngDecoder::Status::Damaged},
        {"over the limits", whole, {32, 1024}, PngDecoder::Status::TooLarge},
        {"not a PNG", "GIF89a", {}, PngDecoder::Status::NotPng},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PngDecoder::Image image;
        EXPECT_EQ(
            PngDecoder::decode(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), c.limits, image),
            c.status);
        EXPECT_TRUE(image.rgba.empty());
        // An empty vector may still own its memory. Zero capacity shows that no buffer is left
        // behind, which for 7000 x 7000 RGBA would be 196 MB.
        EXPECT_EQ(image.rgba.capacity(), 0u);
    }
}

} // namespace
