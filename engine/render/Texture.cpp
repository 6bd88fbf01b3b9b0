/*
 * Keeps pixels on the CPU and gives each texture object an id from one shared atomic counter;
 * every resize moves the version.
 */
#include "engine/render/Texture.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> nextTextureId{1};
}

Texture::Texture(int width, int height, Format format) : width_(0), height_(0), format_(format), id_(nextTextureId++) {
    resize(width, height);
}

Texture::Texture(const Texture& other)
    : smooth(other.smooth),
      width_(other.width_),
      height_(other.height_),
      format_(other.format_),
      pixels_(other.pixels_),
      version_(other.version_),
      id_(nextTextureId++) {}

Texture& Texture::operator=(const Texture& other) {
    if (this == &other) return *this;
    smooth = other.smooth;
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    pixels_ = other.pixels_;
    version_ = other.version_;
    // A new id, since the copied version may equal the replaced one: with both at 2, the new
    // pixels would pass for the old.
    id_ = nextTextureId++;
    return *this;
}

void Texture::resize(int width, int height) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    // Widened before multiplying, so large sizes do not overflow int.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * bytesPerPixel(), 0);
    markChanged();
}

} // namespace engine
