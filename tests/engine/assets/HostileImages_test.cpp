// Picture files made to hurt: decompression bombs through the player's import and the game's
// sprite loader, photos that say how they are turned, and damaged files that must be told in
// words.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/ui/ImageFile.h"
#include "engine/ui/Sprite.h"
#include "support/HostileImages.h"

namespace {

namespace fs = std::filesystem;
using engine::ImageFile;

fs::path scratch(const std::string& name) {
    const fs::path dir = fs::path(GM_TEST_BINARY_DIR) / "hostile-images";
    fs::create_directories(dir);
    return dir / name;
}

void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

/// Runs `work` in a child process and returns how far it raised the child's peak resident
/// memory, in MiB (the child starts at this process's own); -1 when the child failed.
long peakGrowthMiB(const std::function<bool()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        const bool ok = work();
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        const long grew = (after.ru_maxrss - before.ru_maxrss) / 1024;
        [[maybe_unused]] const ssize_t n = ::write(fds[1], &grew, sizeof grew);
        std::_Exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    long grew = -1;
    if (::read(fds[0], &grew, sizeof grew) != static_cast<ssize_t>(sizeof grew)) grew = -1;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? grew : -1;
}

TEST(HostileImages, ADecompressionBombCostsNoMoreThanThePictureItDeclares) {
    // 64 x 64 pixels declared (16 KiB of rows), with a GiB of zeros compressed into about a
    // MiB: in the image data past the last row, or in a text chunk. Each was decoded whole
    // (1.18 GB for the first). Now the import and the sprite loader read a 64 x 64 picture and
    // stay within a few MiB.
    struct Case {
        const char* name;
        hostile::Bomb where;
    };
    const Case cases[] = {{"image-data-bomb.png", hostile::Bomb::ImageData},
                          {"ztxt-bomb.png", hostile::Bomb::CompressedText},
                          {"itxt-bomb.png", hostile::Bomb::InternationalText}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = hostile::bombPng(c.where, 64, 1024);
        ASSERT_LT(bytes.size(), 2u << 20);
        const fs::path file = scratch(c.name);
        writeFile(file, bytes);
        const long imported = peakGrowthMiB([&] {
            ImageFile image;
            std::string error;
            return ImageFile::load(file, image, error) && image.width == 64 && image.height == 64;
        });
        EXPECT_GE(imported, 0) << "the import refused or failed";
        EXPECT_LT(imported, 32) << "MiB";
        const long sprite = peakGrowthMiB([&] {
            std::string error;
            return engine::Sprite::decode("bomb", reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                          error) != nullptr;
        });
        EXPECT_GE(sprite, 0) << "the sprite loader refused or failed";
        EXPECT_LT(sprite, 32) << "MiB";
    }
}

TEST(HostileImages, AHugeDeclaredPhotoCostsNoMoreThanThePictureMadeOfIt) {
    // 7000 x 7000 in a few hundred KB: decoded whole, its pixels alone were 196 MB (506 MB at
    // the peak of an import). Now it is decoded at 1/4, 1750 x 1750 (12 MB).
    const std::vector<std::uint8_t> bytes = hostile::flatJpeg(7000, 7000);
    const fs::path file = scratch("huge.jpg");
    writeFile(file, {bytes.begin(), bytes.end()});
    const long imported = peakGrowthMiB([&] {
        ImageFile image;
        std::string error;
        return ImageFile::load(file, image, error) && image.width == 1750 && image.height == 1750;
    });
    EXPECT_GE(imported, 0) << "the import refused or failed";
    EXPECT_LT(imported, 48) << "MiB";
}

std::string jpegOf(const std::vector<std::uint8_t>& rgba, int w, int h) {
    std::string out;
    stbi_write_jpg_to_func([](void* context, void* data,
                              int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
                           &out, w, h, 4, rgba.data(), 95);
    return out;
}

TEST(HostileImages, APhotoIsImportedUprightWhateverItsExifOrientation) {
    // The picture as it was taken, 64 x 32 in four quarters (red, green / blue, white), is
    // stored turned as each orientation says: its first row goes to the side named first,
    // its first column to the side named second. Decoded, it must stand as taken.
    enum Side { Top, Bottom, Left, Right };
    const std::pair<Side, Side> orientations[9] = {
        {},          {Top, Left},  {Top, Right},    {Bottom, Right}, {Bottom, Left},
        {Left, Top}, {Right, Top}, {Right, Bottom}, {Left, Bottom}};
    constexpr int kW = 64, kH = 32;
    const std::uint8_t quarters[4][3] = {{220, 30, 30}, {30, 200, 40}, {30, 40, 210}, {240, 240, 240}};
    auto upright = [&](int x, int y) { return quarters[(y >= kH / 2 ? 2 : 0) + (x >= kW / 2 ? 1 : 0)]; };
    for (int o = 1; o <= 8; ++o) {
        const auto [row0, col0] = orientations[o];
        const bool swaps = row0 == Left || row0 == Right;
        const int sw = swaps ? kH : kW, sh = swaps ? kW : kH;
        std::vector<std::uint8_t> stored(static_cast<size_t>(sw) * sh * 4, 255);
        for (int sy = 0; sy < sh; ++sy)
            for (int sx = 0; sx < sw; ++sx) {
                int vx = 0, vy = 0;
                switch (row0) {
                    case Top: vy = sy; break;
                    case Bottom: vy = kH - 1 - sy; break;
                    case Left: vx = sy; break;
                    case Right: vx = kW - 1 - sy; break;
                }
                switch (col0) {
                    case Top: vy = sx; break;
                    case Bottom: vy = kH - 1 - sx; break;
                    case Left: vx = sx; break;
                    case Right: vx = kW - 1 - sx; break;
                }
                std::memcpy(&stored[(static_cast<size_t>(sy) * sw + sx) * 4], upright(vx, vy), 3);
            }
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE("orientation " + std::to_string(o) + (bigEndian ? ", Motorola order" : ", Intel order"));
            const std::string jpeg = hostile::withOrientation(jpegOf(stored, sw, sh), o, bigEndian);
            ImageFile image;
            std::string error;
            ASSERT_TRUE(ImageFile::decode({jpeg.begin(), jpeg.end()}, "photo.jpg", image, error)) << error;
            ASSERT_EQ(image.width, kW);
            ASSERT_EQ(image.height, kH);
            for (int q = 0; q < 4; ++q) {
                const int x = (q % 2) * kW / 2 + kW / 4, y = (q / 2) * kH / 2 + kH / 4;
                const std::uint8_t* got = &image.rgba[(static_cast<size_t>(y) * kW + x) * 4];
                for (int ch = 0; ch < 3; ++ch)
                    EXPECT_NEAR(got[ch], quarters[q][ch], 40) << "quarter " << q << " channel " << ch;
            }
        }
    }
}

TEST(HostileImages, ADamagedPictureIsToldInWords) {
    // The decoders' own words ("bad huffman code", "outofmem", "incorrect data check") mean
    // nothing to a player.
    std::vector<std::uint8_t> rgba(64 * 64 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7);
    std::string jpeg = jpegOf(rgba, 64, 64);
    const size_t scan = jpeg.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    for (size_t i = scan + 20; i + 4 < jpeg.size(); i += 3) jpeg[i] = static_cast<char>(0xFE);
    std::string png = hostile::bombPng(hostile::Bomb::ImageData, 64, 1);
    const size_t data = png.find("IDAT") + 4;
    for (size_t i = data + 2; i < data + 40; ++i) png[i] = static_cast<char>(0xFF); // kept its check sum wrong too
    for (const auto& [name, bytes] : {std::pair{"photo.jpg", jpeg}, std::pair{"picture.png", png}}) {
        ImageFile image;
        std::string error;
        EXPECT_FALSE(ImageFile::decode({bytes.begin(), bytes.end()}, name, image, error));
        EXPECT_EQ(error, "\"" + std::string(name) + "\" is damaged: the picture in it cannot be read.");
    }
}

} // namespace
