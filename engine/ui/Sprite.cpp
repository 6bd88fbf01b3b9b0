/*
 * Turns PNG files or bytes into shared, read-only sprites. load() looks in a process-wide cache
 * first, then resolves the path, reads the file and passes its bytes to decode(), which can also
 * be used alone and does not touch the cache. Failures come back as null: decode() describes them
 * in `error`, load() logs them.
 */
#include "engine/ui/Sprite.h"

#include <cstring>
#include <map>

#include "engine/core/Log.h"
#include "engine/platform/AssetPaths.h"
#include "engine/ui/PngDecoder.h"

namespace engine {

namespace {

std::map<std::string, SpritePtr, std::less<>>& cache() {
    // std::less<> lets load() search with a string_view without building a string first.
    static std::map<std::string, SpritePtr, std::less<>> sprites;
    return sprites;
}

} // namespace

Sprite::Sprite(std::string name, TexturePtr texture) : name_(std::move(name)), texture_(std::move(texture)) {
    // Keeps texture_ non-null, since texture() and size() dereference it unchecked; such a sprite
    // measures 0 x 0.
    if (!texture_) texture_ = std::make_shared<Texture>(0, 0, Texture::Format::Rgba8);
}

SpritePtr Sprite::decode(std::string name, const unsigned char* bytes, size_t size, std::string& error) {
    if (!bytes || size == 0) {
        error = "empty file";
        return nullptr;
    }
    // The same bounded decoder as pictures the player brings: the size is checked from the
    // header before any pixel, and the image data cannot inflate past it.
    PngDecoder::Image image;
    // kMaxSide is widened before it is multiplied, so raising it to 65536, say, would not overflow
    // an int.
    switch (PngDecoder::decode(bytes, size, {kMaxSide, static_cast<long long>(kMaxSide) * kMaxSide}, image)) {
        case PngDecoder::Status::Ok: break;
        case PngDecoder::Status::NotPng: error = "not a PNG file"; return nullptr;
        case PngDecoder::Status::TooLarge:
            error = "the picture is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                    " pixels, more than the " + std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide) + " allowed";
            return nullptr;
        case PngDecoder::Status::CutShort: error = "the file ends before the picture does"; return nullptr;
        case PngDecoder::Status::NoMemory: error = "out of memory for its pixels"; return nullptr;
        case PngDecoder::Status::Damaged:
            error = "damaged PNG" + (image.detail.empty() ? std::string() : " (" + image.detail + ")");
            return nullptr;
    }
    auto texture = std::make_shared<Texture>(image.width, image.height, Texture::Format::Rgba8);
    std::memcpy(texture->data(), image.rgba.data(), image.rgba.size());
    texture->markChanged();
    return std::make_shared<Sprite>(std::move(name), std::move(texture));
}

SpritePtr Sprite::load(std::string_view path) {
    auto& sprites = cache();
    if (auto it = sprites.find(path); it != sprites.end()) return it->second;
    // The key is the path as the caller wrote it, so two spellings of one file are read and cached
    // separately.
    std::string key(path);
    SpritePtr sprite;
    std::filesystem::path file = AssetPaths::resolve(path);
    if (file.empty()) {
        Log::warning("Sprite: refused picture path \"" + key + "\"");
    } else {
        // Whatever follows a dot in the last part of the name counts as an extension: "icon.v2" is
        // looked up as it stands.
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
    // Null is stored too, so a failed path is neither read nor warned about again until
    // clearCache().
    sprites.emplace(std::move(key), sprite);
    return sprite;
}

// Sprites still held elsewhere live on through their shared_ptr; a later load() reads the file
// anew and makes a separate object.
void Sprite::clearCache() { cache().clear(); }

} // namespace engine
