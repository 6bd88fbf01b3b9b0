#include "engine/ui/Sprite.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stb_image.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/AssetPaths.h"

namespace engine {

namespace {

std::map<std::string, SpritePtr, std::less<>>& cache() {
    static std::map<std::string, SpritePtr, std::less<>> sprites;
    return sprites;
}

bool readFile(const std::filesystem::path& file, std::vector<unsigned char>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

Sprite::Sprite(std::string name, TexturePtr texture) : name_(std::move(name)), texture_(std::move(texture)) {
    if (!texture_) texture_ = std::make_shared<Texture>(0, 0, Texture::Format::Rgba8);
}

SpritePtr Sprite::decode(std::string name, const unsigned char* bytes, size_t size, std::string& error) {
    int w = 0, h = 0, channels = 0;
    if (!bytes || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        error = "empty file";
        return nullptr;
    }
    unsigned char* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        error = reason ? reason : "not a picture";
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
    if (auto it = sprites.find(path); it != sprites.end()) return it->second;
    std::string key(path);
    SpritePtr sprite;
    std::filesystem::path file = AssetPaths::resolve(path);
    if (file.empty()) {
        Log::warning("Sprite: refused picture path \"" + key + "\"");
    } else {
        if (!file.has_extension()) file += ".png";
        std::vector<unsigned char> bytes;
        std::string error;
        if (!readFile(file, bytes)) {
            Log::warning("Sprite: picture \"" + key + "\" not found (" + file.string() + ")");
        } else {
            std::string name = std::filesystem::path(key).filename().string();
            sprite = decode(name, bytes.data(), bytes.size(), error);
            if (!sprite) Log::warning("Sprite: picture \"" + key + "\" could not be read: " + error);
        }
    }
    sprites.emplace(std::move(key), sprite);
    return sprite;
}

void Sprite::clearCache() { cache().clear(); }

} // namespace engine
