/*
 * Reduces an RGBA image to a small grid of palette colours and writes it out as picture text.
 * make() runs the steps in a fixed order: shrink to cells, clear the backdrop, collect the painted
 * cells' colours as points, cluster them, number the clusters, then print the palette and grid.
 * Clustering starts from seeds() and is driven by spread(), which calls refine() after each change
 * to the centres. The owner list runs parallel to the points, which leave out background cells, so
 * the grid loop must visit painted cells in the same row by row order.
 */
#include "game/picture/PictureMaker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace game {

namespace {

struct Lab {
    float L = 0, a = 0, b = 0;
};

// Squared distance, which saves a square root per comparison. Thresholds have to be squared before
// they are compared with it: 0.04 becomes 0.0016.
float dist2(const Lab& p, const Lab& q) {
    const float dl = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
    return dl * dl + da * da + db * db;
}

float toLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float toSrgb(float c) {
    // A colour converted back from Oklab can land slightly outside 0..1, and the clamp keeps it
    // within what one byte per channel can hold.
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Björn Ottosson's Oklab, from and to linear sRGB.
Lab oklab(float r, float g, float b) {
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// Inverse of oklab(): the cubes undo its cube roots. The channels are not limited to 0..1 here;
// toSrgb() does that.
std::array<float, 3> linearRgb(const Lab& c) {
    const float l = c.L + 0.3963377774f * c.a + 0.2158037573f * c.b;
    const float m = c.L - 0.1055613458f * c.a - 0.0638541728f * c.b;
    const float s = c.L - 0.0894841775f * c.a - 1.2914855480f * c.b;
    const float l3 = l * l * l, m3 = m * m * m, s3 = s * s * s;
    return {4.0767416621f * l3 - 3.3077115913f * m3 + 0.2309699292f * s3,
            -1.2684380046f * l3 + 2.6097574011f * m3 - 0.3413193965f * s3,
            -0.0041960863f * l3 - 0.7034186147f * m3 + 1.7076147010f * s3};
}

struct Cell {
    Lab colour;
    bool background = false;
};

/// Shrinks the (cropped) image to cols x rows cells by averaging each cell's pixels in linear
/// light, alpha weighted.
std::vector<Cell> shrink(const engine::ImageFile& img, int x0, int y0, int w, int h, int cols, int rows) {
    // One table entry per byte value, so the costly power function runs 256 times and not three
    // times for each pixel.
    std::array<float, 256> lin{};
    for (int i = 0; i < 256; ++i) lin[static_cast<size_t>(i)] = toLinear(static_cast<float>(i) / 255.0f);
    std::vector<Cell> cells(static_cast<size_t>(cols) * static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        // Each cell ends where the next begins, so no pixel row is skipped: with h 100 and rows
        // 32, row 0 covers 0 to 2 and row 1 covers 3 to 5. The product is taken in long long so
        // that a tall image cannot overflow it.
        const int ya = y0 + static_cast<int>(static_cast<long long>(row) * h / rows);
        // An image with fewer pixel rows than cells would give empty spans, so each takes at least
        // one row. With h 10 and rows 32, cells 0 to 3 all read pixel row 0. As ya stays below y0
        // + h, the extra row is still inside the image.
        const int yb = std::max(ya + 1, y0 + static_cast<int>(static_cast<long long>(row + 1) * h / rows));
        for (int col = 0; col < cols; ++col) {
            const int xa = x0 + static_cast<int>(static_cast<long long>(col) * w / cols);
            const int xb = std::max(xa + 1, x0 + static_cast<int>(static_cast<long long>(col + 1) * w / cols));
            double r = 0, g = 0, b = 0, alpha = 0;
            for (int y = ya; y < yb; ++y) {
                const std::uint8_t* p =
                    img.rgba.data() +
                    (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(xa)) * 4;
                for (int x = xa; x < xb; ++x, p += 4) {
                    // Weighting by alpha keeps the hidden colour of see-through pixels from
                    // tinting the cell; dividing by the alpha sum below restores the full
                    // brightness.
                    const float a = static_cast<float>(p[3]) / 255.0f;
                    r += lin[p[0]] * a;
                    g += lin[p[1]] * a;
                    b += lin[p[2]] * a;
                    alpha += a;
                }
            }
            Cell& c = cells[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)];
            const double n = static_cast<double>(yb - ya) * (xb - xa);
            // Background when the average alpha is under one half: over 4 pixels a sum of 1.9 is
            // background, a sum of 2 is painted.
            c.background = alpha < 0.5 * n;
            // With no alpha at all there is nothing to divide by. The colour then stays zero,
            // which does no harm because such a cell is background and its colour is not read.
            if (alpha > 0)
                c.colour =
                    oklab(static_cast<float>(r / alpha), static_cast<float>(g / alpha), static_cast<float>(b / alpha));
        }
    }
    return cells;
}

/// Marks a flat backdrop as background: the colour most of the border's cells hold (within
/// kBackdropDistance), flooded in from the border through the cells of that colour. Returns the
/// cells marked; none when the border has no such colour or the backdrop would be everything.
int clearBackdrop(std::vector<Cell>& cells, int cols, int rows) {
    const float near2 = PictureMaker::kBackdropDistance * PictureMaker::kBackdropDistance;
    std::vector<size_t> border;
    for (int col = 0; col < cols; ++col) {
        border.push_back(static_cast<size_t>(col));
        if (rows > 1)
            border.push_back(static_cast<size_t>(rows - 1) * static_cast<size_t>(cols) + static_cast<size_t>(col));
    }
    // The corners were taken with the top and bottom rows, so the sides start one row in; this and
    // the size checks list each border cell once, which keeps the share below honest.
    for (int row = 1; row + 1 < rows; ++row) {
        border.push_back(static_cast<size_t>(row) * static_cast<size_t>(cols));
        if (cols > 1)
            border.push_back(static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(cols - 1));
    }
    // The border colour with most border cells near it (a sample of candidates is enough).
    const size_t step = std::max<size_t>(1, border.size() / 64);
    Lab backdrop;
    size_t best = 0;
    // A 96 by 96 grid has 380 border cells, so step is 5 and 76 of them are tried as candidates,
    // each counted against the whole border.
    for (size_t i = 0; i < border.size(); i += step) {
        const Cell& candidate = cells[border[i]];
        if (candidate.background) continue;
        size_t near = 0;
        for (size_t j : border)
            if (!cells[j].background && dist2(cells[j].colour, candidate.colour) <= near2) ++near;
        if (near > best) best = near, backdrop = candidate.colour;
    }
    if (border.empty() ||
        static_cast<float>(best) < PictureMaker::kBackdropBorderShare * static_cast<float>(border.size()))
        return 0;

    // A cell is marked as seen when it is pushed, not when it is popped, so it enters the list
    // once and flooded.size() is a true count of cells.
    std::vector<char> seen(cells.size(), 0);
    std::vector<size_t> todo, flooded;
    for (size_t i : border)
        if (!cells[i].background && dist2(cells[i].colour, backdrop) <= near2 && !seen[i])
            seen[i] = 1, todo.push_back(i);
    while (!todo.empty()) {
        const size_t i = todo.back();
        todo.pop_back();
        flooded.push_back(i);
        const int row = static_cast<int>(i / static_cast<size_t>(cols)),
                  col = static_cast<int>(i % static_cast<size_t>(cols));
        const int next[4][2] = {{col - 1, row}, {col + 1, row}, {col, row - 1}, {col, row + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= cols || n[1] >= rows) continue;
            const size_t j = static_cast<size_t>(n[1]) * static_cast<size_t>(cols) + static_cast<size_t>(n[0]);
            // The comparison is with the backdrop colour and not with the neighbouring cell, so a
            // slow gradient cannot lead the flood step by step into different colours.
            if (seen[j] || cells[j].background || dist2(cells[j].colour, backdrop) > near2) continue;
            seen[j] = 1;
            todo.push_back(j);
        }
    }
    // Counts the cells still to be painted, since see-through ones are background already. Of 100
    // painted cells, a flood of 95 is given up and one of 94 is cleared. Cells are changed after
    // this test, so giving up leaves them as they were.
    size_t painted = 0;
    for (const Cell& c : cells) painted += c.background ? 0 : 1;
    // A photo that is all backdrop keeps it: there would be nothing left to paint.
    if (flooded.size() * 20 >= painted * 19) return 0;
    for (size_t i : flooded) cells[i].background = true;
    return static_cast<int>(flooded.size());
}

/// The palette's numbering: by tile count, except that a colour close in shade to the number
/// before it waits for the next colour that stands clear of it (the closest fit when none does).
std::vector<size_t> numberOrder(const std::vector<Lab>& centres, const std::vector<int>& count) {
    std::vector<size_t> byCount(centres.size());
    std::iota(byCount.begin(), byCount.end(), 0);
    // The stable sort keeps colours with equal counts in palette order, so ties do not depend on
    // the sort's inner workings.
    std::stable_sort(byCount.begin(), byCount.end(), [&](size_t a, size_t b) { return count[a] > count[b]; });
    const float apart2 = PictureMaker::kNeighbourDistance * PictureMaker::kNeighbourDistance;
    std::vector<size_t> order;
    while (!byCount.empty()) {
        // Takes the first remaining colour that is far enough from the last one. With red 500,
        // dark red 300 and blue 200 tiles, and the two reds too close, the order is red, blue,
        // dark red.
        size_t pick = 0;
        if (!order.empty()) {
            const Lab& last = centres[order.back()];
            size_t farthest = 0;
            float farD = -1;
            bool found = false;
            for (size_t i = 0; i < byCount.size() && !found; ++i) {
                const float d = dist2(centres[byCount[i]], last);
                if (d >= apart2) pick = i, found = true;
                else if (d > farD) farD = d, farthest = i;
            }
            if (!found) pick = farthest;
        }
        order.push_back(byCount[pick]);
        // Erasing in place keeps the rest sorted by count, so a colour that was passed over is
        // again the first one tried next time.
        byCount.erase(byCount.begin() + static_cast<long>(pick));
    }
    return order;
}

/// k-means over the cells' colours; `centres` holds the seeds and gets the result.
void refine(const std::vector<Lab>& points, std::vector<Lab>& centres, std::vector<int>& owner, int rounds) {
    // The zeros are placeholders and not real assignments, which is why the stop test below does
    // not trust the first round.
    owner.assign(points.size(), 0);
    for (int round = 0; round < rounds; ++round) {
        bool moved = false;
        for (size_t i = 0; i < points.size(); ++i) {
            int best = 0;
            float bestD = std::numeric_limits<float>::max();
            for (size_t k = 0; k < centres.size(); ++k) {
                const float d = dist2(points[i], centres[k]);
                if (d < bestD) bestD = d, best = static_cast<int>(k);
            }
            if (owner[i] != best) moved = true;
            owner[i] = best;
        }
        std::vector<double> sum(centres.size() * 3, 0.0);
        std::vector<int> n(centres.size(), 0);
        for (size_t i = 0; i < points.size(); ++i) {
            const size_t k = static_cast<size_t>(owner[i]);
            sum[k * 3] += points[i].L, sum[k * 3 + 1] += points[i].a, sum[k * 3 + 2] += points[i].b;
            ++n[k];
        }
        // A centre that owns no points keeps its place, which avoids a division by zero; spread()
        // removes it afterwards.
        for (size_t k = 0; k < centres.size(); ++k)
            if (n[k] > 0)
                centres[k] = {static_cast<float>(sum[k * 3] / n[k]), static_cast<float>(sum[k * 3 + 1] / n[k]),
                              static_cast<float>(sum[k * 3 + 2] / n[k])};
        // In the first round, points that belong to centre 0 look unmoved although the centre
        // itself has just shifted, so at least two rounds run when the limit allows. Later,
        // unchanged owners mean unchanged averages, and further rounds would do nothing.
        if (!moved && round > 0) break;
    }
}

/// k-means++ seeds (deterministic: the photo decides, not the run).
std::vector<Lab> seeds(const std::vector<Lab>& points, int k) {
    std::mt19937 random(12345);
    std::vector<Lab> centres;
    std::vector<float> d(points.size(), std::numeric_limits<float>::max());
    // Needs at least one point; make() returns early when there is none.
    centres.push_back(points[points.size() / 2]);
    while (static_cast<int>(centres.size()) < k) {
        double total = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            // d holds each point's squared distance to its nearest seed so far, so comparing with
            // the newest seed is enough.
            d[i] = std::min(d[i], dist2(points[i], centres.back()));
            total += d[i];
        }
        if (total <= 0) break; // fewer distinct colours than asked
        // Picks a point with a chance in proportion to d. With d of 0, 1 and 3 the total is 4: a
        // pick of 0.5 runs out at point 1, a pick of 2.5 gets to point 2. The loop stops at the
        // last index even if rounding leaves a remainder.
        double pick = std::uniform_real_distribution<double>(0, total)(random);
        size_t i = 0;
        for (; i + 1 < points.size(); ++i) {
            pick -= d[i];
            if (pick <= 0) break;
        }
        centres.push_back(points[i]);
    }
    return centres;
}

/// Keeps the palette at k entries that are all kMinDistance apart: merges the closest pair
/// while one is too close, and splits the cluster that fits worst (at its farthest point) while
/// fewer than k remain, refining after each change.
void spread(const std::vector<Lab>& points, std::vector<Lab>& centres, std::vector<int>& owner, int k) {
    const float minD2 = PictureMaker::kMinDistance * PictureMaker::kMinDistance;
    // Merging and splitting can undo each other, so the number of tries is capped to make sure the
    // loop ends.
    for (int tries = 0; tries < 4 * k; ++tries) {
        refine(points, centres, owner, 12);
        // Clusters that lost every point go.
        std::vector<int> n(centres.size(), 0);
        for (int o : owner) ++n[static_cast<size_t>(o)];
        bool changed = false;
        for (size_t c = centres.size(); c-- > 0;)
            if (n[c] == 0) {
                // Going from the back leaves the lower indices, and their counts in n, valid after
                // an erase.
                centres.erase(centres.begin() + static_cast<long>(c));
                changed = true;
            }
        // The owners still use the old indices after an erase, so refine() has to run again before
        // anything else relies on them.
        if (changed) continue;
        size_t pa = 0, pb = 0;
        float closest = std::numeric_limits<float>::max();
        for (size_t i = 0; i < centres.size(); ++i)
            for (size_t j = i + 1; j < centres.size(); ++j)
                if (float d = dist2(centres[i], centres[j]); d < closest) closest = d, pa = i, pb = j;
        if (centres.size() > 1 && closest < minD2) {
            // The plain midpoint is a starting place; the next refine() moves it to the average of
            // its points. As pa is below pb, erasing pb does not shift it.
            centres[pa] = {(centres[pa].L + centres[pb].L) / 2, (centres[pa].a + centres[pb].a) / 2,
                           (centres[pa].b + centres[pb].b) / 2};
            centres.erase(centres.begin() + static_cast<long>(pb));
            continue;
        }
        // Leaving here is sound because refine() has run since the last change, so every owner
        // matches a current centre.
        if (static_cast<int>(centres.size()) >= k) return;
        // Split where the palette fits worst: the point farthest from its centre, if it stands
        // clear of every entry.
        size_t far = 0;
        float farD = -1;
        for (size_t i = 0; i < points.size(); ++i) {
            float nearest = std::numeric_limits<float>::max();
            for (const Lab& c : centres) nearest = std::min(nearest, dist2(points[i], c));
            if (nearest > farD) farD = nearest, far = i;
        }
        // A new entry closer than this to an existing one would be up for merging again on the
        // next try.
        if (farD < minD2) return; // the photo has no more colours that stand apart
        centres.push_back(points[far]);
    }
    // Reached when the tries run out, just after a change to the centres, so the owners must be
    // worked out again to match them.
    refine(points, centres, owner, 12);
}

std::string hexOf(const Lab& c) {
    const auto rgb = linearRgb(c);
    // Seven characters and the closing zero fill the buffer exactly; the clamp in toSrgb() holds
    // each channel to two hex digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(std::lround(toSrgb(rgb[0]) * 255.0f)),
                  static_cast<int>(std::lround(toSrgb(rgb[1]) * 255.0f)),
                  static_cast<int>(std::lround(toSrgb(rgb[2]) * 255.0f)));
    return text;
}

/// A title the picture format takes: printable, at most 100 characters, never empty.
std::string cleanTitle(const std::string& title) {
    std::string out;
    int chars = 0;
    for (unsigned char c : title) {
        // Dropping control characters also removes line breaks, so a title cannot spill into a new
        // line of the picture text.
        if (c < 0x20 || c == 0x7F) continue;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the limit
        // is in characters and not in bytes.
        if ((c & 0xC0) != 0x80 && ++chars > 100) break;
        out += static_cast<char>(c);
    }
    // A cut in the middle of a character would leave broken UTF-8.
    while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0x80)) {
        // Steps back to the last character's first byte, whose value tells the full length. A
        // title ending in E2 82 has two bytes of a three-byte character, so both are removed.
        size_t start = out.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(out[start]) & 0xC0) == 0x80) --start;
        const unsigned char lead = static_cast<unsigned char>(out[start]);
        const size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (out.size() - start == len) break;
        out.erase(start);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out.empty() ? std::string("My picture") : out;
}

} // namespace

PictureMaker::Result PictureMaker::make(const engine::ImageFile& image, int longSide, int colours,
                                        const std::string& title, bool keepBackdrop) {
    Result result;
    // shrink() reads the pixels through a raw pointer, so the buffer must hold exactly four bytes
    // for each pixel.
    if (image.width < 1 || image.height < 1 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        result.error = "The picture holds no pixels.";
        return result;
    }
    longSide = std::clamp(longSide, kMinSide, kMaxSide);
    colours = std::clamp(colours, kMinColours, kMaxColours);

    // At most 3:1, cut from the middle; then the long side gets `longSide` tiles.
    int x0 = 0, y0 = 0, w = image.width, h = image.height;
    // A 4000 by 1000 image keeps the 3000 columns from x 500. After this cut the next line cannot
    // apply, so one side at most is trimmed.
    if (w > 3 * h) x0 = (w - 3 * h) / 2, w = 3 * h;
    if (h > 3 * w) y0 = (h - 3 * w) / 2, h = 3 * w;
    const int cols =
        w >= h ? longSide : std::max(1, static_cast<int>(std::lround(static_cast<double>(longSide) * w / h)));
    // The short side follows the cropped shape: 3000 by 1000 with a long side of 60 gives 60
    // columns and 20 rows.
    const int rows =
        h >= w ? longSide : std::max(1, static_cast<int>(std::lround(static_cast<double>(longSide) * h / w)));

    std::vector<Cell> cells = shrink(image, x0, y0, w, h, cols, rows);
    if (!keepBackdrop) result.backdropCells = clearBackdrop(cells, cols, rows);
    std::vector<Lab> points;
    for (const Cell& c : cells)
        if (!c.background) points.push_back(c.colour);
    if (points.empty()) {
        result.error = "The picture is see-through all over: there is nothing to paint.";
        return result;
    }
    std::vector<Lab> centres = seeds(points, colours);
    std::vector<int> owner;
    spread(points, centres, owner, colours);

    std::vector<int> count(centres.size(), 0);
    for (int o : owner) ++count[static_cast<size_t>(o)];
    const std::vector<size_t> order = numberOrder(centres, count);
    // Turns order around, from centre index to palette number: if order[0] is 5, numberOf[5] is 1.
    std::vector<int> numberOf(centres.size(), 0);
    for (size_t i = 0; i < order.size(); ++i) numberOf[order[i]] = static_cast<int>(i) + 1;

    // Symbols: letters and digits first; '.' is the background, '#' starts comments.
    static const std::string symbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string text = "# Made in Gem Mosaic from a photo.\n";
    const std::string name = cleanTitle(title);
    text += "title: " + name + "\n";
    text += "white: .\n";
    // The palette holds at most kMaxColours entries, 24, so the index stays well within the 62
    // symbols.
    for (size_t i = 0; i < order.size(); ++i)
        text += "colour: " + std::to_string(i + 1) + " " + symbols[i] + " " + hexOf(centres[order[i]]) + "\n";
    text += "grid:\n";
    size_t p = 0;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            const Cell& c = cells[static_cast<size_t>(row) * static_cast<size_t>(cols) + static_cast<size_t>(col)];
            // p advances for painted cells alone, which keeps it in step with the points collected
            // above; moving it for background cells would shift the colours of all later tiles.
            text += c.background ? '.' : symbols[static_cast<size_t>(numberOf[static_cast<size_t>(owner[p++])] - 1)];
        }
        text += '\n';
    }
    result.ok = true;
    result.text = std::move(text);
    result.columns = cols;
    result.rows = rows;
    result.colours = static_cast<int>(centres.size());
    return result;
}

} // namespace game
