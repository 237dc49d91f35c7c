// The overlay pass (see overlay_renderer.h). Every primitive becomes quads of one vertex format,
// drawn by the cheapest program that can draw it: a solid colour, a picture, a glyph, a rounded
// box (ring, hole mask), or the general one (rounded pictures, radial fills). A software renderer
// runs every line of a program for every pixel, so a solid quad must not pay for a rounded box.
// Quads are batched by program, texture and clip; a primitive joins an earlier batch of its kind
// when nothing drawn in between overlaps it, so the painter's order still holds on every pixel.
#include "platform/render/overlay_renderer.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace platform::render {

namespace {
// The mode travels to the fragment shader as a float in vExtra.y, and the shader tests it against
// plain numbers, so these values and the numbers in kFragment must change together. The general
// program takes 5 off any mode from 5 up: a solid radial fill is sent as 3 + 5 = 8, is marked
// solid and then runs as mode 3.
enum Mode { kModeImage = 0, kModeText = 1, kModeRound = 2, kModeRadial = 3, kModeHole = 4 };
// Added to kModeImage or kModeRadial for a solid quad: it samples no texture, so solids, rounded
// boxes and text all draw in one batch with the text atlas bound.
constexpr float kSolid = 5.0f;

// Maps canvas pixels, with y running down from the top left, to clip space, where y runs up: on a
// canvas 200 high, y = 0 becomes 1 and y = 200 becomes -1. The other attributes pass through and
// are interpolated over the quad.
const char* kVertex = R"(
layout(location = 0) in vec4 aPosUv;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aShape;
layout(location = 3) in vec4 aExtra;
uniform vec2 uCanvas;  // canvas pixels across and down
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec4 vExtra;
void main() {
    vUv = aPosUv.zw;
    vColor = aColor;
    vShape = aShape;
    vExtra = aExtra;
    gl_Position = vec4(aPosUv.x / uCanvas.x * 2.0 - 1.0, 1.0 - aPosUv.y / uCanvas.y * 2.0, 0.0, 1.0);
}
)";

// PROGRAM is defined before this body (see Program in overlay_renderer.h).
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec4 vExtra;
uniform sampler2D uTex;
layout(location = 0) out vec4 fragColor;
float RoundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
#if PROGRAM == 5
// Distance to a five-pointed star of outer radius 1 and inner radius rf, point up.
float Star5(vec2 p, float rf) {
    const vec2 k1 = vec2(0.809016994, -0.587785252);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= 1.0;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, 1.0);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
#endif
void main() {
#if PROGRAM == 0
    fragColor = vColor;
#elif PROGRAM == 1
    fragColor = vColor * texture(uTex, vUv);
#elif PROGRAM == 2
    float a = vColor.a * texture(uTex, vUv).r;
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, a);
#elif PROGRAM == 3
    // A rounded box, a ring of width vExtra.z, or (mode 4) the canvas outside such a box.
    float d = RoundBox(vShape.xy, vShape.zw, vExtra.x);
    float aa = max(fwidth(d), 1e-3);
    float inside = 1.0 - smoothstep(-aa * 0.5, aa * 0.5, d);
    if (vExtra.z > 0.0) inside *= smoothstep(-aa * 0.5, aa * 0.5, d + vExtra.z);
    float a = vColor.a * (vExtra.y > 3.5 ? 1.0 - inside : inside);
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, a);
#elif PROGRAM == 4
    // Pictures and solids with rounded corners, and radial fills.
    int mode = int(vExtra.y + 0.5);
    bool solid = mode >= 5;
    if (solid) mode -= 5;
    vec4 c = vColor;
    if (!solid) c *= texture(uTex, vUv);
    if (vExtra.x > 0.0) {  // rounded corners
        float d = RoundBox(vShape.xy, vShape.zw, vExtra.x);
        float aa = max(fwidth(d), 1e-3);
        c.a *= 1.0 - smoothstep(-aa * 0.5, aa * 0.5, d);
    }
    if (mode == 3) {
        // Clockwise from twelve o'clock (canvas y runs down), starting vExtra.w turns on.
        float a = atan(vShape.x, -vShape.y) - vExtra.w * 6.2831853;
        a = mod(a, 6.2831853);
        float edge = vExtra.z * 6.2831853;
        float aa = max(fwidth(a), 1e-3);
        // Both edges of a part-filled disc are smoothed (a thin wedge has two).
        c.a *= vExtra.z >= 1.0 ? 1.0 : (1.0 - smoothstep(edge - aa, edge, a)) * smoothstep(0.0, aa, a);
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
#endif
#if PROGRAM == 5
    // Particles: vShape.xy is the point in the particle's own turned frame, vShape.zw its half size.
    int shape = int(vExtra.y + 0.5);
    vec2 p = vShape.xy;
    float a;
    if (shape == 1) {
        a = clamp(1.0 - length(p) / vShape.z, 0.0, 1.0);
        a *= a;
    } else {
        float d;
        if (shape == 0) d = length(p) - vShape.z;
        else if (shape == 2) d = RoundBox(p, vShape.zw, min(vShape.z, vShape.w) * 0.35);
        else d = Star5(vec2(p.x, -p.y) / vShape.z, 0.45) * vShape.z;
        float aa = max(fwidth(d), 1e-3);
        a = 1.0 - smoothstep(-aa * 0.5, aa * 0.5, d);
    }
    a *= vColor.a;
    if (a <= 0.0) discard;
    fragColor = vec4(vColor.rgb, a);
#endif
}
)";
}  // namespace

// Compiles the programs, then sets up the vertex layout, the white texture and the text atlas. A
// GL context must already be current.
OverlayRenderer::OverlayRenderer(const platform::FontFiles& fonts) {
    // The loop index becomes PROGRAM in the shader text, so the order of the Program enum must
    // match the #if numbers in kFragment; moving an enumerator alone would pair batches with the
    // wrong shader body.
    for (int p = 0; p < kProgramCount; ++p)
        programs_[size_t(p)].Build(kVertex, "#define PROGRAM " + std::to_string(p) + "\n" + kFragment);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Vertex is sixteen floats read as four vec4 attributes, at byte offsets 0, 16, 32 and 48.
    // Adding or reordering a Vertex field means changing this loop and the inputs of kVertex too.
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(i * 4 * sizeof(float)));
    }
    glBindVertexArray(0);
    const unsigned char white[4] = {255, 255, 255, 255};
    // This has to be the first texture created: slot 0 is kept for white, which lets id 0 mean
    // both "no picture" and "creation failed".
    CreateTexture(1, 1, white);
    white_ = textures_.front();
    text_ = std::make_unique<TextAtlas>(fonts);
}

// textures_ includes the white texture, so white_ needs no delete of its own. The GL context must
// still be current here.
OverlayRenderer::~OverlayRenderer() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    if (!textures_.empty()) glDeleteTextures(GLsizei(textures_.size()), textures_.data());
}

// Returns the texture's index in textures_, which is the id a DrawCommand carries. Textures are
// only appended until the destructor runs, so an id stays valid for the renderer's lifetime. A
// failed id of 0 is drawn by Draw as a solid in the command's colour.
int OverlayRenderer::CreateTexture(int w, int h, const unsigned char* rgba) {
    if (w <= 0 || h <= 0 || !rgba) return 0;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // No mipmaps are uploaded, and GL's default minifying filter needs them; without this line the
    // texture would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering at a picture's border from blending in texels of the
    // opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures_.push_back(t);
    // The white texture is slot 0 and stands for "solid"; picture ids count from 1.
    return int(textures_.size()) - 1;
}

int OverlayRenderer::LoadTexture(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes stb_image expand every file to RGBA, the layout CreateTexture
    // uploads; n only receives the file's own channel count.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) return 0;
    int id = CreateTexture(w, h, px);
    stbi_image_free(px);
    return id;
}

// The one-colour form: the same colour at top and bottom makes the gradient flat.
void OverlayRenderer::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                           float v1, const glm::vec4& c, const Rect& s, float radius, float mode,
                           float param, float param2) {
    Quad(x0, y0, x1, y1, u0, v0, u1, v1, c, c, s, radius, mode, param, param2);
}

// Appends one quad to group_ and grows groupArea_ around it; nothing reaches a batch until Place.
// The quad says which pixels are run, while s is the shape that the distance maths and the
// gradient refer to. They differ on purpose: a rounded box has a larger quad, a part-filled bar a
// smaller one, and a hole mask covers the whole canvas.
void OverlayRenderer::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                           float v1, const glm::vec4& top, const glm::vec4& bottom, const Rect& s,
                           float radius, float mode, float param, float param2) {
    float cx = s.x + s.w * 0.5f, cy = s.y + s.h * 0.5f, hw = s.w * 0.5f, hh = s.h * 0.5f;
    // Each corner carries its offset from the shape's centre, so the interpolated value gives
    // every pixel its place in the shape, even when the quad is not centred on it.
    auto v = [&](float x, float y, float u, float t) {
        // The gradient runs over the shape, not over the (slightly larger) quad.
        float k = s.h > 0 ? std::clamp((y - s.y) / s.h, 0.0f, 1.0f) : 0.0f;
        glm::vec4 c = glm::mix(top, bottom, k);
        return Vertex{x, y, u, t, c.r, c.g, c.b, c.a, x - cx, y - cy, hw, hh, radius, mode, param, param2};
    };
    // The corners are top left, top right, bottom right and bottom left, written as two triangles
    // of six vertices because there is no index buffer.
    Vertex a = v(x0, y0, u0, v0), b = v(x1, y0, u1, v0), d = v(x1, y1, u1, v1), e = v(x0, y1, u0, v1);
    group_.insert(group_.end(), {a, b, d, a, d, e});
    const float gx0 = std::min(x0, x1), gy0 = std::min(y0, y1), gx1 = std::max(x0, x1), gy1 = std::max(y0, y1);
    // An area with no width and no height means that no quad has been added yet, so the first box
    // replaces it. Otherwise the union would always stretch to the canvas origin.
    if (groupArea_.w <= 0 && groupArea_.h <= 0) {
        groupArea_ = {gx0, gy0, gx1 - gx0, gy1 - gy0};
    } else {
        const float ux0 = std::min(groupArea_.x, gx0), uy0 = std::min(groupArea_.y, gy0);
        const float ux1 = std::max(groupArea_.x + groupArea_.w, gx1), uy1 = std::max(groupArea_.y + groupArea_.h, gy1);
        groupArea_ = {ux0, uy0, ux1 - ux0, uy1 - uy0};
    }
}

namespace {
// Whether two canvas boxes share a pixel (with a pixel of margin for rounding).
bool Touch(const Rect& a, const Rect& b) {
    constexpr float kMargin = 1.0f;
    // With the margin, a box spanning 0 to 10 touches one that starts at 10, but not one that
    // starts at 11, since 11 < 0 + 10 + 1 is false. A false "touch" costs only an extra batch; a
    // missed one would break the painting order.
    return a.x < b.x + b.w + kMargin && b.x < a.x + a.w + kMargin && a.y < b.y + b.h + kMargin &&
           b.y < a.y + a.h + kMargin;
}
}  // namespace

// Moves the primitive just laid out (group_) into a batch: the latest one of its kind, unless a
// batch after that one paints where the primitive does (then a new batch at the end).
void OverlayRenderer::Place(Program program, GLuint texture, bool blend) {
    // A primitive can lay out no quads, such as a bar with a fill of 0 or a text without glyphs.
    // It then adds no batch.
    if (group_.empty()) return;
    // The clip is captured in the key now, so a later push or pop does not affect primitives
    // already placed.
    const Key key{program, texture, blend, scissor_};
    size_t target = batchCount_;
    // Walks back from the newest batch. The key is compared before the overlap test because
    // joining a batch of the same kind is fine even on overlap: vertices are appended, so the
    // newcomer still paints last. For a solid, a text and another solid, the second solid joins
    // the first only if it does not touch the text; otherwise it would end up beneath it.
    for (size_t i = batchCount_; i-- > 0;) {
        Batch& b = batches_[i];
        if (b.key == key) {
            target = i;
            break;
        }
        bool blocked = false;
        for (const Rect& r : b.areas)
            if (Touch(r, groupArea_)) {
                blocked = true;
                break;
            }
        if (blocked) break;
    }
    if (target == batchCount_) {
        // Batches beyond batchCount_ are left from earlier use and are taken again, so their
        // vectors keep their memory from frame to frame. That is why the contents are cleared
        // here.
        if (batches_.size() == batchCount_) batches_.emplace_back();
        Batch& b = batches_[batchCount_++];
        b.key = key;
        b.verts.clear();
        b.areas.clear();
    }
    Batch& b = batches_[target];
    b.verts.insert(b.verts.end(), group_.begin(), group_.end());
    b.areas.push_back(groupArea_);
    // Both must be emptied together: the next primitive relies on an empty groupArea_ to recognise
    // its first quad.
    group_.clear();
    groupArea_ = {};
}

// Every particle is one turned quad; the fragment program shapes it (disc, glow, strip, star).
void OverlayRenderer::LayOutParticles(const DrawCommand& c) {
    constexpr float kRadians = 3.14159265f / 180.0f;
    for (const ParticleQuad& q : c.particles) {
        // The angle is in degrees. As canvas y runs down, a positive angle turns clockwise: at 90
        // degrees the local point (1, 0) lands one pixel below the centre.
        const float cs = std::cos(q.angle * kRadians), sn = std::sin(q.angle * kRadians);
        const float hw = q.half.x, hh = q.half.y;
        auto corner = [&](float lx, float ly) {
            // Only the position is turned; lx and ly stay in the particle's own frame, where the
            // shader measures its distances. The mode slot holds the particle's shape number
            // instead of a Mode.
            return Vertex{q.center.x + lx * cs - ly * sn, q.center.y + lx * sn + ly * cs, 0, 0, q.color.r, q.color.g,
                          q.color.b, q.color.a, lx, ly, hw, hh, 0, float(q.shape), 0, 0};
        };
        // A pixel of slack round the shape for its smoothed edge.
        const float ex = hw + 1.0f, ey = hh + 1.0f;
        Vertex a = corner(-ex, -ey), b = corner(ex, -ey), d = corner(ex, ey), e = corner(-ex, ey);
        group_.insert(group_.end(), {a, b, d, a, d, e});
        // The circle through the quad's corners bounds it at every angle. A half size of 2 by 3
        // becomes 3 by 4 with the slack, so the radius is 5 and the box is 10 by 10.
        const float rad = std::sqrt(ex * ex + ey * ey);
        const Rect box{q.center.x - rad, q.center.y - rad, 2 * rad, 2 * rad};
        // All the particles of one command form a single primitive, so the overlap test sees one
        // box around the whole group.
        if (groupArea_.w <= 0 && groupArea_.h <= 0) {
            groupArea_ = box;
        } else {
            const float x0 = std::min(groupArea_.x, box.x), y0 = std::min(groupArea_.y, box.y);
            const float x1 = std::max(groupArea_.x + groupArea_.w, box.x + box.w);
            const float y1 = std::max(groupArea_.y + groupArea_.h, box.y + box.h);
            groupArea_ = {x0, y0, x1 - x0, y1 - y0};
        }
    }
}

// Draws the batches in order in one upload, switching program, texture, blending and clip only
// where they change.
void OverlayRenderer::DrawBatches() {
    upload_.clear();
    for (size_t i = 0; i < batchCount_; ++i) upload_.insert(upload_.end(), batches_[i].verts.begin(), batches_[i].verts.end());
    if (upload_.empty()) {
        batchCount_ = 0;
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The whole buffer is specified afresh on each call. GL keeps draws already issued valid, so a
    // second call within a frame, after the text atlas fills up, does not disturb the first.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upload_.size() * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upload_.size() * sizeof(Vertex)), upload_.data(), GL_STREAM_DRAW);
    // These start at values no batch is expected to match, so the first batch sets its state
    // explicitly and nothing is assumed about what was bound or enabled before the call.
    int program = -1;
    GLuint texture = 0;
    int blend = -1;
    Scissor scissor{-1, -1, -1, -1};
    GLint first = 0;
    for (size_t i = 0; i < batchCount_; ++i) {
        const Batch& b = batches_[i];
        if (int(b.key.program) != program) {
            program = int(b.key.program);
            programs_[size_t(program)].Use();
        }
        // Texture 0 means the program samples none, so the previous binding is left alone and the
        // next batch with that same texture needs no rebind.
        if (b.key.texture && b.key.texture != texture) {
            texture = b.key.texture;
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        if (int(b.key.blend) != blend) {
            blend = int(b.key.blend);
            if (b.key.blend) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
        }
        if (!(b.key.scissor == scissor)) {
            scissor = b.key.scissor;
            glScissor(scissor.x, scissor.y, scissor.w, scissor.h);
        }
        glDrawArrays(GL_TRIANGLES, first, GLsizei(b.verts.size()));
        // Offsets count vertices, not bytes, and follow the order in which the batches were joined
        // into upload_.
        first += GLint(b.verts.size());
        ++drawCalls_;
    }
    // Later primitives start new batches, which matters when this runs in the middle of a frame.
    batchCount_ = 0;
}

// Turns the innermost clip into a scissor box in framebuffer pixels. It only sets scissor_; GL
// receives it in DrawBatches through the batch key.
void OverlayRenderer::ApplyClip(const Viewport& vp) {
    // With no clip the box is the viewport itself.
    if (clips_.empty()) {
        scissor_ = {vp.x, vp.y, vp.w, vp.h};
        return;
    }
    const Rect& r = clips_.back();
    float sx = float(vp.w) / canvas_.x, sy = float(vp.h) / canvas_.y;
    int x0 = vp.x + int(std::floor(r.x * sx)), x1 = vp.x + int(std::ceil((r.x + r.w) * sx));
    // GL measures scissor boxes from the bottom, so y is flipped, and edges round outwards to keep
    // partly covered pixels. On a canvas 200 high shown at half size in a viewport at y = 0, a
    // clip with y = 20 and h = 31 gives floor(74.5) = 74 and ceil(90) = 90, a box 16 pixels high.
    int y0 = vp.y + int(std::floor((canvas_.y - r.y - r.h) * sy));
    int y1 = vp.y + int(std::ceil((canvas_.y - r.y) * sy));
    scissor_ = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Each command is laid out into group_ by Quad or LayOutParticles, then sorted into a batch by
// Place; GL draws happen only in DrawBatches, at the end or when the text atlas has to start over.
void OverlayRenderer::Draw(const DrawList& list, const Viewport& vp) {
    drawCalls_ = 0;
    // Must be set before ApplyClip, which divides by it.
    canvas_ = list.canvasSize;
    clips_.clear();
    group_.clear();
    groupArea_ = {};
    batchCount_ = 0;
    ApplyClip(vp);
    glViewport(vp.x, vp.y, vp.w, vp.h);
    // Order alone decides what is on top, so depth must not interfere. Depth testing and culling
    // are not switched back on here; a 3D pass that needs them has to enable them itself.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Alpha has its own factors so that the target's alpha builds up as coverage. Half-transparent
    // over opaque gives 0.5 + 1 * 0.5 = 1; using the colour factors for alpha would give 0.25 +
    // 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    // Uniforms belong to each program, and the canvas size may differ from list to list, so every
    // program is given them before any batch is drawn.
    for (const Shader& p : programs_) {
        p.Use();
        glUniform1i(p.Uniform("uTex"), 0);
        glUniform2f(p.Uniform("uCanvas"), canvas_.x, canvas_.y);
    }
    // uTex reads unit 0, so the texture binds in DrawBatches must go to that unit.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    const float pixelScale = float(vp.h) / canvas_.y;

    for (const DrawCommand& c : list.Commands()) {
        const Rect& r = c.rect;
        switch (c.type) {
            case DrawCommand::Type::RoundRect: {
                // Half the shorter side is the largest radius that fits: a 40 by 20 box is limited
                // to 10, which makes its ends half circles.
                float rad = std::clamp(c.radius, 0.0f, std::min(r.w, r.h) * 0.5f);
                // One canvas pixel of slack so the anti-aliased edge is not cut off.
                Rect q{r.x - 1, r.y - 1, r.w + 2, r.h + 2};
                // The shape passed is r, not the enlarged q, so the slack does not make the box
                // bigger. The border goes in as the ring width, where 0 leaves the box filled.
                Quad(q.x, q.y, q.x + q.w, q.y + q.h, 0, 0, 1, 1, c.color, c.gradient ? c.colorBottom : c.color, r, rad,
                     kModeRound, c.border);
                Place(kProgRound, 0, true);
                break;
            }
            case DrawCommand::Type::Image: {
                // Id 0 and ids past the end of textures_ fall back to a solid, so an unknown
                // picture cannot index out of range.
                const bool picture = c.texture > 0 && size_t(c.texture) < textures_.size();
                // A solid with rounded corners is a rounded box: the cheaper program draws it.
                const bool roundSolid = !picture && c.radius > 0.0f && c.fill != FillMethod::Radial360;
                const float image = picture ? float(kModeImage) : roundSolid ? float(kModeRound) : float(kModeImage) + kSolid;
                const float radial = picture ? float(kModeRadial) : float(kModeRadial) + kSolid;
                float a = c.fillAmount;
                float rad = std::clamp(c.radius, 0.0f, std::min(r.w, r.h) * 0.5f);
                // Part fills crop the picture instead of squeezing it, by cutting the quad and its
                // texture coordinates alike. With x = 10, w = 200 and a fill of 0.25 from the end,
                // the quad runs from 160 to 210 and u from 0.75 to 1. The shape stays the full r,
                // so rounded corners belong to the whole bar and the cut edge is straight.
                if (c.fill == FillMethod::Horizontal && c.fillFromEnd) {
                    if (a > 0) Quad(r.x + r.w * (1 - a), r.y, r.x + r.w, r.y + r.h, 1 - a, 0, 1, 1, c.color, r, rad, image, 0);
                } else if (c.fill == FillMethod::Vertical && c.fillFromEnd) {
                    if (a > 0) Quad(r.x, r.y, r.x + r.w, r.y + r.h * a, 0, 0, 1, a, c.color, r, rad, image, 0);
                } else if (c.fill == FillMethod::Horizontal) {
                    if (a > 0) Quad(r.x, r.y, r.x + r.w * a, r.y + r.h, 0, 0, a, 1, c.color, r, rad, image, 0);
                } else if (c.fill == FillMethod::Vertical) {
                    // A vertical fill grows from the bottom up, and the fillFromEnd case above
                    // grows from the top down. At 0.25 of a height of 100 this quad starts 75
                    // pixels down, with v from 0.75 to 1.
                    if (a > 0) Quad(r.x, r.y + r.h * (1 - a), r.x + r.w, r.y + r.h, 0, 1 - a, 1, 1, c.color, r, rad, image, 0);
                } else if (c.fill == FillMethod::Radial360) {
                    // The quad stays whole and the shader cuts the wedge from the fill amount and
                    // the start, both counted in turns.
                    if (a > 0) Quad(r.x, r.y, r.x + r.w, r.y + r.h, 0, 0, 1, 1, c.color, r, rad, radial, a, c.fillStart);
                } else {
                    Quad(r.x, r.y, r.x + r.w, r.y + r.h, 0, 0, 1, 1, c.color, r, rad, image, 0);
                }
                // Square pictures and solids need none of the general program's shaping.
                if (roundSolid && rad > 0.0f)
                    Place(kProgRound, 0, true);
                else if (rad > 0.0f || c.fill == FillMethod::Radial360)
                    Place(kProgShape, picture ? textures_[size_t(c.texture)] : white_, true);
                else if (picture)
                    Place(kProgImage, textures_[size_t(c.texture)], true);
                else
                    Place(kProgSolid, 0, c.color.a < 1.0f);  // an opaque solid needs no blending
                break;
            }
            case DrawCommand::Type::Text: {
                glyphQuads_.clear();
                if (!text_->Layout(c, pixelScale, glyphQuads_)) {
                    // The atlas is full: draw what used it, start it over, lay out again.
                    DrawBatches();
                    // The order matters: quads already batched hold coordinates into the current
                    // atlas, so they must be drawn before it is reset. The failed attempt may have
                    // left quads behind, hence the second clear.
                    text_->Reset();
                    glyphQuads_.clear();
                    if (!text_->Layout(c, pixelScale, glyphQuads_)) break;  // larger than the atlas
                }
                // An outlined text: its rings follow the fill quads in glyphQuads_; the shadow falls
                // from the rings, which draw under the fill.
                const size_t fills = glyphQuads_.size();
                if (c.outlineWidth > 0.0f && c.outline.a > 0.0f && !text_->Layout(c, pixelScale, glyphQuads_, true))
                    glyphQuads_.resize(fills);  // the atlas is full: this frame draws it plain
                const bool ringed = glyphQuads_.size() > fills;
                const size_t outer0 = ringed ? fills : 0, outer1 = ringed ? glyphQuads_.size() : fills;
                if (c.shadow.a > 0.0f) {
                    float off = std::max(2.0f, c.fontSize * 0.06f);
                    for (size_t i = outer0; i < outer1; ++i) {
                        const GlyphQuad& g = glyphQuads_[i];
                        Quad(g.x0, g.y0 + off, g.x1, g.y1 + off, g.u0, g.v0, g.u1, g.v1, c.shadow, r, 0,
                             kModeText, 0);
                    }
                }
                for (size_t i = fills; i < glyphQuads_.size(); ++i) {
                    const GlyphQuad& g = glyphQuads_[i];
                    Quad(g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, c.outline, r, 0, kModeText, 0);
                }
                glyphQuads_.resize(fills);  // the atlas is full: this frame draws it plain
                const size_t under = glyphQuads_.size() > fills ? fills : 0;  // first quad under the fill
                if (c.shadow.a > 0.0f) {
                    float off = std::max(2.0f, c.fontSize * 0.06f);
                    for (size_t i = under; i < (under ? glyphQuads_.size() : fills); ++i) {
                        const GlyphQuad& g = glyphQuads_[i];
                        Quad(g.x0, g.y0 + off, g.x1, g.y1 + off, g.u0, g.v0, g.u1, g.v1, c.shadow, r, 0,
                             kModeText, 0);
                    }
                }
                for (size_t i = fills; under && i < glyphQuads_.size(); ++i) {
                    const GlyphQuad& g = glyphQuads_[i];
                    Quad(g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, c.outline, r, 0, kModeText, 0);
                }
                glyphQuads_.resize(fills);
                for (const GlyphQuad& g : glyphQuads_)
                    Quad(g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, c.color, r, 0, kModeText, 0);
                // All the text's quads move as one primitive and keep their order inside the
                // batch.
                Place(kProgText, text_->Texture(), true);
                break;
            }
            case DrawCommand::Type::PushClip: {
                Rect n = r;
                if (!clips_.empty()) {  // nested clips intersect
                    const Rect& p = clips_.back();
                    float x0 = std::max(n.x, p.x), y0 = std::max(n.y, p.y);
                    float x1 = std::min(n.x + n.w, p.x + p.w), y1 = std::min(n.y + n.h, p.y + p.h);
                    // Clips that do not meet get a size of 0 instead of a negative one: spans 0 to
                    // 10 and 20 to 30 give x0 = 20 and x1 = 10, so the width becomes 0.
                    n = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
                }
                // The stack holds intersections already worked out, so its top is the full clip in
                // force and a pop simply uncovers the previous one.
                clips_.push_back(n);
                ApplyClip(vp);
                break;
            }
            case DrawCommand::Type::PopClip:
                if (!clips_.empty()) clips_.pop_back();  // an unmatched pop is ignored
                ApplyClip(vp);
                break;
            case DrawCommand::Type::Particles:
                LayOutParticles(c);
                Place(kProgParticle, 0, true);
                break;
            case DrawCommand::Type::HoleMask: {
                float rad = std::clamp(c.radius, 0.0f, std::min(r.w, r.h) * 0.5f);
                // The quad covers the canvas while the shape is the hole, and kModeHole makes the
                // shader invert its coverage. The primitive's box is thus the whole canvas, so
                // later primitives on the canvas cannot slip into a batch beneath the mask.
                Quad(0, 0, canvas_.x, canvas_.y, 0, 0, 1, 1, c.color, r, rad, kModeHole, 0);
                Place(kProgRound, 0, true);
                break;
            }
        }
    }
    DrawBatches();
    // Scissoring and blending are switched off again so that the clip of the last batch does not
    // cut into whatever is drawn or cleared next.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace platform::render
