/*
 * Counts real changes of colour or kind both per material and in one shared counter, so that a
 * single comparison can tell that no material changed.
 */
#include "engine/render/Material.h"

namespace engine {

namespace {
uint64_t globalMaterialVersion = 1;
}

Material::Material(std::string name, glm::vec4 color, MaterialKind kind)
    : name_(std::move(name)), color_(color), kind_(kind) {}

MaterialPtr Material::create(std::string name, glm::vec4 color, MaterialKind kind) {
    return std::make_shared<Material>(std::move(name), color, kind);
}

void Material::setColor(glm::vec4 color) {
    // Setting an equal colour moves neither counter, so it causes no refresh.
    if (color == color_) return;
    color_ = color;
    ++version_;
    ++globalMaterialVersion;
}

void Material::setKind(MaterialKind kind) {
    if (kind == kind_) return;
    kind_ = kind;
    ++version_;
    ++globalMaterialVersion;
}

uint64_t Material::globalVersion() { return globalMaterialVersion; }

} // namespace engine
