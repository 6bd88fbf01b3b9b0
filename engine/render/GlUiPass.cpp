/*
 * Turns a recorded list of interface quads into a few indexed GL draws. draw() compares the list,
 * its version and the drawable size with what it last uploaded; on a difference merge() groups the
 * commands into batches and writes new texture coordinates into a staged copy, which goes to the
 * vertex buffer while the indices go up unchanged. Batches stay between frames, so an unchanged
 * list costs state setup, texture binds and draw calls. textureFor() uploads textures as the
 * batches are drawn, and the frame counter that draw() advances decides which are released. init()
 * must succeed before draw(), with a GL context current.
 */
#include "engine/render/GlUiPass.h"

#include "engine/render/GlShaderSources.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {
// Counted in draw() calls. The sweep runs at multiples of 60, so a texture last used at 10
// survives 120 (age 110) and goes at 180 (age 170).
constexpr uint64_t kReleaseAfterFrames = 120;
}

GlUiPass::~GlUiPass() {
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// A failed program build returns before any buffer exists, so the handles stay 0 and the
// destructor skips them.
bool GlUiPass::init(std::string& error) {
    if (!program_.build("ui", GlShaderSources::uiVertex(), GlShaderSources::uiFragment(), error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array remembers this binding, so draw() reaches the index buffer just by binding
    // vao_. The GL_ARRAY_BUFFER binding is not remembered, so draw() binds vbo_ again before
    // uploading.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    program_.use();
    // Sampler i reads texture unit i, which makes merge()'s slot numbers and the units in draw()
    // agree. Uniform values stay with the program, so setting them once is enough.
    for (int i = 1; i <= kSlots; ++i) {
        std::string name = "u_tex" + std::to_string(i);
        glUniform1i(program_.uniform(name.c_str()), i);
    }
    return true;
}

// Returns the GL name, uploading first if the version or the smoothing changed. A hit binds
// nothing, so the caller binds the result itself.
GLuint GlUiPass::textureFor(const Texture& t, RenderStats& stats) {
    GpuTexture& g = textures_[t.id()];
    g.lastUsed = frame_;
    if (g.name && g.version == t.version() && g.smooth == t.smooth) return g.name;
    if (!g.name) glGenTextures(1, &g.name);
    // Bound to the active unit, where the draw wants it.
    glBindTexture(GL_TEXTURE_2D, g.name);
    // Alpha8 rows have one byte per pixel: with GL's default alignment of 4, a row 3 pixels wide
    // would be read as 4 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool alpha = t.format() == Texture::Format::Alpha8;
    GLenum format = alpha ? GL_RED : GL_RGBA;
    GLenum internal = alpha ? GL_R8 : GL_RGBA8;
    int w = std::max(t.width(), 1), h = std::max(t.height(), 1);
    const uint8_t* data = t.width() > 0 && t.height() > 0 ? t.data() : nullptr;
    // Storage is reused when size and format match. A new entry has width 0 while w is at least 1,
    // so its first upload allocates.
    if (g.width == w && g.height == h && g.format == t.format() && data) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, format, GL_UNSIGNED_BYTE, data);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, data);
    }
    // There is one mip level, and GL's default minifying filter needs a full chain, so both
    // filters are set without mipmaps.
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

// Walks the commands in order and joins each to the last batch or a new one, never an earlier one,
// which keeps the painting order.
void GlUiPass::merge(const UiDrawList& list, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    batches_.clear();
    staged_ = list.vertices();
    // Clip rectangles are in window pixels; the framebuffer may be denser (high DPI). Each
    // becomes the whole pixels a scissor box would keep: x0 <= x < x1, y0 <= y < y1.
    float sx = static_cast<float>(drawableSize.x) / static_cast<float>(windowSize.x);
    float sy = static_cast<float>(drawableSize.y) / static_cast<float>(windowSize.y);
    auto pixels = [&](glm::vec4 clip) {
        // With a scale of 2, a clip from x 10.25 and 20 wide spans 20.5 to 60.5 and becomes 20 to
        // 61.
        float x0 = std::clamp(clip.x * sx, 0.0f, static_cast<float>(drawableSize.x));
        float y0 = std::clamp(clip.y * sy, 0.0f, static_cast<float>(drawableSize.y));
        float x1 = std::clamp((clip.x + clip.z) * sx, 0.0f, static_cast<float>(drawableSize.x));
        float y1 = std::clamp((clip.y + clip.w) * sy, 0.0f, static_cast<float>(drawableSize.y));
        return glm::vec4(std::floor(x0), std::floor(y0), std::ceil(x1), std::ceil(y1));
    };
    std::vector<uint8_t> done(staged_.size(), 0);
    const auto& indices = list.indices();
    const auto& vertices = list.vertices();
    for (const UiDrawCmd& cmd : list.commands()) {
        if (cmd.indexCount == 0) continue;
        glm::vec4 clip = pixels(cmd.clip);
        // A skipped command leaves a gap in the index run, so the next visible one starts a new
        // batch, unless none exists yet.
        if (clip.z <= clip.x || clip.w <= clip.y) continue;
        if (batches_.empty()) batches_.emplace_back().firstIndex = cmd.firstIndex;
        Batch* b = &batches_.back();
        auto slotOf = [&](const Batch& batch) {
            if (!cmd.texture) return 0;
            for (int i = 0; i < batch.textureCount; ++i)
                if (batch.textures[i] == cmd.texture) return i + 1;
            return -1;
        };
        auto clipOf = [&](const Batch& batch) {
            for (int i = 0; i < batch.clipCount; ++i)
                if (batch.clips[i] == clip) return i;
            return -1;
        };
        int slot = slotOf(*b), ci = clipOf(*b);
        bool contiguous = b->firstIndex + b->indexCount == cmd.firstIndex;
        // A batch is one unbroken index run, so a gap ends it, as does a fifth texture or a
        // seventeenth clip rectangle.
        if (!contiguous || (slot < 0 && b->textureCount == kSlots) || (ci < 0 && b->clipCount == kClips)) {
            batches_.emplace_back().firstIndex = cmd.firstIndex;
            b = &batches_.back();
            // The new batch is empty: this gives 0 for a plain command and -1 for a textured one,
            // which is then added below.
            slot = slotOf(*b);
            ci = -1;
        }
        if (slot < 0) {
            b->textures[b->textureCount++] = cmd.texture;
            // The count after the increment is the slot: the first texture sits at index 0 and
            // gets slot 1.
            slot = b->textureCount;
        }
        if (ci < 0) {
            b->clips[b->clipCount] = clip;
            ci = b->clipCount++;
        }
        b->indexCount += cmd.indexCount;
        // The texture slot and the clip rectangle ride in the texture coordinates, 4 apart.
        for (uint32_t k = cmd.firstIndex; k < cmd.firstIndex + cmd.indexCount; ++k) {
            uint32_t v = indices[k];
            if (done[v]) continue;
            done[v] = 1;
            // For example, uv (0.5, 0.25) with slot 2 and clip 3 becomes (8.5, 12.25). Reading
            // from the list's own vertices keeps the offsets from adding up.
            staged_[v].uv = vertices[v].uv + glm::vec2(4.0f * static_cast<float>(slot), 4.0f * static_cast<float>(ci));
        }
    }
    mergedFor_ = drawableSize;
}

void GlUiPass::draw(const UiDrawList& list, glm::ivec2 windowSize, glm::ivec2 drawableSize, RenderStats& stats) {
    ++frame_;
    // Comes before the early return, so textures age out while the list is empty too.
    if (frame_ % 60 == 0) releaseUnused();
    if (list.commands().empty()) return;

    glBindVertexArray(vao_);
    if (&list != uploadedList_ || list.version() != uploadedVersion_ || mergedFor_ != drawableSize) {
        merge(list, windowSize, drawableSize);
        size_t vb = staged_.size() * sizeof(UiVertex);
        size_t ib = list.indices().size() * sizeof(uint32_t);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        if (vb > vboBytes_) {
            // Growing by at least half spares a list that lengthens slowly a new allocation each
            // time: 1000 bytes asked to hold 1100 become 1500.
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
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque framebuffer stays opaque: a + 1 * (1 - a) = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniform2f(program_.uniform("u_screen"), static_cast<float>(windowSize.x), static_cast<float>(windowSize.y));
    for (const Batch& b : batches_) {
        int alpha[kSlots + 1] = {};
        for (int i = 0; i < b.textureCount; ++i) {
            // The unit is chosen before textureFor(), whose upload binds to the active one.
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + i));
            glBindTexture(GL_TEXTURE_2D, textureFor(*b.textures[i], stats));
            alpha[i + 1] = b.textures[i]->format() == Texture::Format::Alpha8 ? 1 : 0;
        }
        glUniform1iv(program_.uniform("u_alpha"), kSlots + 1, alpha);
        glUniform4fv(program_.uniform("u_clips"), b.clipCount, &b.clips[0].x);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
        stats.triangles += b.indexCount / 3;
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

} // namespace engine
