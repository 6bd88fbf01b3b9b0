/*
 * Represents a flat grid of objects as layers of palette indices, one index per cell, with one
 * palette colour per material in use. acquireEntry gives a material its index, setMember writes
 * that index into a cell, and releaseEntry frees it once its last user is gone. Cell edits widen a
 * dirty rectangle for their layer, colour edits flag the palette, and both advance changes_. Index
 * 0 stands for an empty cell throughout. refreshPalette picks up later changes to the materials,
 * and the geometry queries convert between world, screen and cell coordinates.
 */
#include "engine/render/GridTexture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

std::atomic<uint64_t> nextGridId{1};

// Red goes in the lowest byte and alpha in the highest: (1, 0.5, 0, 0) packs to 0x010080FF, its
// alpha raised from 0 to 1.
uint32_t packColour(glm::vec4 c) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // Present cells keep a non-zero alpha, however transparent their colour.
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | std::max<uint32_t>(byte(c.a), 1) << 24;
}

} // namespace

GridTexture::GridTexture(int columns, int rows, glm::vec3 firstCell, glm::vec3 columnStep, glm::vec3 rowStep)
    : columns_(std::max(columns, 0)),
      rows_(std::max(rows, 0)),
      firstCell_(firstCell),
      columnStep_(columnStep),
      rowStep_(rowStep) {
    layOut();
}

// Copies only the geometry. The copy gets its own id and starts with no members, since the
// source's member pointers and entry counts describe the source's cells.
GridTexture::GridTexture(const GridTexture& other)
    : Component(other),
      columns_(other.columns_),
      rows_(other.rows_),
      firstCell_(other.firstCell_),
      columnStep_(other.columnStep_),
      rowStep_(other.rowStep_) {
    layOut();
}

GridTexture::~GridTexture() {
    if (renderer_) renderer_->removeGrid(*this);
}

void GridTexture::layOut() {
    id_ = nextGridId++;
    glm::vec3 n = glm::cross(columnStep_, rowStep_);
    // Parallel or zero steps have a zero cross product, which cannot be normalized, so the normal
    // falls back to +Y.
    normal_ = glm::length(n) > 0 ? glm::normalize(n) : glm::vec3(0, 1, 0);
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    for (int k = 0; k < kLayers; ++k) {
        cells_[k].assign(cells, 0);
        members_[k].assign(cells, nullptr);
        // The whole grid starts dirty, so the first upload covers every cell.
        dirty_[k] = {0, 0, columns_, rows_};
        shapes_[k] = {};
    }
    memberCount_ = 0;
    // Slot 0 is reserved for empty cells. palette_ and entries_ stay the same length, index for
    // index.
    palette_.assign(1, 0);
    entries_.assign(1, Entry{});
    freeEntries_.clear();
    entryOf_.clear();
    paletteDirty_ = true;
    ++changes_;
}

void GridTexture::onEnable() { Renderer::current().addGrid(*this); }

void GridTexture::prepareWake() {
    if (!renderer_ && gameObject() && gameObject()->activeInHierarchy()) Renderer::current().stageGrid(*this);
}

void GridTexture::onDisable() {
    if (renderer_) renderer_->removeGrid(*this);
}

// Projects the point onto each step to get a fractional column and row, which is exact only when
// the steps are perpendicular. Returns the row-major index, or -1 for a point over a quarter step
// off a cell centre, too far from the plane, or outside the grid. With a column step of length 2,
// an offset of 6.4 gives 3.2 and lands in column 3, while 6.6 gives 3.3 and is refused.
int GridTexture::cellAt(glm::vec3 world) const {
    float cc = glm::dot(columnStep_, columnStep_), rr = glm::dot(rowStep_, rowStep_);
    if (columns_ <= 0 || rows_ <= 0 || cc <= 0 || rr <= 0) return -1;
    glm::vec3 d = world - firstCell_;
    float c = glm::dot(d, columnStep_) / cc;
    float r = glm::dot(d, rowStep_) / rr;
    float h = glm::dot(d, normal_);
    float ci = std::round(c), ri = std::round(r);
    if (std::abs(c - ci) > 0.25f || std::abs(r - ri) > 0.25f) return -1;
    if (std::abs(h) > 2.0f * std::sqrt(std::min(cc, rr))) return -1;
    if (ci < 0 || ri < 0 || ci >= static_cast<float>(columns_) || ri >= static_cast<float>(rows_)) return -1;
    return static_cast<int>(ri) * columns_ + static_cast<int>(ci);
}

glm::vec3 GridTexture::cellCentre(int column, int row) const {
    return firstCell_ + columnStep_ * static_cast<float>(column) + rowStep_ * static_cast<float>(row);
}

// Fails when a corner's ray runs parallel to the plane or meets it behind its origin; hits may
// then be partly filled. The negated test on t also refuses NaN.
bool GridTexture::cornersOnPlane(const Camera& cam, glm::vec2 screen, float lift, glm::vec3 (&hits)[4]) const {
    const glm::vec3 onPlane = firstCell_ + normal_ * lift;
    const glm::vec2 corners[4] = {{0.0f, 0.0f}, {screen.x, 0.0f}, {0.0f, screen.y}, {screen.x, screen.y}};
    for (int i = 0; i < 4; ++i) {
        CameraRay ray = cam.screenPointToRay(corners[i]);
        float along = glm::dot(ray.direction, normal_);
        if (std::abs(along) < 1e-6f) return false;
        float t = glm::dot(onPlane - ray.origin, normal_) / along;
        if (!(t > 0.0f)) return false;
        hits[i] = ray.origin + ray.direction * t;
    }
    return true;
}

// Returns a half-open range, or the whole grid when the footprint cannot be found, so nothing
// visible is lost.
GridTexture::CellRect GridTexture::cellsInView(const Camera& cam, glm::vec2 screen, float lift, int margin) const {
    const CellRect whole{0, 0, columns_, rows_};
    float cc = glm::dot(columnStep_, columnStep_), rr = glm::dot(rowStep_, rowStep_);
    glm::vec3 hits[4];
    if (columns_ <= 0 || rows_ <= 0 || cc <= 0 || rr <= 0 || !cornersOnPlane(cam, screen, lift, hits)) return whole;
    // The screen's footprint on the plane is the quadrilateral of its corners' hits; the cells
    // of its bounding box in grid coordinates cover it.
    float c0 = std::numeric_limits<float>::max(), r0 = c0, c1 = -c0, r1 = -c0;
    for (const glm::vec3& h : hits) {
        glm::vec3 d = h - firstCell_;
        float c = glm::dot(d, columnStep_) / cc, r = glm::dot(d, rowStep_) / rr;
        c0 = std::min(c0, c);
        c1 = std::max(c1, c);
        r0 = std::min(r0, r);
        r1 = std::max(r1, r);
    }
    auto clampTo = [](float v, int hi) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(hi))); };
    const float m = static_cast<float>(std::max(margin, 0));
    // Cells are centred on whole coordinates, hence the half added before flooring. A span of 2.3
    // to 5.6 touches columns 2 to 6; with margin 1 the range is 1 up to but excluding 8.
    return {clampTo(std::floor(c0 + 0.5f) - m, columns_), clampTo(std::floor(r0 + 0.5f) - m, rows_),
            clampTo(std::floor(c1 + 0.5f) + 1.0f + m, columns_), clampTo(std::floor(r1 + 0.5f) + 1.0f + m, rows_)};
}

// Measures one columnStep on screen at each footprint corner. Infinity means no finite bound could
// be found.
float GridTexture::largestCellPixels(const Camera& cam, glm::vec2 screen, float lift) const {
    glm::vec3 hits[4];
    if (!cornersOnPlane(cam, screen, lift, hits)) return std::numeric_limits<float>::infinity();
    // A step's size on screen falls with the depth, which is affine over the plane: the
    // nearest corner of the footprint holds the largest.
    float largest = 0;
    for (const glm::vec3& h : hits) {
        glm::vec3 a = cam.worldToScreenPoint(h), b = cam.worldToScreenPoint(h + columnStep_);
        if (a.z <= 0.0f || b.z <= 0.0f) return std::numeric_limits<float>::infinity();
        largest = std::max(largest, glm::length(glm::vec2(b) - glm::vec2(a)));
    }
    return largest;
}

// Keeps one half-open bounding box per layer: with 10 columns, cells 12 and 35 give x 2 to 6 and y
// 1 to 4, including untouched cells between them.
void GridTexture::markDirty(int layer, int cell) {
    int x = cell % columns_, y = cell / columns_;
    ++changes_;
    DirtyRect& d = dirty_[layer];
    if (d.empty()) {
        d = {x, y, x + 1, y + 1};
    } else {
        d.x0 = std::min(d.x0, x);
        d.y0 = std::min(d.y0, y);
        d.x1 = std::max(d.x1, x + 1);
        d.y1 = std::max(d.y1, y + 1);
    }
}

// Replacing one member by another leaves memberCount_ alone. Entry user counts are not touched
// here, so callers must pair acquireEntry and releaseEntry themselves.
void GridTexture::setMember(Layer layer, int cell, MeshRenderer* r, uint16_t entry) {
    int k = static_cast<int>(layer);
    auto& slot = members_[k][static_cast<size_t>(cell)];
    if (slot && !r) --memberCount_;
    if (!slot && r) ++memberCount_;
    slot = r;
    if (!r) entry = 0;
    // Members sharing a material share an index, so swapping them needs no upload.
    if (cells_[k][static_cast<size_t>(cell)] == entry) return;
    cells_[k][static_cast<size_t>(cell)] = entry;
    markDirty(k, cell);
}

// Each successful call adds a user that one releaseEntry must balance. The material is held by
// bare pointer and must outlive its users.
uint16_t GridTexture::acquireEntry(const Material& m) {
    auto it = entryOf_.find(&m);
    if (it != entryOf_.end()) {
        ++entries_[it->second].users;
        return it->second;
    }
    uint16_t e = 0;
    if (!freeEntries_.empty()) {
        e = freeEntries_.back();
        freeEntries_.pop_back();
    } else {
        // Indices must fit 16 bits; with all 65535 usable slots taken, the result is 0, the empty
        // index.
        if (entries_.size() > std::numeric_limits<uint16_t>::max()) return 0;
        e = static_cast<uint16_t>(entries_.size());
        entries_.emplace_back();
        palette_.push_back(0);
    }
    entries_[e] = {&m, m.version(), m.kind(), 1};
    palette_[e] = packColour(m.color());
    entryOf_.emplace(&m, e);
    paletteDirty_ = true;
    ++changes_;
    return e;
}

void GridTexture::releaseEntry(uint16_t entry) {
    if (entry == 0 || entry >= entries_.size() || entries_[entry].users == 0) return;
    Entry& e = entries_[entry];
    if (--e.users > 0) return;
    // Must precede the reset below, which overwrites the pointer used as the key.
    entryOf_.erase(e.material);
    e = Entry{};
    freeEntries_.push_back(entry);
}

} // namespace engine

namespace engine {

// A colour change rewrites one palette slot and no cells. Renderers whose material changed kind
// are appended to rebatch, once per cell they occupy, and members_ itself is left unchanged.
void GridTexture::refreshPalette(std::vector<MeshRenderer*>& rebatch) {
    for (size_t i = 1; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.users == 0 || e.material->version() == e.version) continue;
        e.version = e.material->version();
        const uint32_t colour = packColour(e.material->color());
        if (palette_[i] != colour) {
            palette_[i] = colour;
            paletteDirty_ = true;
            ++changes_;
        }
        if (e.material->kind() == e.kind) continue;
        // Rare: the members of that material move to the batch of their new kind.
        e.kind = e.material->kind();
        for (int k = 0; k < kLayers; ++k)
            for (MeshRenderer* r : members_[k])
                if (r && r->sharedMaterial().get() == e.material) rebatch.push_back(r);
    }
}

} // namespace engine
