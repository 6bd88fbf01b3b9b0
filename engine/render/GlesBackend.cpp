/*
 * Renders a RenderFrame with OpenGL ES: for each camera its meshes, point sprites and grids, then
 * particles, and the UI once on top. The draw methods fetch GPU copies through meshGpu(),
 * batchGpu() and gridGpu(), which make them on first use, keyed by the id of the object drawn.
 * These lookups stamp an entry with frame_, and releaseUnused() drops entries whose stamp is old.
 * create() must succeed before render(), and all of it, the destructor included, needs the same GL
 * context to be current. The passes share GL state such as the active texture unit and the depth
 * mask, so each depends on how the one before leaves it. warmNext() sends small hidden frames
 * through the same render() ahead of need.
 */
#include "engine/render/GlesBackend.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/render/GlShaderSources.h"
#include "engine/render/GridTexture.h"

namespace engine {

namespace {

// In frames as render() counts them, warm-up steps included. The sweep runs on each 60th frame, so
// an entry goes 121 to 180 frames after its last use.
constexpr uint64_t kReleaseAfterFrames = 120;
constexpr GLsizei kInstanceStride = sizeof(InstanceData);
/// Width of a grid's palette texture (GridTexture::palette() in rows of this many entries).
constexpr GLsizei kPaletteWidth = 256;

// Points locations 3 to 6 at the matrix columns and 7 at the colour, within the buffer bound to
// GL_ARRAY_BUFFER at the time of the call. Divisor 1 steps once per instance, for meshes; 0 steps
// once per vertex, which makes each instance one point sprite.
void instanceAttributes(GLuint divisor) {
    for (GLuint k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(3 + k);
        // The offset counts from the start of the struct, so the matrix must stay its first
        // member: column 2 is read at byte 32, by location 5.
        glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                              reinterpret_cast<void*>(static_cast<uintptr_t>(k * sizeof(glm::vec4))));
        glVertexAttribDivisor(3 + k, divisor);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                          reinterpret_cast<void*>(offsetof(InstanceData, color)));
    glVertexAttribDivisor(7, divisor);
}

void meshAttributes() {
    auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
}

// Sets the instance inputs as constant attribute values, for one draw of the naive path.
void instanceConstants(const InstanceData& d) {
    // Constant values apply only where the bound vertex array has locations 3 to 7 switched off,
    // as naiveVao and emptyVao_ do. They are context state and last until they are set again.
    for (GLuint k = 0; k < 4; ++k) glVertexAttrib4fv(3 + k, glm::value_ptr(d.world[static_cast<int>(k)]));
    glVertexAttrib4fv(7, glm::value_ptr(d.color));
}

int shapeCode(SplatShape s) {
    switch (s) {
        case SplatShape::Tile: return 1;
        case SplatShape::Gem: return 2;
        default: return 3;
    }
}

} // namespace

std::unique_ptr<GlesBackend> GlesBackend::create(std::string& error) {
    std::unique_ptr<GlesBackend> b(new GlesBackend());
    if (!b->init(error)) return nullptr;
    return b;
}

bool GlesBackend::init(std::string& error) {
    // meshPrograms_ is indexed by the value of the kind, so a new MaterialKind needs a place in
    // this list, or its draws would use a program that was not built.
    for (MaterialKind kind : {MaterialKind::Standard, MaterialKind::Gem, MaterialKind::Unlit}) {
        if (!meshPrograms_[static_cast<int>(kind)].build("mesh", GlShaderSources::meshVertex(),
                                                         GlShaderSources::meshFragment(kind), error))
            return false;
    }
    if (!splatProgram_.build("splat", GlShaderSources::splatVertex(), GlShaderSources::splatFragment(), error))
        return false;
    if (!gridProgram_.build("grid", GlShaderSources::gridVertex(), GlShaderSources::gridFragment(), error))
        return false;
    glGenBuffers(1, &subsetBuffer_);
    glGenVertexArrays(1, &subsetVao_);
    if (!particles_.init(error) || !ui_.init(error)) return false;
    glGenVertexArrays(1, &emptyVao_);
    return true;
}

GlesBackend::~GlesBackend() {
    for (auto& [id, b] : batches_) {
        glDeleteBuffers(1, &b.instances);
        GLuint arrays[] = {b.meshVao, b.splatVao};
        glDeleteVertexArrays(2, arrays);
    }
    for (auto& [id, m] : meshes_) {
        GLuint buffers[] = {m.vbo, m.ibo};
        glDeleteBuffers(2, buffers);
        glDeleteVertexArrays(1, &m.naiveVao);
    }
    for (auto& [id, g] : grids_) {
        glDeleteTextures(2, g.textures);
        glDeleteTextures(1, &g.palette);
    }
    if (subsetBuffer_) glDeleteBuffers(1, &subsetBuffer_);
    if (subsetVao_) glDeleteVertexArrays(1, &subsetVao_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

// Finds a mesh's buffers or uploads them. Geometry is sent once per id, so a later change to a
// mesh under the same id would not arrive while its entry lives.
GlesBackend::MeshGpu& GlesBackend::meshGpu(const Mesh& mesh) {
    auto it = meshes_.find(mesh.id());
    if (it != meshes_.end()) {
        it->second.lastUsed = frame_;
        return it->second;
    }
    MeshGpu& m = meshes_[mesh.id()];
    m.lastUsed = frame_;
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glGenVertexArrays(1, &m.naiveVao);
    glBindVertexArray(m.naiveVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(MeshVertex)),
                 mesh.vertices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    const auto& idx = mesh.indices();
    m.indexCount = static_cast<GLsizei>(idx.size());
    // 65536 vertices have 65535 as their highest index, the largest that 16 bits hold; one vertex
    // more needs the other branch. Short indices halve the buffer, and draws must pass the
    // indexType stored here.
    if (mesh.vertices().size() <= 65536) {
        std::vector<uint16_t> small(idx.begin(), idx.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(small.size() * sizeof(uint16_t)), small.data(),
                     GL_STATIC_DRAW);
        m.indexType = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        m.indexType = GL_UNSIGNED_INT;
    }
    meshAttributes();
    glBindVertexArray(0);
    return m;
}

// Brings a batch's instances to the GPU; its two vertex arrays, for meshes and for sprites, read
// the same instance buffer. meshGpu() runs first even for sprites, so while a batch keeps its
// mesh, the mesh's stamp is never older than the batch's, and its buffers are not released before
// the vertex array that refers to them.
GlesBackend::BatchGpu& GlesBackend::batchGpu(InstanceBatch& batch, RenderStats& stats) {
    MeshGpu& mesh = meshGpu(*batch.mesh());
    BatchGpu& g = batches_[batch.id()];
    g.lastUsed = frame_;
    if (!g.instances) {
        g.meshId = batch.mesh()->id();
        glGenBuffers(1, &g.instances);
        glGenVertexArrays(1, &g.meshVao);
        glGenVertexArrays(1, &g.splatVao);
        glBindVertexArray(g.meshVao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        meshAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
        glBindBuffer(GL_ARRAY_BUFFER, g.instances);
        instanceAttributes(1);
        glBindVertexArray(g.splatVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.instances);
        instanceAttributes(0);
        glBindVertexArray(0);
    }
    // A batch drawn by several cameras is uploaded once a frame. Changes made between two of its
    // draws stay marked dirty and go up in a later frame.
    if (g.uploadedFrame == frame_) return g;
    g.uploadedFrame = frame_;
    const auto& data = batch.instances();
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    if (data.size() > g.capacity) {
        // Capacity counts instances: a first batch of 3 gets 64, and 101 instances on a capacity
        // of 100 get 150. New storage loses the old contents, so all instances are sent and not
        // only the dirty ones. The buffer keeps its name, so the vertex arrays stay valid.
        g.capacity = std::max({data.size(), g.capacity * 3 / 2, size_t(64)});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.capacity * sizeof(InstanceData)), nullptr,
                     GL_DYNAMIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(InstanceData)), data.data());
        stats.bytesUploaded += data.size() * sizeof(InstanceData);
    } else if (batch.dirty()) {
        size_t first = batch.dirtyBegin();
        size_t count = batch.dirtyEnd() - batch.dirtyBegin();
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(InstanceData)),
                        static_cast<GLsizeiptr>(count * sizeof(InstanceData)), data.data() + first);
        stats.bytesUploaded += count * sizeof(InstanceData);
    }
    batch.clearDirty();
    return g;
}

// glUniform calls act on the program in use, so p.use() must come first. It runs again for each
// draw because the same program may last have served another camera.
void GlesBackend::setLighting(GlProgram& p, const CameraPass& pass, const RenderFrame& frame) {
    glm::mat4 viewProj = pass.projection * pass.view;
    glUniformMatrix4fv(p.uniform("u_viewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(p.uniform("u_cameraPos"), 1, glm::value_ptr(pass.position));
    glUniform3fv(p.uniform("u_lightDir"), 1, glm::value_ptr(frame.light.direction));
    glUniform3fv(p.uniform("u_lightColor"), 1, glm::value_ptr(frame.light.color));
    glUniform3fv(p.uniform("u_ambientSky"), 1, glm::value_ptr(frame.light.ambientSky));
    glUniform3fv(p.uniform("u_ambientGround"), 1, glm::value_ptr(frame.light.ambientGround));
    glUniform1f(p.uniform("u_time"), frame.time);
    glUniform1f(p.uniform("u_shimmer"), frame.shimmer);
}

// Draws only the instances in pass.subsets[item.subset], which must exist. The batch supplies just
// the mesh and the kind; its own instance buffer is not touched.
void GlesBackend::drawSubset(const DrawItem& item, const CameraPass& pass, const RenderFrame& frame,
                             RenderStats& stats) {
    const std::vector<InstanceData>& data = pass.subsets[static_cast<size_t>(item.subset)];
    if (data.empty()) return;
    const Mesh& mesh = *item.batch->mesh();
    MeshGpu& m = meshGpu(mesh);
    GlProgram& p = meshPrograms_[static_cast<int>(item.batch->kind())];
    p.use();
    setLighting(p, pass, frame);
    auto n = static_cast<GLsizei>(data.size());
    if (!frame.instancing) {
        glBindVertexArray(m.naiveVao);
        for (const InstanceData& d : data) {
            instanceConstants(d);
            glDrawElements(GL_TRIANGLES, m.indexCount, m.indexType, nullptr);
            ++stats.drawCalls;
        }
    } else {
        // The instances in view change with the camera: streamed into one shared buffer.
        glBindBuffer(GL_ARRAY_BUFFER, subsetBuffer_);
        size_t bytes = data.size() * sizeof(InstanceData);
        // Capacity is in bytes here, unlike a batch's. Subsets overwrite each other in this buffer
        // within a frame; GL keeps the order of commands, so a draw already issued still reads its
        // own instances.
        if (bytes > subsetCapacity_) {
            subsetCapacity_ = std::max(bytes, subsetCapacity_ * 3 / 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(subsetCapacity_), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
        stats.bytesUploaded += bytes;
        glBindVertexArray(subsetVao_);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        // The shared vertex array may still describe the last mesh, or none at all, so its inputs
        // are set for each draw. Each attribute helper records the current GL_ARRAY_BUFFER, hence
        // a bind before both.
        meshAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBindBuffer(GL_ARRAY_BUFFER, subsetBuffer_);
        instanceAttributes(1);
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, m.indexType, nullptr, n);
        ++stats.drawCalls;
    }
    stats.triangles += static_cast<uint64_t>(m.indexCount / 3) * static_cast<uint64_t>(n);
    stats.instancesDrawn += data.size();
}

// Keeps a grid's cell layers and palette in step with it: everything on first sight, then only
// what is dirty. The cell textures get their size once, so columns and rows must stay the same for
// an id. It binds on the active unit, so drawGrid() calls it before laying out its own units.
GlesBackend::GridGpu& GlesBackend::gridGpu(GridTexture& grid, RenderStats& stats) {
    GridGpu& g = grids_[grid.id()];
    g.lastUsed = frame_;
    const bool fresh = !g.textures[0];
    if (fresh) {
        glGenTextures(2, g.textures);
        glGenTextures(1, &g.palette);
    }
    auto nearestClamped = [] {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    // Cells are 2 bytes: a row of 3 takes 6 bytes, which the default alignment of 4 would read as
    // 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    for (int k = 0; k < GridTexture::kLayers; ++k) {
        auto layer = static_cast<GridTexture::Layer>(k);
        glBindTexture(GL_TEXTURE_2D, g.textures[k]);
        const auto& cells = grid.cells(layer);
        if (fresh) {
            nearestClamped();
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R16UI, grid.columns(), grid.rows(), 0, GL_RED_INTEGER, GL_UNSIGNED_SHORT,
                         cells.data());
            stats.bytesUploaded += cells.size() * sizeof(uint16_t);
        } else if (!grid.dirty(layer).empty()) {
            // Only the rectangle of cells that changed (a placed gem is one texel).
            const GridTexture::DirtyRect& d = grid.dirty(layer);
            // Source rows are a whole grid row apart although the rectangle may be narrower. In a
            // grid of 100 columns, a change at x 5, y 2 starts at cell 205. The length goes back
            // to 0 because other uploads expect rows as wide as their image.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, grid.columns());
            glTexSubImage2D(GL_TEXTURE_2D, 0, d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0, GL_RED_INTEGER, GL_UNSIGNED_SHORT,
                            cells.data() + static_cast<size_t>(d.y0) * static_cast<size_t>(grid.columns()) +
                                static_cast<size_t>(d.x0));
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            stats.bytesUploaded +=
                static_cast<size_t>(d.x1 - d.x0) * static_cast<size_t>(d.y1 - d.y0) * sizeof(uint16_t);
        }
        grid.clearDirty(layer);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (fresh || grid.paletteDirty()) {
        // A few entries (one per material), rows of kPaletteWidth: a colour change is this.
        const std::vector<uint32_t>& palette = grid.palette();
        // Rounds up to whole rows: 300 entries take 2 rows, or 512 texels, the last 212 of them
        // zero, and entry 299 lies in row 1, column 43. The upload reads whole rows, so the source
        // has to be padded to match.
        const auto rows = static_cast<GLsizei>((palette.size() + kPaletteWidth - 1) / kPaletteWidth);
        std::vector<uint32_t> padded(static_cast<size_t>(rows) * kPaletteWidth, 0u);
        std::copy(palette.begin(), palette.end(), padded.begin());
        glBindTexture(GL_TEXTURE_2D, g.palette);
        if (rows != g.paletteRows) {
            nearestClamped();
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPaletteWidth, rows, 0, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
            g.paletteRows = rows;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPaletteWidth, rows, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
        }
        stats.bytesUploaded += padded.size() * sizeof(uint32_t);
        grid.clearPaletteDirty();
    }
    return g;
}

void GlesBackend::drawGrid(GridTexture& grid, const CameraPass& pass, const RenderFrame& frame, RenderStats& stats) {
    if (grid.columns() <= 0 || grid.rows() <= 0) return;
    GridGpu& g = gridGpu(grid, stats);
    GlProgram& p = gridProgram_;
    p.use();
    setLighting(p, pass, frame);
    const auto& tile = grid.shape(GridTexture::Layer::Tile);
    const auto& gem = grid.shape(GridTexture::Layer::Gem);
    // The quad lies a hair under the tiles' faces, so that the meshes of near cells cover it.
    float face = tile.known ? tile.top : (gem.known ? gem.top : 0.0f);
    // The shorter step sets the scale of the drop, so that it shrinks with the cells: a top of 0.1
    // and a pitch of 1 put the quad 0.08 along the normal from the first cell.
    float pitch = std::min(glm::length(grid.columnStep()), glm::length(grid.rowStep()));
    // firstCell() is taken as the centre of a cell, so half a step back along both axes gives the
    // outer corner: a centre at 0 with steps of 1 starts the quad at -0.5.
    glm::vec3 corner =
        grid.firstCell() - 0.5f * (grid.columnStep() + grid.rowStep()) + grid.normal() * (face - 0.02f * pitch);
    glUniform3fv(p.uniform("u_corner"), 1, glm::value_ptr(corner));
    glUniform3fv(p.uniform("u_colStep"), 1, glm::value_ptr(grid.columnStep()));
    glUniform3fv(p.uniform("u_rowStep"), 1, glm::value_ptr(grid.rowStep()));
    glUniform3fv(p.uniform("u_normal"), 1, glm::value_ptr(grid.normal()));
    glUniform2f(p.uniform("u_cells"), static_cast<float>(grid.columns()), static_cast<float>(grid.rows()));
    glUniform1f(p.uniform("u_tileWidth"), tile.known ? std::clamp(tile.width, 0.05f, 1.0f) : 1.0f);
    glUniform1f(p.uniform("u_gemWidth"), gem.known ? std::clamp(gem.width, 0.05f, 1.0f) : 0.8f);
    glUniform1i(p.uniform("u_tileKind"), static_cast<int>(tile.kind));
    glUniform1i(p.uniform("u_gemKind"), static_cast<int>(gem.known ? gem.kind : MaterialKind::Gem));
    glUniform1i(p.uniform("u_tiles"), 0);
    glUniform1i(p.uniform("u_gems"), 1);
    glUniform1i(p.uniform("u_palette"), 2);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, g.palette);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.textures[1]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.textures[0]);
    // The quad's winding depends on the directions of the two steps, so it is drawn whichever way
    // it turns; culling goes back on for what follows in the pass.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
    stats.triangles += 2;
}

// A subset index of 0 or more takes the subset path, which ignores `splat`; a negative one draws
// the whole batch. With instancing, g holds the uploaded batch and one call draws all of it.
// Without, g is null, no instance buffer is filled and each instance costs a draw of its own.
void GlesBackend::drawItem(const DrawItem& item, const CameraPass& pass, const RenderFrame& frame, RenderStats& stats) {
    if (item.subset >= 0) {
        drawSubset(item, pass, frame, stats);
        return;
    }
    InstanceBatch& batch = *item.batch;
    if (batch.empty()) return;
    const Mesh& mesh = *batch.mesh();
    auto n = static_cast<GLsizei>(batch.size());
    BatchGpu* g = frame.instancing ? &batchGpu(batch, stats) : nullptr;
    if (item.splat) {
        GlProgram& p = splatProgram_;
        p.use();
        setLighting(p, pass, frame);
        glm::vec3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
        // The pixels one world unit covers at a clip w of 1. Normalised height runs from -1 to 1,
        // hence the half: a vertical scale of 1 on a target 1080 pixels high gives 540.
        glUniform1f(p.uniform("u_pixelsPerUnit"),
                    pass.projection[1][1] * 0.5f * static_cast<float>(frame.drawableSize.y));
        glUniform1f(p.uniform("u_footprint"), std::max(hi.x - lo.x, hi.z - lo.z));
        glUniform1f(p.uniform("u_lift"), hi.y);
        glUniform1i(p.uniform("u_shape"), shapeCode(mesh.splat()));
        glUniform1i(p.uniform("u_kind"), static_cast<int>(batch.kind()));
        glUniform3fv(p.uniform("u_camRight"), 1, glm::value_ptr(pass.right));
        glUniform3fv(p.uniform("u_camUp"), 1, glm::value_ptr(pass.up));
        if (g) {
            glBindVertexArray(g->splatVao);
            glDrawArrays(GL_POINTS, 0, n);
            ++stats.drawCalls;
        } else {
            glBindVertexArray(emptyVao_);
            for (const InstanceData& d : batch.instances()) {
                instanceConstants(d);
                glDrawArrays(GL_POINTS, 0, 1);
                ++stats.drawCalls;
            }
        }
    } else {
        MeshGpu& m = meshGpu(mesh);
        GlProgram& p = meshPrograms_[static_cast<int>(batch.kind())];
        p.use();
        setLighting(p, pass, frame);
        if (g) {
            glBindVertexArray(g->meshVao);
            glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, m.indexType, nullptr, n);
            ++stats.drawCalls;
            stats.triangles += static_cast<uint64_t>(m.indexCount / 3) * static_cast<uint64_t>(n);
        } else {
            glBindVertexArray(m.naiveVao);
            for (const InstanceData& d : batch.instances()) {
                instanceConstants(d);
                glDrawElements(GL_TRIANGLES, m.indexCount, m.indexType, nullptr);
                ++stats.drawCalls;
                stats.triangles += static_cast<uint64_t>(m.indexCount / 3);
            }
        }
    }
    stats.instancesDrawn += batch.size();
}

// Batches go before meshes because their vertex arrays refer to mesh buffers. erase() already
// returns the next entry, so the iterator is advanced only when nothing was erased.
void GlesBackend::releaseUnused() {
    for (auto it = batches_.begin(); it != batches_.end();) {
        if (frame_ - it->second.lastUsed > kReleaseAfterFrames) {
            glDeleteBuffers(1, &it->second.instances);
            GLuint arrays[] = {it->second.meshVao, it->second.splatVao};
            glDeleteVertexArrays(2, arrays);
            it = batches_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = grids_.begin(); it != grids_.end();) {
        if (frame_ - it->second.lastUsed > kReleaseAfterFrames) {
            glDeleteTextures(2, it->second.textures);
            glDeleteTextures(1, &it->second.palette);
            it = grids_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed > kReleaseAfterFrames) {
            GLuint buffers[] = {it->second.vbo, it->second.ibo};
            glDeleteBuffers(2, buffers);
            glDeleteVertexArrays(1, &it->second.naiveVao);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlesBackend::finish() { glFinish(); }

// Does one step per call and returns false once none is left, so a caller can spread the work over
// several frames. The small objects live only for the call; their GPU copies stay in the caches
// until releaseUnused() finds them idle.
bool GlesBackend::warmNext(glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    // Software drivers compile a shader for each state it is drawn with, on its first draw.
    // Each step draws tiny instances of one kind of drawing through a camera that clears
    // nothing; in the order screens need them: the interface's plain,
    // textured and masked quads (every screen), then the mesh shadings of boards, the point
    // sprites of far tiles, board textures and particles.
    if (warmed_ >= kWarmSteps) return false;
    const int step = warmed_++;
    RenderFrame frame;
    frame.windowSize = windowSize;
    frame.drawableSize = drawableSize;
    // A camera is needed even though it clears nothing: render() wipes the frame to black when
    // there is none.
    CameraPass& pass = frame.cameras.emplace_back();
    pass.clear = CameraClear::Nothing;
    // Identity matrices turn world positions straight into clip positions, visible from -1 to 1,
    // so an instance at 5 falls outside.
    pass.view = glm::mat4(1.0f);
    pass.projection = glm::mat4(1.0f);
    // pass.items keeps raw pointers. Each batch is held by its own pointer, so it stays put as the
    // vector grows, and must live until render() returns.
    std::vector<std::unique_ptr<InstanceBatch>> batches;
    // Outside the view: the driver compiles what a draw needs before it clips, and nothing of
    // a step shows in the frame it is drawn into (the frame on its way to the screen).
    const glm::vec3 aside(5.0f, 5.0f, 0.0f);
    const InstanceData tiny{glm::scale(glm::translate(glm::mat4(1.0f), aside), glm::vec3(0.001f)), glm::vec4(1.0f)};
    auto meshes = [&](MaterialKind kind, bool splat) {
        for (const MeshPtr& mesh : {Mesh::tile(), Mesh::gem()}) {
            batches.push_back(std::make_unique<InstanceBatch>(mesh, kind));
            batches.back()->add(nullptr, tiny);
            pass.items.push_back({batches.back().get(), splat, -1});
        }
    };
    UiDrawList ui;
    // The kinds of texture a screen's draw binds, in the order it binds them: the shape
    // masks and a glyph page, then two pictures (the driver compiles one shader per mix).
    Texture mask(1, 1, Texture::Format::Alpha8), glyphs(1, 1, Texture::Format::Alpha8);
    Texture picture(1, 1, Texture::Format::Rgba8), picture2(1, 1, Texture::Format::Rgba8);
    GridTexture grid(1, 1, aside, glm::vec3(0.001f, 0, 0), glm::vec3(0, 0, 0.001f));
    // No particles but in their own step (the last real frame's ones are not drawn here);
    // versions no real frame has, so that the next real frame uploads its own afresh.
    std::vector<ParticleInstance> particles;
    frame.particles = &particles;
    frame.particlesVersion = ~uint64_t(0) - 1;
    switch (step) {
        case 0: {
            // Each mix a draw of its own (a clip of its own): plain quads, a mask or a picture
            // alone, the masks together, and everything at once.
            const std::vector<std::vector<const Texture*>> mixes = {{nullptr},
                                                                    {nullptr, &mask},
                                                                    {nullptr, &picture},
                                                                    {nullptr, &mask, &glyphs},
                                                                    {nullptr, &mask, &glyphs, &picture, &picture2}};
            float edge = 1.0f;
            for (const auto& mix : mixes) {
                ui.setClip({0.0f, 0.0f, edge, edge});
                edge += 1.0f;
                for (const Texture* t : mix) ui.addRect({0, 0}, {0.01f, 0.01f}, glm::vec4(0.0f), t);
            }
            frame.ui = &ui;
            break;
        }
        case 1:
            meshes(MaterialKind::Standard, false);
            // The instances in view of a close-up, streamed through their own buffer.
            pass.subsets.push_back({tiny});
            pass.items.push_back({batches.front().get(), false, 0});
            break;
        case 2: meshes(MaterialKind::Gem, false); break;
        case 3:
            for (MaterialKind kind : {MaterialKind::Standard, MaterialKind::Gem, MaterialKind::Unlit})
                meshes(kind, true);
            break;
        case 4: meshes(MaterialKind::Unlit, false); break;
        case 5: pass.grids.push_back(&grid); break;
        default:
            particles.push_back({glm::vec4(aside, 0.001f), glm::vec4(0, 0, 0, 1), glm::vec4(1), glm::vec4(0)});
            frame.particlesVersion = ~uint64_t(0);
            break;
    }
    const bool wasOutOfSight = outOfSight_;
    // Makes render() use a viewport of one pixel for this step. The old value is restored
    // afterwards, so that real frames keep their full size.
    outOfSight_ = true;
    RenderStats stats;
    render(frame, stats);
    outOfSight_ = wasOutOfSight;
    // Waits for the step to complete, so that its cost falls here and not in a later frame.
    glFinish();
    return true;
}

void GlesBackend::render(const RenderFrame& frame, RenderStats& stats) {
    ++frame_;
    if (outOfSight_) glViewport(0, 0, 1, 1);
    else glViewport(0, 0, frame.drawableSize.x, frame.drawableSize.y);
    // Clears obey the scissor box and the write masks, and the UI pass leaves depth writes off, so
    // these are reset before anything is cleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (frame.particles) particles_.upload(*frame.particles, frame.particlesVersion, stats);
    if (frame.cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const CameraPass& pass : frame.cameras) {
        // A camera that clears nothing keeps both colour and depth. DepthOnly lets a later camera
        // draw over an earlier one's picture without being hidden by its depths.
        if (pass.clear == CameraClear::SolidColor) {
            glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (pass.clear == CameraClear::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        // Our world is mirrored against GL's (+Z away from the viewer), which turns
        // counter-clockwise front faces clockwise on screen.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);
        // Meshes come first, so that the depth test drops the grid quad's pixels behind them;
        // particles follow once the pass's meshes and grids have written their depths.
        for (const DrawItem& item : pass.items) drawItem(item, pass, frame, stats);
        for (GridTexture* grid : pass.grids) drawGrid(*grid, pass, frame, stats);
        particles_.draw(pass, frame.time, frame.instancing, stats);
    }
    if (frame.ui) ui_.draw(*frame.ui, frame.windowSize, frame.drawableSize, stats);
    glBindVertexArray(0);
    // Comes after the drawing, so that entries used in this frame already carry its stamp.
    if (frame_ % 60 == 0) releaseUnused();
}

} // namespace engine
