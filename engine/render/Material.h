#pragma once
#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

namespace engine {

/// The shading model of a material. Renderers of the same mesh and kind draw together,
/// whatever their colours.
enum class MaterialKind : uint8_t {
    Standard, ///< matte, lit: diffuse with a soft highlight (tiles, boards)
    Gem, ///< faceted and glossy: strong highlights and reflections (rhinestones)
    Unlit, ///< flat colour, no lighting (markers, backdrops)
};

class Material;
using MaterialPtr = std::shared_ptr<Material>;

/// A named colour and shading model, shared by any number of renderers.
class Material {
public:
    explicit Material(std::string name, glm::vec4 color = glm::vec4(1.0f), MaterialKind kind = MaterialKind::Standard);

    /// A new shared material.
    static MaterialPtr create(std::string name, glm::vec4 color = glm::vec4(1.0f),
                              MaterialKind kind = MaterialKind::Standard);

    /// The name game code knows it by (boards name tiles after their material).
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// Straight (not premultiplied) RGBA. The 3-D passes draw opaque; alpha is kept as given.
    glm::vec4 color() const { return color_; }
    /// Changes the colour of every renderer that uses this material.
    void setColor(glm::vec4 color);
    /// The shading model.
    MaterialKind kind() const { return kind_; }
    /// Changes the shading model (its renderers move to another batch).
    void setKind(MaterialKind kind);

    /// Moves on every change of colour or kind.
    uint64_t version() const { return version_; }
    /// Moves on every change of any material (renderers look at versions only when it moved).
    static uint64_t globalVersion();

private:
    std::string name_;
    glm::vec4 color_;
    MaterialKind kind_;
    uint64_t version_ = 1;
};

} // namespace engine
