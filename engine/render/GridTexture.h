#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Camera;
class MeshRenderer;
class Renderer;

/// A regular grid of cells (a board) that the renderer can draw from a texture of one texel
/// per cell. Shown renderers under the grid's object whose origin sits on a cell centre and
/// whose mesh looks like a tile or a gem when tiny (Mesh::splat()) become the grid's members
/// (one per cell and look): where their cells are
/// small on screen they are drawn as one textured quad that imitates them, and as full meshes,
/// culled to the view, only where cells are big. A cell's texel names an entry of the grid's
/// palette, one per material its members use: a member joining or leaving changes its texel,
/// a material's colour change one palette entry, and only what changed is uploaded.
/// The grid's placement is in world space and fixed (tiles do not move).
class GridTexture : public Component {
    GM_COMPONENT(GridTexture)

public:
    /// What a member shows in its cell.
    enum class Layer : uint8_t { Tile = 0, Gem = 1 };
    static constexpr int kLayers = 2;

    GridTexture() = default;
    /// `columns` x `rows` cells; cell (0, 0) centred at `firstCell`, the next column one
    /// `columnStep` on and the next row one `rowStep` on. The cells' faces look along
    /// cross(columnStep, rowStep).
    GridTexture(int columns, int rows, glm::vec3 firstCell, glm::vec3 columnStep, glm::vec3 rowStep);
    /// A copy lays out the same grid; members join it afresh.
    GridTexture(const GridTexture& other);
    ~GridTexture() override;

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    glm::vec3 firstCell() const { return firstCell_; }
    glm::vec3 columnStep() const { return columnStep_; }
    glm::vec3 rowStep() const { return rowStep_; }
    /// Unit normal of the cells' faces.
    glm::vec3 normal() const { return normal_; }

    /// The cell whose centre lies at `world` (within a quarter cell along the grid and two
    /// cells off its plane); -1 when none does.
    int cellAt(glm::vec3 world) const;
    /// World position of a cell's centre.
    glm::vec3 cellCentre(int column, int row) const;

    /// Palette indices, one per cell, row 0 first; 0 where the layer holds nothing.
    const std::vector<uint16_t>& cells(Layer layer) const { return cells_[static_cast<int>(layer)]; }
    /// Packed RGBA8 colours by palette index; entry 0 is empty (alpha 0), used ones keep a
    /// non-zero alpha.
    const std::vector<uint32_t>& palette() const { return palette_; }
    /// A cell's colour in a layer as drawn (packed RGBA8, 0 where the layer holds nothing).
    uint32_t texel(Layer layer, int cell) const {
        return palette_[cells_[static_cast<int>(layer)][static_cast<size_t>(cell)]];
    }
    /// The renderer drawn in a cell's layer, or null.
    MeshRenderer* member(Layer layer, int cell) const {
        return members_[static_cast<int>(layer)][static_cast<size_t>(cell)];
    }
    /// Members in all layers.
    size_t memberCount() const { return memberCount_; }

    /// A rectangle of cells [x0, x1) x [y0, y1) (columns x, rows y); empty when x0 >= x1.
    struct CellRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };
    /// Texels changed since the back end last uploaded.
    using DirtyRect = CellRect;

    /// The cells that `cam` can show on a screen of `screen` pixels, on the grid's plane
    /// raised by `lift` along its normal, grown by `margin` cells on every side (clamped to
    /// the grid). The whole grid when the view reaches the horizon.
    CellRect cellsInView(const Camera& cam, glm::vec2 screen, float lift, int margin = 1) const;
    /// The most pixels one column step spans on screen at the corners of that view's
    /// footprint on the plane (where it peaks for a camera that does not turn about the
    /// normal); infinity when the view reaches the horizon.
    float largestCellPixels(const Camera& cam, glm::vec2 screen, float lift) const;
    const DirtyRect& dirty(Layer layer) const { return dirty_[static_cast<int>(layer)]; }
    /// The back end calls this once it has uploaded the changed texels.
    void clearDirty(Layer layer) { dirty_[static_cast<int>(layer)] = {}; }
    /// Palette entries changed since the back end last uploaded the palette.
    bool paletteDirty() const { return paletteDirty_; }
    /// Moves on every change of a texel or of the palette (whoever uploads or not).
    uint64_t changes() const { return changes_; }
    void clearPaletteDirty() { paletteDirty_ = false; }
    /// Unique for the life of the process (GPU caches key on it).
    uint64_t id() const { return id_; }

    /// How a layer's members look, measured from the first member: the height of their top
    /// above the cell centres, their width as a share of a cell, and their shading.
    struct LayerShape {
        bool known = false;
        float top = 0;
        float width = 1;
        MaterialKind kind = MaterialKind::Standard;
    };
    const LayerShape& shape(Layer layer) const { return shapes_[static_cast<int>(layer)]; }

protected:
    void onEnable() override;
    void onDisable() override;
    /// During a background load: readied to take the scene's renderers before it wakes.
    void prepareWake() override;

private:
    friend class Renderer;
    void layOut();
    /// Where the rays through the screen's corners meet the raised plane; false when one
    /// misses it (parallel, or behind the camera).
    bool cornersOnPlane(const Camera& cam, glm::vec2 screen, float lift, glm::vec3 (&hits)[4]) const;
    /// Puts `r` (null: nobody) into the cell, its texel naming `entry`.
    void setMember(Layer layer, int cell, MeshRenderer* r, uint16_t entry);
    /// The palette entry of a material, made on first use; 0 when the palette is full.
    /// Each acquire is matched by a release.
    uint16_t acquireEntry(const Material& m);
    void releaseEntry(uint16_t entry);
    /// Brings the palette up to the materials' colours; members whose material changed its
    /// kind are added to `rebatch` (they belong in another batch).
    void refreshPalette(std::vector<MeshRenderer*>& rebatch);
    void markDirty(int layer, int cell);

    /// A palette entry in use: its material (alive while a member uses it), the material's
    /// version and kind as last seen, and the members that use it.
    struct Entry {
        const Material* material = nullptr;
        uint64_t version = 0;
        MaterialKind kind = MaterialKind::Standard;
        uint32_t users = 0;
    };

    int columns_ = 0;
    int rows_ = 0;
    glm::vec3 firstCell_{0.0f};
    glm::vec3 columnStep_{1, 0, 0};
    glm::vec3 rowStep_{0, 0, 1};
    glm::vec3 normal_{0, 1, 0};
    std::vector<uint16_t> cells_[kLayers];
    std::vector<MeshRenderer*> members_[kLayers];
    std::vector<uint32_t> palette_{0};
    std::vector<Entry> entries_{Entry{}};
    std::vector<uint16_t> freeEntries_;
    std::unordered_map<const Material*, uint16_t> entryOf_;
    bool paletteDirty_ = true;
    uint64_t changes_ = 0;
    DirtyRect dirty_[kLayers];
    LayerShape shapes_[kLayers];
    size_t memberCount_ = 0;
    uint64_t id_ = 0;
    Renderer* renderer_ = nullptr; ///< while registered
    bool staged_ = false; ///< readied for a loading scene's wake, not drawn yet
};

} // namespace engine
