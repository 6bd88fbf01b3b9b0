#pragma once
#include <string>

#include "engine/render/Material.h"

namespace engine {

/// GLSL ES 3.00 sources of the GLES back end's programs.
///
/// Attribute locations: meshes 0 position, 1 normal, 2 uv; instances 3-6 world matrix
/// columns, 7 colour. Particles: 0 quad corner, 3-6 the ParticleInstance fields. UI: 0
/// position, 1 uv, 2 colour.
class GlShaderSources {
public:
    /// Instanced meshes of one material kind.
    static std::string meshVertex();
    static std::string meshFragment(MaterialKind kind);
    /// Point sprites that imitate small meshes (the shape and kind are uniforms).
    static std::string splatVertex();
    static std::string splatFragment();
    /// Instanced sparkle billboards, animated on the GPU from their emission data.
    /// A grid drawn from its cell textures: one quad imitating tiles and gems.
    static std::string gridVertex();
    static std::string gridFragment();
    static std::string particleVertex();
    static std::string particleFragment();
    /// The 2-D overlay. A draw of it reads `slots` textures (0 to 4, see GlUiPass): a flat
    /// draw reads none, so that a software renderer pays per pixel only for what it uses.
    static std::string uiVertex();
    static std::string uiFragment(int slots);
};

} // namespace engine
