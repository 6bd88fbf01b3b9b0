// icon_render: draws the game's icon, a gem set on a tile, into PNG files of the usual desktop
// icon sizes. It rasterises the engine's own tile and gem meshes on the CPU with the board's
// colours and the renderer's lighting, so it runs at build time without a display or a GPU.
//
//   icon_render --out DIR --name NAME --sizes 16,32,48
// writes DIR/<size>x<size>/apps/NAME.png for every size.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "game/board/BoardLook.h"
#include "game/scenes/BoardArt.h"
#include "stb_image_write.h"

namespace {

namespace fs = std::filesystem;

// Chooses the lighting formula in render: Standard goes to shadeStandard, Gem to shadeGem.
enum class Shade { Standard, Gem };

// A world-space triangle with a single normal and colour, so render can light it once and give
// every sample it covers the same result.
struct Triangle {
    glm::vec3 p[3];
    glm::vec3 normal;
    glm::vec3 colour;
    Shade shade;
    // Derived from the normal in addMesh and hashed in shadeGem; facets with equal normals
    // therefore get equal brightness.
    float seed;
    glm::vec3 origin; ///< the shape's centre, where the view direction of its facets is taken
};

// The light of a board scene: a sun from above, in front and to the left, and the hemisphere
// ambient of the engine's Light.
const glm::vec3 kLightDir = glm::normalize(glm::vec3(0.35f, -1.0f, 0.45f));
const glm::vec3 kLightColour{1.0f, 0.97f, 0.92f};
const glm::vec3 kAmbientSky{0.42f, 0.44f, 0.5f};
const glm::vec3 kAmbientGround{0.2f, 0.18f, 0.17f};

// The mesh shaders' lighting, for one face.
glm::vec3 shadeStandard(glm::vec3 base, glm::vec3 n, glm::vec3 v) {
    // kLightDir is the way the light travels, so it is negated to point from the surface to the
    // light.
    glm::vec3 l = -kLightDir;
    float ndl = std::max(glm::dot(n, l), 0.0f);
    // Maps n.y from -1..1 to 0..1: a face looking straight up takes only the sky colour, one
    // looking straight down only the ground colour, and a vertical one half of each.
    glm::vec3 ambient = glm::mix(kAmbientGround, kAmbientSky, n.y * 0.5f + 0.5f);
    glm::vec3 h = glm::normalize(l + v);
    // The ndl test keeps the highlight off faces turned away from the light, where n and h can
    // still have a positive dot product.
    float specular = ndl > 0.0001f ? std::pow(std::max(glm::dot(n, h), 0.0f), 32.0f) * 0.22f : 0.0f;
    return base * (ambient + kLightColour * ndl * 0.85f) + kLightColour * specular;
}

// Computes what a gem facet reflects in direction r: a smooth vertical gradient, dark at r.y =
// -0.3 and below and pale at 0.6 and above, plus two bright spots. The result can exceed 1; render
// clamps it per sample.
glm::vec3 environment(glm::vec3 r) {
    float t = glm::clamp((r.y + 0.3f) / 0.9f, 0.0f, 1.0f);
    glm::vec3 env = glm::mix(glm::vec3(0.06f, 0.06f, 0.08f), glm::vec3(0.7f, 0.75f, 0.85f), t * t * (3.0f - 2.0f * t));
    env +=
        glm::vec3(2.4f) * std::pow(std::max(glm::dot(r, glm::normalize(glm::vec3(0.45f, 0.75f, -0.5f))), 0.0f), 40.0f);
    env +=
        glm::vec3(1.6f) * std::pow(std::max(glm::dot(r, glm::normalize(glm::vec3(-0.6f, 0.65f, 0.35f))), 0.0f), 60.0f);
    return env;
}

// Turns x into a repeatable pseudo-random fraction. Subtracting the floor keeps negative values in
// range too: -2.25 gives 0.75.
float hash(float x) {
    float s = std::sin(x) * 43758.5453f;
    return s - std::floor(s);
}

// Blends a diffuse body with a reflection tinted halfway to the gem's colour. Seen head on,
// fresnel is 0.04, so the body weighs 0.96 and the reflection 0.328; edge on, the body fades to 0
// and the reflection reaches 1. The glint is added on top, unweighted.
glm::vec3 shadeGem(glm::vec3 base, glm::vec3 n, glm::vec3 v, float seed) {
    glm::vec3 l = -kLightDir;
    float ndv = glm::clamp(glm::dot(n, v), 0.0f, 1.0f);
    // glm::reflect expects the incoming direction, while v points towards the eye, hence the
    // minus.
    glm::vec3 r = glm::reflect(-v, n);
    float fresnel = 0.04f + 0.96f * std::pow(1.0f - ndv, 5.0f);
    glm::vec3 body = base * glm::mix(0.5f, 1.5f, hash(seed)) * (0.55f + 0.55f * std::max(glm::dot(n, l), 0.0f));
    glm::vec3 reflection = environment(r) * glm::mix(glm::vec3(1.0f), base, 0.5f);
    float glint = std::pow(std::max(glm::dot(n, glm::normalize(l + v)), 0.0f), 200.0f) * 5.0f;
    return body * (1.0f - fresnel) + reflection * (0.3f + 0.7f * fresnel) + kLightColour * glint;
}

void addMesh(std::vector<Triangle>& out, const engine::Mesh& mesh, const glm::mat4& world, glm::vec3 colour,
             Shade shade) {
    const auto& vs = mesh.vertices();
    const auto& ix = mesh.indices();
    // The inverse transpose keeps normals perpendicular under uneven scaling, which the tile needs
    // because it is stretched 1.4 times in height only.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
    for (size_t i = 0; i + 2 < ix.size(); i += 3) {
        Triangle t;
        for (int k = 0; k < 3; ++k) t.p[k] = glm::vec3(world * glm::vec4(vs[ix[i + k]].position, 1.0f));
        // The first vertex's normal stands for the whole triangle. It is normalised again because
        // the matrix changes its length: the gem's scale of 0.74 would leave it about 1.35 long.
        t.normal = glm::normalize(normalMatrix * vs[ix[i]].normal);
        t.colour = colour;
        t.shade = shade;
        t.origin = glm::vec3(world[3]);
        // One brightness per facet: the triangles of a flat face share it.
        t.seed = glm::dot(t.normal, glm::vec3(3.17f, 5.31f, 7.13f));
        out.push_back(t);
    }
}

// The scene: one tile of the board, filled, with its gem on the face.
std::vector<Triangle> iconScene() {
    const glm::vec4 gem = game::BoardArt::rgb(232, 58, 120);
    const glm::vec4 tile = game::BoardLook::openTileColour(gem);
    std::vector<Triangle> tris;
    addMesh(tris, *engine::Mesh::tile(), glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.4f, 1.0f)), glm::vec3(tile),
            Shade::Standard);
    // The scale applies first and the lift second, so the gem rises by the full 0.16 rather than
    // by 0.16 × 0.74.
    glm::mat4 gemWorld =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.16f, 0.0f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.74f));
    addMesh(tris, *engine::Mesh::gem(), gemWorld, glm::vec3(gem), Shade::Gem);
    return tris;
}

struct Image {
    int size = 0;
    std::vector<unsigned char> rgba;
};

// Draws the scene into a size × size picture with a transparent background, `samples` ×
// `samples` depth-tested samples per pixel.
Image render(const std::vector<Triangle>& tris, int size, int samples) {
    const glm::vec3 eye = glm::vec3(0.0f, 2.3f, 2.0f);
    const glm::mat4 view = glm::lookAt(eye, glm::vec3(0.0f, -0.05f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f)) *
                           glm::rotate(glm::mat4(1.0f), glm::radians(24.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 proj = glm::perspective(glm::radians(30.0f), 1.0f, 0.1f, 20.0f);
    const glm::mat4 viewProj = proj * view;
    // The view matrix also turns the scene by 24 degrees, so the eye in the triangles' own space
    // is not `eye`; it has to be recovered through the inverse. Culling and lighting both depend
    // on it.
    const glm::vec3 eyeWorld = glm::vec3(glm::inverse(view) * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));

    // Frame the projected shape with a small margin, keeping it centred.
    glm::vec2 lo(1e9f), hi(-1e9f);
    // Projected corners are kept because the framing needs the bounds of the whole scene before
    // any triangle can be placed in the picture.
    std::vector<std::array<glm::vec3, 3>> ndc(tris.size());
    for (size_t i = 0; i < tris.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            glm::vec4 c = viewProj * glm::vec4(tris[i].p[k], 1.0f);
            ndc[i][k] = glm::vec3(c) / c.w;
            lo = glm::min(lo, glm::vec2(ndc[i][k]));
            hi = glm::max(hi, glm::vec2(ndc[i][k]));
        }
    }
    const glm::vec2 centre = (lo + hi) * 0.5f;
    const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    const int n = size * samples;
    const float margin = size <= 24 ? 0.02f : 0.05f;
    // One scale serves both axes, so the longer side fills the frame and the shape is not
    // distorted. For size 16 with 8 samples, n is 128 and the longer side spans 128 × 0.96 =
    // 122.88 samples.
    const float scale = n * (1.0f - 2.0f * margin) / extent;

    std::vector<float> depth(static_cast<size_t>(n) * n, 1e9f);
    std::vector<glm::vec3> colour(static_cast<size_t>(n) * n, glm::vec3(0.0f));
    std::vector<unsigned char> covered(static_cast<size_t>(n) * n, 0);
    for (size_t i = 0; i < tris.size(); ++i) {
        const Triangle& t = tris[i];
        glm::vec3 s[3];
        for (int k = 0; k < 3; ++k) {
            s[k].x = (ndc[i][k].x - centre.x) * scale + n * 0.5f;
            // Flipped, because y grows upwards after projection but image rows run downwards.
            s[k].y = (centre.y - ndc[i][k].y) * scale + n * 0.5f;
            s[k].z = ndc[i][k].z;
        }
        // Twice the signed area. A triangle seen almost edge on is skipped, since the weights
        // below divide by this value.
        const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        if (std::abs(area) < 1e-9f) continue;
        const glm::vec3 centroid = (t.p[0] + t.p[1] + t.p[2]) / 3.0f;
        if (glm::dot(t.normal, eyeWorld - centroid) <= 0.0f) continue; // back face
        // Every triangle of a flat facet gets the same light.
        const glm::vec3 v = glm::normalize(eyeWorld - t.origin);
        const glm::vec3 lit =
            t.shade == Shade::Gem ? shadeGem(t.colour, t.normal, v, t.seed) : shadeStandard(t.colour, t.normal, v);
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        const int x1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        const int y1 = std::min(n - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                float w[3];
                for (int k = 0; k < 3; ++k) {
                    const glm::vec3& a = s[(k + 1) % 3];
                    const glm::vec3& b = s[(k + 2) % 3];
                    // The weight of corner k, from the edge opposite it: 1 at that corner, 0 on
                    // the edge. Dividing by the signed area makes weights positive inside for
                    // either winding.
                    w[k] = ((b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y)) / area;
                }
                if (w[0] < 0.0f || w[1] < 0.0f || w[2] < 0.0f) continue;
                // Depth after the perspective divide is linear across the screen, so plain weights
                // interpolate it correctly.
                const float z = w[0] * s[0].z + w[1] * s[1].z + w[2] * s[2].z;
                const size_t at = static_cast<size_t>(y) * n + x;
                if (z >= depth[at]) continue;
                depth[at] = z;
                colour[at] = lit;
                covered[at] = 1;
            }
        }
    }

    // Average the samples of each pixel (alpha from coverage, colour not premultiplied).
    Image img;
    img.size = size;
    img.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec3 sum(0.0f);
            int hits = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const size_t at = static_cast<size_t>(y * samples + sy) * n + (x * samples + sx);
                    if (!covered[at]) continue;
                    // Clamping before averaging stops one very bright glint sample from whitening
                    // the whole pixel.
                    sum += glm::clamp(colour[at], glm::vec3(0.0f), glm::vec3(1.0f));
                    ++hits;
                }
            }
            if (hits == 0) continue;
            // Divides by the covered samples only, so edge pixels keep their full colour and fade
            // through alpha alone: 16 hits of 64 give alpha 64.
            const glm::vec3 c = sum / static_cast<float>(hits);
            unsigned char* p = &img.rgba[(static_cast<size_t>(y) * size + x) * 4];
            for (int k = 0; k < 3; ++k) p[k] = static_cast<unsigned char>(std::lround(c[k] * 255.0f));
            p[3] = static_cast<unsigned char>(std::lround(255.0f * hits / (samples * samples)));
        }
    }
    return img;
}

// Parses a comma-separated list, keeping order and duplicates. One bad item rejects the whole list
// by returning it empty, which main treats as a usage error; "16," fails because of the empty part
// after the comma.
std::vector<int> parseSizes(const std::string& text) {
    std::vector<int> sizes;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        char* end = nullptr;
        long v = std::strtol(part.c_str(), &end, 10);
        // The `*end` test refuses trailing characters, as in "16x".
        if (part.empty() || *end != '\0' || v < 8 || v > 1024) return {};
        sizes.push_back(static_cast<int>(v));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return sizes;
}

} // namespace

int main(int argc, char** argv) {
    std::string out, name, sizesText;
    // Reads arguments as key and value pairs. Unknown keys are skipped with their values, and a
    // repeated key keeps the last one.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key == "--out") out = argv[i + 1];
        else if (key == "--name") name = argv[i + 1];
        else if (key == "--sizes") sizesText = argv[i + 1];
    }
    const std::vector<int> sizes = parseSizes(sizesText);
    // The program name plus whole pairs makes argc odd, so an even count means a key without its
    // value.
    if (out.empty() || name.empty() || sizes.empty() || argc % 2 == 0) {
        std::fprintf(stderr, "usage: icon_render --out DIR --name NAME --sizes 16,32,... (each 8 to 1024)\n");
        return 2;
    }
    const std::vector<Triangle> scene = iconScene();
    for (int size : sizes) {
        // Small icons get 64 samples per pixel, larger ones 16, which limits the sample buffers to
        // 4096 × 4096 at size 1024.
        const Image img = render(scene, size, size <= 64 ? 8 : 4);
        const fs::path dir = fs::path(out) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code ec;
        fs::create_directories(dir, ec);
        const fs::path file = dir / (name + ".png");
        // A directory error short-circuits the write. Either failure ends the run, leaving the
        // sizes already written in place.
        if (ec || !stbi_write_png(file.string().c_str(), size, size, 4, img.rgba.data(), size * 4)) {
            std::fprintf(stderr, "icon_render: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
