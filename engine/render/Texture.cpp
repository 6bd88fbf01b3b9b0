#include "engine/render/Texture.h"

namespace engine {

Texture::Texture(int width, int height, Format format) : width_(0), height_(0), format_(format) {
    resize(width, height);
}

void Texture::resize(int width, int height) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * bytesPerPixel(), 0);
    markChanged();
}

} // namespace engine
