// Renders pictures to PNG files so they can be looked at without starting the game: each
// numbered cell a small rounded square in its colour, "white" cells as white squares and
// "emptyboard" cells left out, on a light grey ground. With no files named, renders every
// shipped picture and two contact sheets (free levels, bonus levels); with several files
// named, one sheet of them.
//
//   picture_preview [--cell PIXELS] OUT_DIR [PICTURE_FILE...]

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/picture/Picture.h"
#include "game/picture/PictureLibrary.h"
#include "stb_image_write.h"

using namespace game;

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

// Ground and white tiles differ, so a white cell can be told from one left out.
constexpr Rgb kGround{226, 228, 232};
constexpr Rgb kWhiteTile{255, 255, 255};

// An RGB image with 3 bytes per pixel, rows from the top down without padding. Everything is drawn
// through put(), which clips, so shapes may hang over the edge.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width * height * 3)) {
        fill(0, 0, width, height, kGround);
    }

    // Limits the loops to the canvas, so a large rectangle costs no more than its visible part.
    void fill(int x0, int y0, int w, int h, Rgb c) {
        for (int y = std::max(0, y0); y < std::min(height_, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(width_, x0 + w); ++x) put(x, y, c, 1.0f);
    }

    /// A square of side `size` at (x0, y0) with rounded corners, edges smoothed by 4x4 samples.
    void roundedSquare(int x0, int y0, int size, float radius, Rgb c) {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // How many of the pixel's 16 samples lie in the shape; 8 of them give a half blend
                // with what is below.
                int inside = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        // Samples sit at the middle of each quarter: 0.125, 0.375, 0.625 and 0.875
                        // into the pixel.
                        const float px = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f;
                        const float py = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f;
                        const float s = static_cast<float>(size);
                        // How far the sample lies outside the span from radius to size - radius,
                        // and 0 within it, so only the corners are cut. With size 12 and radius
                        // 3.36 the sample at 0.875, 0.875 has dx = dy = 2.485; 12.35 exceeds
                        // 11.29, so the corner pixel stays ground.
                        const float dx = std::max({radius - px, px - (s - radius), 0.0f});
                        const float dy = std::max({radius - py, py - (s - radius), 0.0f});
                        if (dx * dx + dy * dy <= radius * radius) ++inside;
                    }
                if (inside > 0) put(x0 + x, y0 + y, c, static_cast<float>(inside) / 16.0f);
            }
    }

    // The last argument is the length of a row in bytes; stb gives 0 on failure.
    bool write(const std::filesystem::path& path) const {
        return stbi_write_png(path.string().c_str(), width_, height_, 3, pixels_.data(), width_ * 3) != 0;
    }

private:
    // Moves each channel towards the new colour by alpha: white at 0.5 over a ground value of 226
    // gives 240.5, rounded to 241. Alpha 1 replaces it.
    void put(int x, int y, Rgb c, float alpha) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        std::uint8_t* p = &pixels_[static_cast<size_t>((y * width_ + x) * 3)];
        const std::uint8_t v[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(std::lround(p[i] + (v[i] - p[i]) * alpha));
    }

    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

/// Draws `picture` with its top-left cell at (x0, y0), `cell` pixels per cell.
void draw(Canvas& canvas, const Picture& picture, int x0, int y0, int cell) {
    // From 8 pixels on, each cell gives up 1 pixel on every side, which leaves 2 between
    // neighbours; smaller cells touch. A cell of 14 holds a square of 12.
    const int gap = cell >= 8 ? 1 : 0;
    const float radius = static_cast<float>(cell - 2 * gap) * 0.28f;
    for (int row = 0; row < picture.height(); ++row)
        for (int column = 0; column < picture.width(); ++column) {
            const Picture::Cell& c = picture.cell(column, row);
            if (c.kind == Picture::Cell::Kind::EmptyBoard) continue;
            // Cells that are neither empty nor coloured keep this white.
            Rgb rgb = kWhiteTile;
            if (c.isColour()) {
                const Picture::Colour& col = picture.colour(c.colour);
                rgb = {col.r, col.g, col.b};
            }
            canvas.roundedSquare(x0 + column * cell + gap, y0 + row * cell + gap, cell - 2 * gap, radius, rgb);
        }
}

bool renderOne(const Picture& picture, const std::filesystem::path& out, int cell) {
    // One cell of ground all round: 20 columns at 14 pixels make an image 308 wide.
    const int margin = cell;
    Canvas canvas(picture.width() * cell + 2 * margin, picture.height() * cell + 2 * margin);
    draw(canvas, picture, margin, margin, cell);
    return canvas.write(out);
}

/// One sheet with the pictures side by side, each scaled to fit the largest grid.
bool renderSheet(const std::vector<Picture>& pictures, const std::filesystem::path& out, int perRow) {
    // Nothing to draw counts as success and writes no file. This must come before the division by
    // perRow, which is 0 when all the files named failed to load.
    if (pictures.empty()) return true;
    const int cell = 4;
    // Room for the largest grid at 4 pixels per cell, plus 6 pixels on each side.
    const int boxW = Picture::kMaxColumns * cell + 12;
    const int boxH = Picture::kMaxRows * cell + 12;
    // Rounds up: 23 pictures at 10 per row need 3 rows.
    const int rows = (static_cast<int>(pictures.size()) + perRow - 1) / perRow;
    Canvas canvas(perRow * boxW, rows * boxH);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        const int bx = static_cast<int>(i) % perRow * boxW;
        const int by = static_cast<int>(i) / perRow * boxH;
        // Whole pixels per cell, taken from the tighter direction. A picture half the largest grid
        // both ways gets 8, so it also gets gaps between its cells.
        const int scale =
            std::max(1, std::min(Picture::kMaxColumns * cell / p.width(), Picture::kMaxRows * cell / p.height()));
        // A lighter panel 4 pixels inside the box; a picture that fits the largest grid keeps at
        // least 2 pixels of it on each side.
        canvas.fill(bx + 4, by + 4, boxW - 8, boxH - 8, {240, 241, 243});
        draw(canvas, p, bx + (boxW - p.width() * scale) / 2, by + (boxH - p.height() * scale) / 2, scale);
    }
    return canvas.write(out);
}

} // namespace

int main(int argc, char** argv) {
    int cell = 14;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--cell" && i + 1 < argc) {
            // Text that is not a number reads as 0 and so ends up as 3, the smallest size.
            cell = std::clamp(std::atoi(argv[++i]), 3, 64);
        } else {
            args.push_back(a);
        }
    }
    if (args.empty()) {
        std::fprintf(stderr, "usage: picture_preview [--cell PIXELS] OUT_DIR [PICTURE_FILE...]\n");
        return 2;
    }
    const std::filesystem::path outDir = args[0];
    std::error_code ec;
    // An error here does not stop the program; a missing folder shows later as pictures that
    // cannot be written.
    std::filesystem::create_directories(outDir, ec);

    std::vector<std::filesystem::path> files;
    for (size_t i = 1; i < args.size(); ++i) files.emplace_back(args[i]);
    // Noted before the list is filled, because it also decides below which sheets are made.
    const bool shipped = files.empty();
    if (shipped)
        for (const auto& e : PictureLibrary::all()) files.push_back(e.path);

    int failures = 0;
    std::vector<Picture> freeLevels;
    std::vector<Picture> bonusLevels;
    for (const auto& file : files) {
        // A file that does not load is reported, counted and left out of the sheets; the others
        // are still rendered.
        PictureResult r = Picture::load(file);
        if (!r) {
            std::fprintf(stderr, "%s\n", r.error.text().c_str());
            ++failures;
            continue;
        }
        const Picture& p = *r.picture;
        const auto out = outDir / (file.stem().string() + ".png");
        if (!renderOne(p, out, cell)) {
            std::fprintf(stderr, "%s: cannot write\n", out.string().c_str());
            ++failures;
        }
        // Reached also when the PNG could not be written, so the picture still counts for the
        // sheets. Names starting with "Vip" go to the bonus list.
        std::printf("%-8s %2dx%-2d %2d colours  %-20s %s\n", file.stem().string().c_str(), p.width(), p.height(),
                    p.colourCount(), p.title().c_str(), p.titleZh().c_str());
        (file.stem().string().rfind("Vip", 0) == 0 ? bonusLevels : freeLevels).push_back(p);
    }
    if (shipped) {
        renderSheet(freeLevels, outDir / "sheet_free.png", 10);
        renderSheet(bonusLevels, outDir / "sheet_bonus.png", 7);
    } else if (files.size() > 1) {
        // The sheet shows the bonus pictures after all the others, whatever their order on the
        // command line. A single named file gets no sheet.
        std::vector<Picture> all = freeLevels;
        all.insert(all.end(), bonusLevels.begin(), bonusLevels.end());
        renderSheet(all, outDir / "sheet.png", std::min(6, static_cast<int>(all.size())));
    }
    return failures == 0 ? 0 : 1;
}
