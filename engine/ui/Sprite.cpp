/*
 * Loads PNG files into RGBA textures and shares them by path. load() looks in the cache, then
 * resolves and reads the file and passes its bytes to decode(), which checks them before unpacking
 * the pixels. Failures give a null sprite, with the reason logged by load() or returned in
 * decode()'s error text.
 */
#include "engine/ui/Sprite.h"

#include <cstring>
#include <map>
#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/platform/AssetPaths.h"

namespace engine {

namespace {

// The transparent std::less<> lets load() search with a string_view without building a string
// first.
std::map<std::string, SpritePtr, std::less<>>& cache() {
    static std::map<std::string, SpritePtr, std::less<>> sprites;
    return sprites;
}

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

} // namespace

Sprite::Sprite(std::string name, TexturePtr texture) : name_(std::move(name)), texture_(std::move(texture)) {
    // Gives a sprite made without a texture an empty 0 x 0 one, so texture_ is not null after
    // construction.
    if (!texture_) texture_ = std::make_shared<Texture>(0, 0, Texture::Format::Rgba8);
}

SpritePtr Sprite::decode(std::string name, const unsigned char* bytes, size_t size, std::string& error) {
    int w = 0, h = 0, channels = 0;
    if (!bytes || size == 0) {
        error = "empty file";
        return nullptr;
    }
    // stb_image takes the length as an int, so a larger size would not survive the casts below.
    if (size > static_cast<size_t>(INT32_MAX)) {
        error = "the file is too large";
        return nullptr;
    }
    // stb_image also reads other formats; this check keeps the input to PNG.
    if (size < sizeof kPngSignature || std::memcmp(bytes, kPngSignature, sizeof kPngSignature) != 0) {
        error = "not a PNG file";
        return nullptr;
    }
    // Reads just the picture's dimensions, so an oversized one is turned down before memory for
    // its pixels is allocated.
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels)) {
        const char* reason = stbi_failure_reason();
        error = std::string("damaged PNG header") + (reason && *reason ? std::string(" (") + reason + ")" : "");
        return nullptr;
    }
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
        error = "the picture is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than the " +
                std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide) + " allowed";
        return nullptr;
    }
    // The final 4 asks for RGBA whatever the file holds, which the copy below relies on: a 2 x 3
    // picture is 24 bytes. The buffer belongs to this function until stbi_image_free().
    unsigned char* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        // The decoder does not name every fault (some damaged image data leaves it blank).
        const char* reason = stbi_failure_reason();
        error = reason && *reason ? std::string("damaged PNG (") + reason + ")" : "damaged PNG image data";
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(w, h, Texture::Format::Rgba8);
    std::memcpy(texture->data(), pixels, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    texture->markChanged();
    return std::make_shared<Sprite>(std::move(name), std::move(texture));
}

SpritePtr Sprite::load(std::string_view path) {
    auto& sprites = cache();
    // A hit may be a null sprite: an earlier failure is returned without another read or warning.
    if (auto it = sprites.find(path); it != sprites.end()) return it->second;
    std::string key(path);
    SpritePtr sprite;
    std::filesystem::path file = AssetPaths::resolve(path);
    if (file.empty()) {
        Log::warning("Sprite: refused picture path \"" + key + "\"");
    } else {
        // A path without an extension means a PNG: "icons/play" reads play.png. The cache key
        // stays as the caller wrote it, so "play" and "play.png" are separate entries.
        if (!file.has_extension()) file += ".png";
        std::string bytes;
        std::string error;
        AssetPaths::FileStatus status = AssetPaths::readFile(file, bytes, error, kMaxFileBytes);
        if (status == AssetPaths::FileStatus::Missing) {
            Log::warning("Sprite: picture \"" + key + "\" not found (" + file.string() + ")");
        } else if (status != AssetPaths::FileStatus::Ok) {
            Log::warning("Sprite: picture \"" + key + "\" cannot be read: " + file.string() + " " + error);
        } else {
            std::string name = std::filesystem::path(key).filename().string();
            sprite = decode(name, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), error);
            if (!sprite) Log::warning("Sprite: picture \"" + key + "\" could not be read: " + error);
        }
    }
    // Stores failures as well, so a picture that failed is not tried again until clearCache().
    sprites.emplace(std::move(key), sprite);
    return sprite;
}

// Drops only the cache's own references; sprites still held elsewhere live on, and the next load()
// of their path makes a new one.
void Sprite::clearCache() { cache().clear(); }

} // namespace engine
