/*
 * Turns a list of indexed, clipped and textured 2-D commands into few GL draws. draw() calls
 * merge() when the list, its version or the drawable size differs from the last upload; merge()
 * fills batches_ with runs of the list's own indices and staged_ with vertex copies whose uv names
 * a texture slot. The batches are then drawn in list order, so that later commands cover earlier
 * ones, and textureFor() uploads a texture when its batch needs it. init() must succeed before the
 * first draw. batches_ outlive the call and point at the textures, which must therefore live as
 * long as an unchanged list is drawn.
 */
#include "engine/render/GlUiPass.h"

#include "engine/render/GlShaderSources.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace engine {

namespace {
// Counted in calls of draw(), not in time. The sweep runs on each 60th call, so a texture goes 121
// to 180 calls after its last use: last used at 59 it goes at 180, last used at 60 it goes at 240.
constexpr uint64_t kReleaseAfterFrames = 120;
}

GlUiPass::~GlUiPass() {
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlUiPass::init(std::string& error) {
    const int slots[kPrograms] = {0, 1, 2, kSlots};
    for (int p = 0; p < kPrograms; ++p)
        if (!programs_[p].build("ui" + std::to_string(slots[p]), GlShaderSources::uiVertex(),
                                GlShaderSources::uiFragment(slots[p]), error))
            return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    // Sampler uniforms keep their value in the program, so setting them once is enough. Slot i
    // samples unit i; a name the program lacks gives a negative location and is passed over.
    // Program 0 reads no texture.
    for (int p = 1; p < kPrograms; ++p) {
        programs_[p].use();
        for (int i = 1; i <= kSlots; ++i) {
            std::string name = "u_tex" + std::to_string(i);
            if (GLint at = programs_[p].uniform(name.c_str()); at >= 0) glUniform1i(at, i);
        }
    }
    glUseProgram(0);
    return true;
}

// Returns the GL name with pixels and filter up to date, and marks the texture as used. An upload
// rebinds the active unit, so the caller must select its own unit first; an unchanged texture is
// not bound here, which leaves the binding to the caller.
GLuint GlUiPass::textureFor(const Texture& t, RenderStats& stats) {
    GpuTexture& g = textures_[t.id()];
    g.lastUsed = frame_;
    if (g.name && g.version == t.version() && g.smooth == t.smooth) return g.name;
    if (!g.name) glGenTextures(1, &g.name);
    // Bound to the active unit, where the draw wants it.
    glBindTexture(GL_TEXTURE_2D, g.name);
    // Alpha8 rows are plain bytes: at GL's default alignment of 4, a row 3 pixels wide would be
    // read as 4 bytes and the picture would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool alpha = t.format() == Texture::Format::Alpha8;
    GLenum format = alpha ? GL_RED : GL_RGBA;
    GLenum internal = alpha ? GL_R8 : GL_RGBA8;
    int w = std::max(t.width(), 1), h = std::max(t.height(), 1);
    const uint8_t* data = t.width() > 0 && t.height() > 0 ? t.data() : nullptr;
    if (g.width == w && g.height == h && g.format == t.format() && data) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, format, GL_UNSIGNED_BYTE, data);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, data);
    }
    GLint filter = t.smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    stats.bytesUploaded += static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(t.bytesPerPixel());
    g.version = t.version();
    g.smooth = t.smooth;
    g.width = w;
    g.height = h;
    g.format = t.format();
    return g.name;
}

void GlUiPass::releaseUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kReleaseAfterFrames) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Walks the commands in order and tries only the last batch, which keeps the paint order. A
// command joins when its indices follow on directly, its clip is compatible, its texture has or
// can get a slot and no big command forces a split; otherwise it opens a new batch.
void GlUiPass::merge(const UiDrawList& list, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    batches_.clear();
    staged_ = list.vertices();
    // Clip rectangles are in window pixels; the framebuffer may be denser (high DPI). Each
    // becomes the whole pixels a scissor box would keep: x0 <= x < x1, y0 <= y < y1.
    float sx = static_cast<float>(drawableSize.x) / static_cast<float>(windowSize.x);
    float sy = static_cast<float>(drawableSize.y) / static_cast<float>(windowSize.y);
    auto pixels = [&](glm::vec4 clip) {
        float x0 = std::clamp(clip.x * sx, 0.0f, static_cast<float>(drawableSize.x));
        float y0 = std::clamp(clip.y * sy, 0.0f, static_cast<float>(drawableSize.y));
        float x1 = std::clamp((clip.x + clip.z) * sx, 0.0f, static_cast<float>(drawableSize.x));
        float y1 = std::clamp((clip.y + clip.w) * sy, 0.0f, static_cast<float>(drawableSize.y));
        // At a density of 2, a clip from x 10.3 and 20 wide spans 20.6 to 60.6 and keeps pixels 20
        // to 61.
        return glm::vec4(std::floor(x0), std::floor(y0), std::ceil(x1), std::ceil(y1));
    };
    std::vector<uint8_t> done(staged_.size(), 0);
    const auto& indices = list.indices();
    const auto& vertices = list.vertices();
    const glm::vec4 whole(0.0f, 0.0f, static_cast<float>(drawableSize.x), static_cast<float>(drawableSize.y));
    auto inside = [](glm::vec4 box, glm::vec4 in) {
        return box.x >= in.x && box.y >= in.y && box.z <= in.z && box.w <= in.w;
    };
    for (const UiDrawCmd& cmd : list.commands()) {
        if (cmd.indexCount == 0) continue;
        glm::vec4 clip = pixels(cmd.clip);
        // A skipped command leaves a gap in the indices, which makes the next one fail the
        // contiguous test: after a batch of 6 from index 0 and 6 skipped, a start at 12 is not 0 +
        // 6.
        if (clip.z <= clip.x || clip.w <= clip.y) continue;
        // A command its clip rectangle does not cut draws the same under any scissor box
        // that holds it, so it does not split the draws of its neighbours.
        glm::vec4 box(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                      std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest());
        for (uint32_t k = cmd.firstIndex; k < cmd.firstIndex + cmd.indexCount; ++k) {
            const glm::vec2 at = vertices[indices[k]].pos * glm::vec2(sx, sy);
            box = glm::vec4(std::min(box.x, at.x), std::min(box.y, at.y), std::max(box.z, at.x), std::max(box.w, at.y));
        }
        const bool cut = !inside(box, clip);
        if (batches_.empty()) batches_.emplace_back().firstIndex = cmd.firstIndex;
        Batch* b = &batches_.back();
        auto slotOf = [&](const Batch& batch) {
            if (!cmd.texture) return 0;
            for (int i = 0; i < batch.textureCount; ++i)
                if (batch.textures[i] == cmd.texture) return i + 1;
            return -1;
        };
        // An uncut command needs only to lie inside the batch's box. A cut one needs exactly its
        // own box, so it joins a batch that already has the same one, or a batch of uncut commands
        // whose bounds lie inside it: that batch can take the box over with no change to what it
        // draws.
        auto fits = [&](const Batch& batch) {
            if (batch.indexCount == 0) return true;
            if (!cut) return inside(box, batch.clip);
            return batch.cuts ? batch.clip == clip : inside(batch.bounds, clip);
        };
        // A command over a big share of the frame (a backdrop, a card's panel) is drawn by the
        // program of its own texture alone: merged with others it would read theirs on every
        // one of its pixels.
        const bool big = (box.z - box.x) * (box.w - box.y) > whole.z * whole.w * kBigShare;
        int slot = slotOf(*b);
        bool contiguous = b->firstIndex + b->indexCount == cmd.firstIndex;
        // A 1600 by 900 frame puts the limit at 90000 pixels: a 400 by 300 panel is big, a 300 by
        // 300 one is not. Around a big command a batch holds one texture at most, so a textured
        // command must find its own in slot 1, while a flat one may join.
        bool mixes = b->indexCount > 0 && (big || b->alone) && (slot != (cmd.texture ? 1 : 0) || b->textureCount > 1);
        if (!contiguous || !fits(*b) || mixes || (slot < 0 && b->textureCount == kSlots)) {
            batches_.emplace_back().firstIndex = cmd.firstIndex;
            b = &batches_.back();
            slot = slotOf(*b);
        }
        if (big) b->alone = true;
        if (b->indexCount == 0) {
            b->clip = cut ? clip : whole;
            b->cuts = cut;
            b->bounds = box;
        } else {
            if (cut && !b->cuts) {
                b->clip = clip;
                b->cuts = true;
            }
            b->bounds = glm::vec4(std::min(b->bounds.x, box.x), std::min(b->bounds.y, box.y),
                                  std::max(b->bounds.z, box.z), std::max(b->bounds.w, box.w));
        }
        if (slot < 0) {
            b->textures[b->textureCount++] = cmd.texture;
            slot = b->textureCount;
        }
        b->indexCount += cmd.indexCount;
        // The texture slot rides in the texture coordinates, 4 apart.
        for (uint32_t k = cmd.firstIndex; k < cmd.firstIndex + cmd.indexCount; ++k) {
            uint32_t v = indices[k];
            // A quad's 6 indices name 4 vertices, so repeats are skipped. A vertex keeps the first
            // slot it gets, so commands that share vertices must share the slot. Slot 2 turns a u
            // of 0.25 into 8.25.
            if (done[v]) continue;
            done[v] = 1;
            staged_[v].uv = vertices[v].uv + glm::vec2(4.0f * static_cast<float>(slot), 0.0f);
        }
    }
    mergedFor_ = drawableSize;
}

void GlUiPass::draw(const UiDrawList& list, glm::ivec2 windowSize, glm::ivec2 drawableSize, RenderStats& stats) {
    // Counting and sweeping come before the early return, so textures age out while the list is
    // empty too.
    ++frame_;
    if (frame_ % 60 == 0) releaseUnused();
    if (list.commands().empty()) return;

    // The element buffer binding belongs to the vertex array, so this must be bound before the
    // index upload below.
    glBindVertexArray(vao_);
    if (&list != uploadedList_ || list.version() != uploadedVersion_ || mergedFor_ != drawableSize) {
        merge(list, windowSize, drawableSize);
        size_t vb = staged_.size() * sizeof(UiVertex);
        size_t ib = list.indices().size() * sizeof(uint32_t);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        if (vb > vboBytes_) {
            vboBytes_ = std::max(vb, vboBytes_ * 3 / 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), staged_.data());
        if (ib > iboBytes_) {
            iboBytes_ = std::max(ib, iboBytes_ * 3 / 2);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(iboBytes_), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), list.indices().data());
        stats.bytesUploaded += vb + ib;
        uploadedList_ = &list;
        uploadedVersion_ = list.version();
    }

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has factors of its own so that coverage adds up: 0.5 drawn over 0 leaves 0.5, where
    // the colour factors would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const glm::vec2 screen(static_cast<float>(windowSize.x), static_cast<float>(windowSize.y));
    int inUse = -1;
    bool screenSet[kPrograms] = {};
    for (const Batch& b : batches_) {
        const int p = programFor(b.textureCount);
        GlProgram& program = programs_[p];
        if (p != inUse) {
            program.use();
            inUse = p;
        }
        if (!screenSet[p]) {
            glUniform2f(program.uniform("u_screen"), screen.x, screen.y);
            screenSet[p] = true;
        }
        if (b.textureCount > 0) {
            int alpha[kSlots + 1] = {};
            for (int i = 0; i < b.textureCount; ++i) {
                glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + i));
                glBindTexture(GL_TEXTURE_2D, textureFor(*b.textures[i], stats));
                alpha[i + 1] = b.textures[i]->format() == Texture::Format::Alpha8 ? 1 : 0;
            }
            const int slots[kPrograms] = {0, 1, 2, kSlots};
            // Entry 0 is plain colour and stays 0. The count follows the program, not the batch: 3
            // textures run on the last program and send 5 entries, the last one 0.
            glUniform1iv(program.uniform("u_alpha"), slots[p] + 1, alpha);
        }
        glScissor(static_cast<GLint>(b.clip.x), static_cast<GLint>(b.clip.y), static_cast<GLsizei>(b.clip.z - b.clip.x),
                  static_cast<GLsizei>(b.clip.w - b.clip.y));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += b.indexCount / 3;
    }
    glDisable(GL_SCISSOR_TEST);
    // Uploads elsewhere bind to whatever unit is active, so unit 0 is put back. Depth writes stay
    // off until the backend's next frame turns them on.
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

} // namespace engine
