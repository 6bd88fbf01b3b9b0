#pragma once
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Texture.h"

namespace engine {

class Sprite;
using SpritePtr = std::shared_ptr<const Sprite>;

/// A picture drawn by Image widgets: an RGBA texture (or a part of one) with a name.
class Sprite {
public:
    /// A sprite showing all of `texture`.
    Sprite(std::string name, TexturePtr texture);

    /// Largest width and height decode() accepts, in pixels.
    static constexpr int kMaxSide = 4096;
    /// Largest picture file load() reads, in bytes.
    static constexpr size_t kMaxFileBytes = 32u * 1024u * 1024u;

    /// The picture at `path` under the assets folder ("Image/animal_sound_cat" reads
    /// assets/Image/animal_sound_cat.png). Loaded once per process and shared; null (with one
    /// warning per path) when the file is missing, not a file (a directory, FIFO or device),
    /// or not a PNG decode() accepts.
    static SpritePtr load(std::string_view path);
    /// Decodes PNG bytes of at most kMaxSide × kMaxSide pixels; the size is checked before any
    /// pixel is decoded. Null and `error` set for other bytes (JPEG, TGA, ...) or larger pictures.
    static SpritePtr decode(std::string name, const unsigned char* bytes, size_t size, std::string& error);
    /// Forgets the loaded pictures (tests that write picture files).
    static void clearCache();

    const std::string& name() const { return name_; }
    const Texture& texture() const { return *texture_; }
    const TexturePtr& texturePtr() const { return texture_; }
    /// Size in pixels.
    glm::vec2 size() const { return {static_cast<float>(texture_->width()), static_cast<float>(texture_->height())}; }

private:
    std::string name_;
    TexturePtr texture_;
};

} // namespace engine
