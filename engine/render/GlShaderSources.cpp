/*
 * Assembles the GLSL ES 3.00 source text of the vertex and fragment shaders for meshes, point
 * splats, the board grid, particles and the user interface. The mesh, splat and grid fragment
 * shaders share one block of lighting functions, and the mesh and splat vertex shaders share one
 * layout of instance attributes. Most sources are fixed text; the mesh fragment shader varies with
 * the material and the interface one with its number of textures. The functions only return
 * strings, so attribute locations, varyings and uniform names form the contract between a shader
 * pair and the code that feeds it.
 */
#include "engine/render/GlShaderSources.h"

namespace engine {

namespace {

// The #version directive must be the very first thing in a shader, so this leads each source.
// Fragment shaders have no default float precision in GLSL ES, which makes the precision line
// necessary as well.
const char* kHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Lighting shared by meshes and splats.
const char* kLighting = R"(
uniform vec3 u_cameraPos;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform float u_time;
uniform float u_shimmer;

vec3 shadeStandard(vec3 base, vec3 n, vec3 v) {
    vec3 l = -u_lightDir;
    float ndl = max(dot(n, l), 0.0);
    vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float specular = pow(max(dot(n, h), 0.0), 32.0) * 0.22 * step(0.0001, ndl);
    return base * (ambient + u_lightColor * ndl * 0.85) + u_lightColor * specular;
}

// A bright studio around the stones: light above, dark floor, two soft boxes.
vec3 environment(vec3 r) {
    vec3 env = mix(vec3(0.06, 0.06, 0.08), vec3(0.7, 0.75, 0.85), smoothstep(-0.3, 0.6, r.y));
    env += vec3(2.4) * pow(max(dot(r, normalize(vec3(0.45, 0.75, -0.5))), 0.0), 40.0);
    env += vec3(1.6) * pow(max(dot(r, normalize(vec3(-0.6, 0.65, 0.35))), 0.0), 60.0);
    return env;
}

float hash(float x) { return fract(sin(x) * 43758.5453); }

vec3 shadeGem(vec3 base, vec3 n, vec3 v, float seed) {
    vec3 l = -u_lightDir;
    float ndv = clamp(dot(n, v), 0.0, 1.0);
    vec3 r = reflect(-v, n);
    float fresnel = 0.04 + 0.96 * pow(1.0 - ndv, 5.0);
    // Light bounced inside the stone leaves each facet with its own brightness.
    float h1 = hash(seed);
    vec3 body = base * mix(0.5, 1.5, h1) * (0.55 + 0.55 * max(dot(n, l), 0.0));
    // Reflections take on the stone's colour.
    vec3 reflection = environment(r) * mix(vec3(1.0), base, 0.5);
    float glint = pow(max(dot(n, normalize(l + v)), 0.0), 200.0) * 5.0;
    // Now and then a facet flashes.
    float phase = fract(u_time * 0.35 + h1 * 7.0);
    float flash = smoothstep(0.0, 0.04, phase) * (1.0 - smoothstep(0.04, 0.14, phase)) * step(0.55, hash(seed + 1.7)) * u_shimmer;
    return body * (1.0 - fresnel) + reflection * (0.3 + 0.7 * fresnel) + u_lightColor * glint + mix(u_lightColor, base, 0.3) * flash;
}
)";

// The world matrix arrives as its four columns: i_m0 to i_m2 are the scaled object axes and i_m3
// is the position. Locations 0 and 1 stay free for the mesh's own vertex attributes.
const char* kInstanceInputs = R"(
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 7) in vec4 i_color;
)";

} // namespace

// The normal is divided by the squared axis lengths and then multiplied by the matrix, which
// leaves one division by the scale: with an axis scaled by 2, a component of 1 becomes 0.25 and
// then 0.5. The result is not unit length; meshFragment() normalises it. The 1e-12 floor covers an
// axis scaled to zero.
std::string GlShaderSources::meshVertex() {
    // The flat outputs are not interpolated: a triangle takes them from its last vertex, which
    // gives it one normal and so a hard facet. Only the world position varies across it. The seed
    // comes from the instance's position, so equal stones in different places get different facet
    // brightness and flashes.
    return std::string(kHeader) + kInstanceInputs + R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_viewProj;
out vec3 v_worldPos;
flat out vec3 v_normal;
flat out vec4 v_color;
flat out float v_seed;
void main() {
    mat4 world = mat4(i_m0, i_m1, i_m2, i_m3);
    vec4 wp = world * vec4(a_position, 1.0);
    // Normals go through the inverse transpose; for rotation times scale that is the
    // matrix divided by the squared scale of each axis.
    vec3 s2 = vec3(dot(i_m0.xyz, i_m0.xyz), dot(i_m1.xyz, i_m1.xyz), dot(i_m2.xyz, i_m2.xyz));
    v_normal = mat3(world) * (a_normal / max(s2, vec3(1e-12)));
    v_color = i_color;
    v_seed = dot(i_m3.xyz, vec3(3.17, 5.31, 7.13));
    v_worldPos = wp.xyz;
    gl_Position = u_viewProj * wp;
}
)";
}

// Splices one shading expression into the text, so the material is settled when the program is
// built and costs no branch per pixel. The expression may use the n and v that main() declares. A
// new kind needs its own case: with `shade` left empty the output line would read vec4(,
// v_color.a), which does not compile.
std::string GlShaderSources::meshFragment(MaterialKind kind) {
    std::string shade;
    switch (kind) {
        case MaterialKind::Standard: shade = "shadeStandard(v_color.rgb, n, v)"; break;
        // Adding a dot product of the normal to the instance's seed gives differently facing
        // facets of one stone different hash values. The splat and grid shaders use the same
        // constants and should change together with these.
        case MaterialKind::Gem:
            shade = "shadeGem(v_color.rgb, n, v, dot(n, vec3(12.9898, 78.233, 37.719)) + v_seed)";
            break;
        case MaterialKind::Unlit: shade = "v_color.rgb"; break;
    }
    // In the shared lighting u_lightDir points the way the light travels, so it is negated first.
    // The step() in shadeStandard removes highlights from faces turned away from the light. In
    // shadeGem the Fresnel term runs from 0.04 seen head-on to 1 at grazing angles, moving weight
    // from the body colour to the reflection. A flash cycle lasts 1 / 0.35, about 2.9 time units,
    // of which the flash fills the first 0.14, about 0.4 units. Only facets whose second hash
    // reaches 0.55 flash, and u_shimmer at 0 stops them.
    return std::string(kHeader) + kLighting + R"(
in vec3 v_worldPos;
flat in vec3 v_normal;
flat in vec4 v_color;
flat in float v_seed;
out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    vec3 v = normalize(u_cameraPos - v_worldPos);
    o_color = vec4()" +
           shade + R"(, v_color.a);
}
)";
}

// Draws an instance as a single point whose size follows perspective: an extent of 1 with
// u_pixelsPerUnit at 900 and a clip w of 30 gives 30 pixels. The clamp keeps a distant splat at
// one pixel at least and a near one at 64 at most.
std::string GlShaderSources::splatVertex() {
    // The extent comes from the x and z axes alone, so the height of an object does not widen its
    // splat. The lift is applied in object space and therefore scales and turns with the instance.
    // The object's +Y axis goes through the same inverse transpose as in meshVertex().
    return std::string(kHeader) + kInstanceInputs + R"(
uniform mat4 u_viewProj;
uniform float u_pixelsPerUnit;
uniform float u_footprint;
uniform float u_lift;
flat out vec3 v_worldPos;
flat out vec3 v_up;
flat out vec4 v_color;
flat out float v_seed;
void main() {
    mat4 world = mat4(i_m0, i_m1, i_m2, i_m3);
    vec4 wp = world * vec4(0.0, u_lift, 0.0, 1.0);
    vec4 clip = u_viewProj * wp;
    float extent = max(length(i_m0.xyz), length(i_m2.xyz)) * u_footprint;
    gl_PointSize = clamp(extent * u_pixelsPerUnit / max(clip.w, 1e-4), 1.0, 64.0);
    gl_Position = clip;
    vec3 s2 = vec3(dot(i_m0.xyz, i_m0.xyz), dot(i_m1.xyz, i_m1.xyz), dot(i_m2.xyz, i_m2.xyz));
    v_up = normalize(mat3(world) * (vec3(0.0, 1.0, 0.0) / max(s2, vec3(1e-12))));
    v_worldPos = wp.xyz;
    v_color = i_color;
    v_seed = dot(i_m3.xyz, vec3(3.17, 5.31, 7.13));
}
)";
}

// Imitates a bevelled tile or a cut gem inside a flat point by bending the normal according to the
// place within it. For a tile, q = (0.9, 0.2) lies in the ring beyond 0.78 and tilts the normal
// towards the camera's right. For a gem, angles snap to steps of 45 degrees, so 50 degrees uses
// the facet at 45.
std::string GlShaderSources::splatFragment() {
    // gl_PointCoord runs downwards in y, so q.y is negated to agree with u_camUp. A point is
    // square, which is why the gem discards what lies beyond radius 1. Other values of u_shape
    // keep the plain upward normal, and other values of u_kind shade as standard.
    return std::string(kHeader) + kLighting + R"(
uniform int u_shape;   // 1 tile, 2 gem, 3 plain
uniform int u_kind;    // 0 standard, 1 gem, 2 unlit
uniform vec3 u_camRight;
uniform vec3 u_camUp;
flat in vec3 v_worldPos;
flat in vec3 v_up;
flat in vec4 v_color;
flat in float v_seed;
out vec4 o_color;
void main() {
    vec2 q = gl_PointCoord * 2.0 - 1.0;
    q.y = -q.y;
    vec3 n = v_up;
    if (u_shape == 1) {
        // The bevel ring around the top face of a tile.
        float e = max(abs(q.x), abs(q.y));
        if (e > 0.78) {
            vec2 d = abs(q.x) > abs(q.y) ? vec2(sign(q.x), 0.0) : vec2(0.0, sign(q.y));
            n = normalize(v_up + 0.9 * (u_camRight * d.x + u_camUp * d.y));
        }
    } else if (u_shape == 2) {
        // The table and the crown facets of a gem seen from above.
        float r = length(q);
        if (r > 1.0) discard;
        if (r > 0.55) {
            float step8 = 6.2831853 / 8.0;
            float a = floor(atan(q.y, q.x) / step8 + 0.5) * step8;
            n = normalize(v_up + 0.8 * (u_camRight * cos(a) + u_camUp * sin(a)));
        }
    }
    vec3 v = normalize(u_cameraPos - v_worldPos);
    vec3 c;
    if (u_kind == 1) c = shadeGem(v_color.rgb, n, v, dot(n, vec3(12.9898, 78.233, 37.719)) + v_seed);
    else if (u_kind == 2) c = v_color.rgb;
    else c = shadeStandard(v_color.rgb, n, v);
    o_color = vec4(c, v_color.a);
}
)";
}

// Needs no vertex buffer: gl_VertexID 0 to 3 gives the corners (0,0), (1,0), (0,1) and (1,1), the
// order of a four-vertex triangle strip. On a board of 8 x 10 cells the last vertex carries v_grid
// = (8, 10), so the whole part of v_grid names the cell and the fraction the place within it.
std::string GlShaderSources::gridVertex() {
    return std::string(kHeader) + R"(
uniform mat4 u_viewProj;
uniform vec3 u_corner;
uniform vec3 u_colStep;
uniform vec3 u_rowStep;
uniform vec2 u_cells;
out vec2 v_grid;
out vec3 v_worldPos;
void main() {
    vec2 q = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    v_grid = q * u_cells;
    vec3 p = u_corner + u_colStep * v_grid.x + u_rowStep * v_grid.y;
    v_worldPos = p;
    gl_Position = u_viewProj * vec4(p, 1.0);
}
)";
}

// Finds the cell under a pixel and looks up its tile and gem in the palette, so the whole board is
// one quad. An index is split into column and row: entry 300 lies at column 44 of row 1. Palette
// alpha 0 means absent, and a pixel whose own cell has neither is discarded. The clamp is needed
// on the far edge, where v_grid equals the cell count and floor() would step outside the textures.
std::string GlShaderSources::gridFragment() {
    // The pixel's footprint is measured on v_grid, because the fraction f jumps at cell borders.
    // Up to a span of 0.3 cells only the detail shows, at 0.55 both looks mix equally, and from
    // 0.8 only the average remains. The factor 0.785 is about pi / 4, the area of a disc in its
    // square: a gem width of 0.8 covers about half the cell. Beyond one cell a pixel, 4 x 4
    // samples spread over the footprint are averaged, and empty cells are left out of the divisor
    // so that they do not darken the edge.
    return std::string(kHeader) + kLighting + R"(
uniform highp usampler2D u_tiles; // palette indices
uniform highp usampler2D u_gems;
uniform sampler2D u_palette;       // 256 entries a row
uniform vec2 u_cells;
uniform vec3 u_colStep;
uniform vec3 u_rowStep;
uniform vec3 u_normal;
uniform float u_tileWidth;
uniform float u_gemWidth;
uniform int u_tileKind;  // 0 standard, 1 gem, 2 unlit
uniform int u_gemKind;
in vec2 v_grid;
in vec3 v_worldPos;
out vec4 o_color;

vec3 shadeAs(int kind, vec3 base, vec3 n, vec3 v, float seed) {
    if (kind == 1) return shadeGem(base, n, v, dot(n, vec3(12.9898, 78.233, 37.719)) + seed);
    if (kind == 2) return base;
    return shadeStandard(base, n, v);
}

// A cell's average look: the gem's share of it in its colour, the rest the tile's; alpha 0
// for an empty cell.
vec4 cellAverage(ivec2 c) {
    c = clamp(c, ivec2(0), ivec2(u_cells) - 1);
    uint te = texelFetch(u_tiles, c, 0).r;
    uint ge = texelFetch(u_gems, c, 0).r;
    vec4 t = texelFetch(u_palette, ivec2(int(te & 255u), int(te >> 8u)), 0);
    vec4 g = texelFetch(u_palette, ivec2(int(ge & 255u), int(ge >> 8u)), 0);
    if (t.a == 0.0 && g.a == 0.0) return vec4(0.0);
    vec3 base = t.rgb;
    if (g.a > 0.0) base = mix(t.rgb, g.rgb, t.a > 0.0 ? min(0.785 * u_gemWidth * u_gemWidth, 1.0) : 1.0);
    return vec4(base, 1.0);
}

void main() {
    ivec2 cell = clamp(ivec2(floor(v_grid)), ivec2(0), ivec2(u_cells) - 1);
    uint tileEntry = texelFetch(u_tiles, cell, 0).r;
    uint gemEntry = texelFetch(u_gems, cell, 0).r;
    vec4 tile = texelFetch(u_palette, ivec2(int(tileEntry & 255u), int(tileEntry >> 8u)), 0);
    vec4 gem = texelFetch(u_palette, ivec2(int(gemEntry & 255u), int(gemEntry >> 8u)), 0);
    if (tile.a == 0.0 && gem.a == 0.0) discard;
    vec2 f = fract(v_grid) - 0.5;
    vec3 v = normalize(u_cameraPos - v_worldPos);
    vec3 colDir = normalize(u_colStep);
    vec3 rowDir = normalize(u_rowStep);
    float seed = float(cell.x) * 3.17 + float(cell.y) * 5.31;
    // Where a pixel spans much of a cell, the cell's detail would only shimmer: show its
    // average look instead.
    vec2 span = fwidth(v_grid);
    float coarse = smoothstep(0.3, 0.8, max(span.x, span.y));

    float tileHalf = 0.5 * u_tileWidth;
    float e = max(abs(f.x), abs(f.y));
    float r = length(f) / max(0.5 * u_gemWidth, 1e-3);
    bool onGem = gem.a > 0.0 && r < 1.0;
    bool onTile = tile.a > 0.0 && e < tileHalf;
    if (coarse < 0.5 && !onGem && !onTile) discard; // the seam: what lies under the board shows
    vec3 detail = vec3(0.0);
    if (coarse >= 1.0) {
    } else if (onGem) {
        vec3 n = u_normal;
        if (r > 0.55) {
            float step8 = 6.2831853 / 8.0;
            float a = floor(atan(f.y, f.x) / step8 + 0.5) * step8;
            n = normalize(u_normal + 0.8 * (colDir * cos(a) + rowDir * sin(a)));
        }
        detail = shadeAs(u_gemKind, gem.rgb, n, v, seed);
    } else {
        vec3 n = u_normal;
        if (e > tileHalf * 0.78) {
            vec2 d = abs(f.x) > abs(f.y) ? vec2(sign(f.x), 0.0) : vec2(0.0, sign(f.y));
            n = normalize(u_normal + 0.9 * (colDir * d.x + rowDir * d.y));
        }
        detail = shadeAs(u_tileKind, tile.rgb, n, v, seed);
    }
    vec3 plain = vec3(0.0);
    if (coarse > 0.0) {
        // The average over the cell: the gem's share of it in its colour, the rest the tile's.
        vec3 base = tile.rgb;
        if (gem.a > 0.0) {
            float share = tile.a > 0.0 ? min(0.785 * u_gemWidth * u_gemWidth, 1.0) : 1.0;
            base = mix(tile.rgb, gem.rgb, share);
        }
        // Where a pixel covers more than a cell, the cells under its whole footprint, averaged
        // (a box filter): one cell a pixel would beat against the pixel grid into moire.
        if (max(span.x, span.y) > 1.0) {
            vec2 dx = dFdx(v_grid), dy = dFdy(v_grid);
            vec3 sum = vec3(0.0);
            float n = 0.0;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    vec2 o = ((float(i) + 0.5) / 4.0 - 0.5) * dx + ((float(j) + 0.5) / 4.0 - 0.5) * dy;
                    vec4 a = cellAverage(ivec2(floor(v_grid + o)));
                    sum += a.rgb * a.a;
                    n += a.a;
                }
            if (n > 0.0) base = sum / n;
        }
        plain = shadeAs(gem.a > 0.0 ? u_gemKind : u_tileKind, base, u_normal, v, seed);
    }
    o_color = vec4(mix(detail, plain, coarse), 1.0);
}
)";
}

// Computes a particle's whole flight from its emission data and u_time, without keeping state
// between frames. i_timing holds the emission time in x, a value that varies spin and twinkle in
// y, the downward acceleration in z and the least size in w. With an upward speed of 4, an
// acceleration of 8 and an age of 0.5, the particle has risen 2 - 1 = 1 unit.
std::string GlShaderSources::particleVertex() {
    // The least size is a share of the screen's height: 0.01 where one world unit spans 0.05 gives
    // 0.01 * 2 / 0.05 = 0.4 world units. The sine over the lifetime then grows the star from
    // nothing, peaks halfway and shrinks it again, so it can fall below that least size near both
    // ends.
    return std::string(kHeader) + R"(
layout(location = 0) in vec2 a_corner;
layout(location = 3) in vec4 i_originSize;
layout(location = 4) in vec4 i_velocityLife;
layout(location = 5) in vec4 i_color;
layout(location = 6) in vec4 i_timing;
uniform mat4 u_viewProj;
uniform vec3 u_camRight;
uniform vec3 u_camUp;
uniform float u_time;
out vec2 v_uv;
out vec4 v_color;
void main() {
    float age = u_time - i_timing.x;
    float life = i_velocityLife.w;
    float t = age / life;
    if (t < 0.0 || t >= 1.0) {
        // Not yet emitted or expired: outside the clip volume, so nothing is drawn.
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        v_uv = vec2(0.0);
        v_color = vec4(0.0);
        return;
    }
    vec3 p = i_originSize.xyz + i_velocityLife.xyz * age - vec3(0.0, 0.5 * i_timing.z * age * age, 0.0);
    // Screen-height units (2 is the whole height) one world unit spans here, along the view's up.
    vec4 at = u_viewProj * vec4(p, 1.0);
    vec4 above = u_viewProj * vec4(p + u_camUp, 1.0);
    float perUnit = length(above.xy / max(above.w, 1e-6) - at.xy / max(at.w, 1e-6));
    float least = perUnit > 1e-9 ? i_timing.w * 2.0 / perUnit : 0.0;
    float size = max(i_originSize.w, least) * sin(3.14159265 * t);
    float spin = i_timing.y * 6.2831853 + age * (1.5 + i_timing.y);
    mat2 rot = mat2(cos(spin), sin(spin), -sin(spin), cos(spin));
    vec2 c = rot * a_corner;
    vec3 wp = p + (u_camRight * c.x + u_camUp * c.y) * (0.5 * size);
    gl_Position = u_viewProj * vec4(wp, 1.0);
    v_uv = a_corner;
    float twinkle = 0.75 + 0.25 * sin(age * 25.0 + i_timing.y * 40.0);
    v_color = vec4(i_color.rgb * twinkle, i_color.a);
}
)";
}

// Expects v_uv to run from -1 to 1 across the billboard, since the rays fade out at a distance of
// 1. At the centre the glow adds up to 2.4 + 1.3 + 0.35 = 4.05 times the colour.
std::string GlShaderSources::particleFragment() {
    // The colour is already multiplied by the intensity, and alpha goes out as 0 so that additive
    // blending leaves the target's alpha alone. The discard threshold of 0.004 is about one step
    // of an 8-bit channel.
    return std::string(kHeader) + R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    vec2 q = v_uv;
    float ax = abs(q.x);
    float ay = abs(q.y);
    // A four-pointed star: two thin rays, a hot core and a soft halo.
    float rays = max(0.0, 1.0 - ax * 5.0) * max(0.0, 1.0 - ay) + max(0.0, 1.0 - ay * 5.0) * max(0.0, 1.0 - ax);
    float d2 = dot(q, q);
    float glow = rays * 1.2 + exp(-d2 * 12.0) * 1.3 + exp(-d2 * 3.5) * 0.35;
    float i = glow * v_color.a;
    if (i < 0.004) discard;
    o_color = vec4(v_color.rgb * i, 0.0);
}
)";
}

// Maps pixels to clip space without flipping y, so positions count from the bottom left: (270,
// 480) on a 1080 x 1920 screen becomes (-0.5, -0.5).
std::string GlShaderSources::uiVertex() {
    return std::string(kHeader) + R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

std::string GlShaderSources::uiFragment(int slots) {
    std::string source = std::string(kHeader) + R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
)";
    // Without textures the coordinates are ignored and no sampler is declared.
    if (slots <= 0) return source + "void main() { o_color = v_color; }\n";
    // Texture coordinates carry the texture slot (4 per slot in u) on top of the coordinates
    // within [0, 1]; slot 0 is plain colour. A software renderer runs every branch below for
    // every pixel, so each slot costs a texture read: a draw has as few as it needs. Clip
    // rectangles are the draw's scissor box, not tested here.
    const std::string n = std::to_string(slots);
    // One sampler is declared per slot, numbered from 1 because 0 means plain colour. They are
    // separate uniforms since GLSL ES 3.00 allows a sampler array to be indexed only by constants.
    for (int i = 1; i <= slots; ++i) source += "uniform sampler2D u_tex" + std::to_string(i) + ";\n";
    // The array has one entry more than there are textures, so that it can be indexed by slot
    // directly. Adding 2 before the division centres the range of a slot: u from 2 up to 6 belongs
    // to slot 1, so a coordinate slightly outside [0, 1] does not slip into a neighbouring one. A
    // u of 4.25 decodes to slot 1 and 0.25 within it.
    source += "uniform int u_alpha[" + std::to_string(slots + 1) +
              "]; // per slot: 1 the texture is a coverage mask (glyphs, shapes)\n"
              "void main() {\n"
              "    float code = floor((v_uv.x + 2.0) * 0.25);\n"
              "    int slot = clamp(int(code), 0, " +
              n +
              ");\n"
              "    vec2 uv = vec2(v_uv.x - code * 4.0, v_uv.y);\n"
              "    vec4 t = vec4(1.0);\n";
    // Builds an if / else if chain over the slots; slot 0 matches no branch and keeps t at white,
    // which leaves the vertex colour unchanged.
    for (int i = 1; i <= slots; ++i)
        source += std::string(i == 1 ? "    if" : "    else if") + " (slot == " + std::to_string(i) +
                  ") t = texture(u_tex" + std::to_string(i) + ", uv);\n";
    // For a mask only the red channel counts, and it scales alpha while the vertex supplies the
    // colour. Other textures are multiplied by the vertex colour in all four channels.
    source +=
        "    if (slot > 0 && u_alpha[slot] == 1) o_color = vec4(v_color.rgb, v_color.a * t.r);\n"
        "    else o_color = v_color * t;\n"
        "}\n";
    return source;
}

} // namespace engine
