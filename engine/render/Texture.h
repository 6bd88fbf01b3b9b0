#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

/// A CPU-side image that the renderer uploads to the GPU on first use and again whenever its
/// version changes. UI, text and sprites only ever touch this; GL objects stay in the back end.
class Texture {
public:
    enum class Format : uint8_t { Rgba8, Alpha8 };

    Texture(int width, int height, Format format);
    /// A copy is a new texture with its own identity.
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);

    int width() const { return width_; }
    int height() const { return height_; }
    Format format() const { return format_; }
    int bytesPerPixel() const { return format_ == Format::Rgba8 ? 4 : 1; }

    /// Pixel rows top to bottom. Call markChanged() after writing.
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    /// Resizes, keeping nothing; marks changed.
    void resize(int width, int height);
    void markChanged() { ++version_; }
    uint64_t version() const { return version_; }
    /// Unique for the life of the process, so GPU caches never mistake one texture for
    /// another that later lives at the same address.
    uint64_t id() const { return id_; }
    /// Bilinear filtering when drawn scaled (sprites); nearest otherwise.
    bool smooth = true;

private:
    int width_;
    int height_;
    Format format_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
    uint64_t id_;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace engine
