// The 3D pass (see scene_renderer.h). Instances are sorted into one batch per kind; each batch is
// a single instanced draw in the shadow pass, the lit pass and (for outlined bodies) the shell
// pass, so the draw count depends on the kinds on screen, not on the number of tiles.
#include "platform/render/scene_renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/palette.h"
#include "platform/render/scene_shaders.h"
#include "platform/core/log.h"
#include "platform/render/tile_mesh.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <string>

namespace platform::render {

namespace {
constexpr int kFloatsPerInstance = 24;  // mat4, colour, params

enum Material {
    kMatTile = 0, kMatProp = 1, kMatTable = 2, kMatPlain = 3, kMatGold = 4, kMatOutline = 5,
    kMatWood = 6, kMatBrass = 7, kMatGlass = 8, kMatVelvet = 9,
};
enum MeshSlot { kSlotSingle = 0, kSlotDouble = 1, kSlotArcade = 2, kSlotUnit = 3, kSlotIngot = 4 };

struct KindLook {
    MeshSlot mesh;
    Material material;
    glm::vec4 a, b;
    float faces;
    bool castsShadow;
};

KindLook LookOf(int kind) {
    using namespace palette;
    switch (kind) {
        case kMeshTileSingle: return {kSlotSingle, kMatTile, kIvory, kJade, 1, true};
        case kMeshTileDouble: return {kSlotDouble, kMatTile, kIvory, kJade, 2, true};
        case kMeshTileProp: return {kSlotSingle, kMatProp, kGold, Rgba(0xC98A1CFF), 1, true};
        case kMeshTable: return {kSlotUnit, kMatTable, kFelt, kWood, 0, false};
        case kMeshSlotPlace: return {kSlotUnit, kMatPlain, Rgba(0x4A3426FF), kWood, 0, false};
        case kMeshArcadeTile: return {kSlotArcade, kMatTile, kIvory, kJade, 1, true};
        case kMeshFloor: return {kSlotUnit, kMatVelvet, Rgba(0x6E1424FF), kWood, 0, false};
        case kMeshPusher: return {kSlotUnit, kMatBrass, Rgba(0xE2C27AFF), kWood, 0, true};
        case kMeshTray: return {kSlotUnit, kMatPlain, kWood, kWood, 0, true};
        case kMeshIngot: return {kSlotIngot, kMatGold, Rgba(0xFFC23AFF), kGold, 0, true};
        // Cabinet wood: light and dark grain.
        case kMeshCabinet: return {kSlotUnit, kMatWood, Rgba(0x8C4A22FF), Rgba(0x4A2010FF), 0, false};
        case kMeshGlass: return {kSlotUnit, kMatGlass, Rgba(0xBFE6FFFF), kWood, 0, false};
        case kMeshArcadeTray: return {kSlotUnit, kMatBrass, Rgba(0xC9953CFF), kWood, 0, true};
        default: return {kSlotUnit, kMatPlain, glm::vec4(1.0f), glm::vec4(1.0f), 0, false};
    }
}

// The opaque kinds in the order they are drawn: bodies first, then the large surfaces they
// stand on or in front of, whose hidden parts the depth test then skips.
constexpr int kLitOrder[] = {
    kMeshTileSingle, kMeshTileDouble, kMeshTileProp, kMeshArcadeTile, kMeshIngot, kMeshPusher,
    kMeshTray, kMeshArcadeTray, kMeshSlotPlace, kMeshFloor, kMeshTable, kMeshCabinet,
};
static_assert(std::size(kLitOrder) == kMeshKindCount - 2, "every opaque kind once (not none, not glass)");

}  // namespace

bool CastsShadow(int kind) { return LookOf(kind).castsShadow; }

int ShadowMapSize(float radius, bool cpuRasterised) {
    // A texel of about a fortieth of a tile's width where the CPU pays for every one (a pixel
    // of the table in a 540-point window), half that on a GPU; in steps of 128, so a region a
    // little larger or smaller keeps its map. The CPU's stays within 768: the arcade draws it
    // afresh every frame while its ingots move.
    const float texel = cpuRasterised ? 0.026f : 0.013f;
    const int lo = cpuRasterised ? 512 : 1024, hi = cpuRasterised ? 768 : 2048;
    const int wanted = int(std::ceil(2.0f * std::max(radius, 0.0f) / texel / 128.0f)) * 128;
    return std::clamp(wanted, lo, hi);
}

Shader& SceneRenderer::LitFor(int material) {
    std::unique_ptr<Shader>& p = lit_[size_t(material)];
    if (!p) {
        ++oneOffWork_;
        auto built = std::make_unique<Shader>();
        const std::string defines = std::string("#define CPU_RASTER ") + (cpuRasterised_ ? "1" : "0") +
                                    "\n#define MATERIAL " + std::to_string(material) +
                                    "\n#define FACE_COUNT " + std::to_string(kFaceCount) + "\n";
        built->Build(shaders::kSceneVertex, defines + shaders::kSceneFragment);
        // The inks never change: set once on the program.
        std::array<glm::vec3, kFaceCount> inks;
        for (int id = 0; id < kFaceCount; ++id) inks[size_t(id)] = glm::vec3(FaceInk(id));
        built->Use();
        glUniform3fv(built->Uniform("uFaceInk"), kFaceCount, glm::value_ptr(inks[0]));
        p = std::move(built);
    }
    return *p;
}

SceneRenderer::SceneRenderer(std::string faceFont, bool cpuRasterised)
    : cpuRasterised_(cpuRasterised), shadowSize_(ShadowMapSize(12.0f, cpuRasterised)) {
    // The tile program is the one every table frame needs: compile it now, so a shader error
    // shows at start; the others follow on first use.
    LitFor(kMatTile);
    depth_.Build(shaders::kDepthVertex, shaders::kDepthFragment);

    glGenBuffers(1, &instanceVbo_);
    // Tiles: edges rounded in two steps (under half a pixel from the true curve at the sizes
    // a table shows), light enough to need no lighter mesh when small; shadows from the plain box.
    // Where the CPU rasterises, a tile small on screen takes edges rounded in one step: its
    // rim is then a few pixels wide, and the CPU sets up half the triangles.
    auto tile = [this, cpuRasterised](MeshSlot slot, glm::vec3 half, float radius) {
        UploadMesh(meshes_[slot][kFull], half, RoundedBox(half, radius, 2));
        if (cpuRasterised) UploadMesh(meshes_[slot][kLight], half, RoundedBox(half, radius, 1));
        UploadMesh(meshes_[slot][kCaster], half, RoundedBox(half, 0.0f, 1));
    };
    tile(kSlotSingle, {0.5f, 0.35f, 0.7f}, 0.13f);
    tile(kSlotDouble, {1.0f, 0.35f, 0.7f}, 0.13f);
    tile(kSlotArcade, {0.5f, 0.25f, 0.5f}, 0.11f);
    // Table parts and panels: a thin rounded rim in two steps catches the light on their edges.
    for (int d = 0; d < kDetailCount; ++d)
        UploadMesh(meshes_[kSlotUnit][d], glm::vec3(0.5f), RoundedBox(glm::vec3(0.5f), d == kFull ? 0.01f : 0.0f, 2));
    const glm::vec3 ingotHalf{0.4f, 0.22f, 0.25f};
    UploadMesh(meshes_[kSlotIngot][kFull], ingotHalf, IngotMesh(IngotDetail::Full));
    // Where the CPU rasterises, an ingot small on screen takes the caster's outline: a few pixels
    // across it looks the same, and a heap of them costs the CPU 40 % fewer triangles to set up.
    UploadMesh(meshes_[kSlotIngot][kLight], ingotHalf,
               IngotMesh(cpuRasterised ? IngotDetail::Caster : IngotDetail::Coarse));
    UploadMesh(meshes_[kSlotIngot][kCaster], ingotHalf, IngotMesh(IngotDetail::Caster));

    // Drawing the tile faces with FreeType takes longer than the rest of start-up: it runs on a
    // worker while the loading screen shows, and is uploaded when a frame first shows a tile.
    faceJob_ = std::async(std::launch::async, [font = std::move(faceFont)] { return BuildFaceAtlas(font); });
    glGenTextures(1, &faceTex_);

    // Value noise for the cloth, wood and brushed metal: one random byte per texel, filtered
    // and tiled by the sampler.
    std::vector<unsigned char> noise(kNoiseSize * kNoiseSize);
    uint32_t seed = 0x9E3779B9u;
    for (unsigned char& v : noise) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        v = static_cast<unsigned char>(seed >> 24);
    }
    glGenTextures(1, &noiseTex_);
    glBindTexture(GL_TEXTURE_2D, noiseTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kNoiseSize, kNoiseSize, 0, GL_RED, GL_UNSIGNED_BYTE, noise.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    AllocateShadowMap();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    std::array<glm::vec3, kMeshKindCount> halfOf{};
    std::array<bool, kMeshKindCount> casts{};
    for (int k = 1; k < kMeshKindCount; ++k) {
        halfOf[size_t(k)] = meshes_[LookOf(k).mesh][kFull].half;
        casts[size_t(k)] = LookOf(k).castsShadow;
    }
    damage_ = std::make_unique<SceneDamage>(halfOf, casts);
}

SceneRenderer::~SceneRenderer() {
    if (faceJob_.valid()) faceJob_.wait();
    for (auto& shape : meshes_)
        for (auto& m : shape) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
        }
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteTextures(1, &faceTex_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteTextures(1, &noiseTex_);
    glDeleteFramebuffers(1, &shadowFbo_);
    if (keptFbo_) glDeleteFramebuffers(1, &keptFbo_);
    if (keptColor_) glDeleteRenderbuffers(1, &keptColor_);
}

void SceneRenderer::UploadMesh(GpuMesh& g, glm::vec3 half, const MeshData& m) {
    std::vector<float> v;
    v.reserve(m.positions.size() * 6);
    for (size_t i = 0; i < m.positions.size(); ++i) {
        v.insert(v.end(), {m.positions[i].x, m.positions[i].y, m.positions[i].z, m.normals[i].x,
                           m.normals[i].y, m.normals[i].z});
    }
    g.half = half;
    g.indexCount = GLsizei(m.indices.size());
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    for (GLuint loc = 2; loc <= 7; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);
}

// ES 3.0 has no base-instance draws, so each batch points the instance attributes at its own
// part of the shared buffer.
void SceneRenderer::BindInstances(const GpuMesh& m, size_t firstInstance) {
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei stride = kFloatsPerInstance * sizeof(float);
    size_t base = firstInstance * stride;
    for (GLuint i = 0; i < 6; ++i) {
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
    }
}

void SceneRenderer::EnsureFaces() {
    if (!faceJob_.valid()) return;
    try {
        atlasInfo_ = faceJob_.get();
    } catch (const std::exception& e) {
        // Tiles without faces beat no game: say so once and draw them blank.
        platform::Log::Always(std::string("tile faces unavailable: ") + e.what());
        atlasInfo_ = {};
        atlasInfo_.width = atlasInfo_.height = atlasInfo_.columns = atlasInfo_.rows = 1;
        atlasInfo_.coverage.assign(1, 0);
    }
    ++facesShown_;
    ++oneOffWork_;
    glBindTexture(GL_TEXTURE_2D, faceTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasInfo_.width, atlasInfo_.height, 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlasInfo_.coverage.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlasInfo_.coverage.clear();
    atlasInfo_.coverage.shrink_to_fit();
}

// Drawn at half the size, a face would take a mip level coarser than the picture shows once
// stretched: the faces' texture is biased back by the scale's log2 (a sampler setting, not a
// shader's per-pixel bias, which would cost a software renderer a level per pixel). ES has no
// such setting; its faces are softer at a reduced scale.
void SceneRenderer::ApplyShownScale() {
#ifdef GL_TEXTURE_LOD_BIAS
    if (shownScale_ == biasedFor_) return;
    biasedFor_ = shownScale_;
    const GLubyte* v = glGetString(GL_VERSION);
    if (v && std::string(reinterpret_cast<const char*>(v)).rfind("OpenGL ES", 0) == 0) return;
    glBindTexture(GL_TEXTURE_2D, faceTex_);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, std::log2(shownScale_));
#endif
}

const SceneRenderer::GpuMesh& SceneRenderer::MeshOf(int kind, int detail) const {
    return meshes_[LookOf(kind).mesh][size_t(detail)];
}

void SceneRenderer::DrawBatch(const GpuMesh& m, size_t first, size_t count) {
    BindInstances(m, first);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(count));
    ++drawCalls_;
    triangles_ += (long long)(m.indexCount / 3) * (long long)count;
}

void SceneRenderer::AllocateShadowMap() {
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    // 16 bits: a step is about a hundredth of the comparison's bias, and half the memory of 24.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
}

void SceneRenderer::DrawShadowMap(const glm::mat4& lightViewProj, const Viewport* clip) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    if (clip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip->x, clip->y, clip->w, clip->h);
    }
    glClear(GL_DEPTH_BUFFER_BIT);
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depth_.Use();
    glUniformMatrix4fv(depth_.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    // Both details of a kind cast from the one caster mesh; the batches lie next to each other
    // in the buffer, so one draw covers them when no outlined records sit between.
    for (int k = 1; k < kMeshKindCount; ++k) {
        if (!LookOf(k).castsShadow) continue;
        const KindBatch& full = batches_[BatchOf(k, kFull)];
        const KindBatch& light = batches_[BatchOf(k, kLight)];
        if (full.count && !full.outlined) {
            DrawBatch(MeshOf(k, kCaster), firstOf_[BatchOf(k, kFull)], full.count + light.count);
            continue;
        }
        if (full.count) DrawBatch(MeshOf(k, kCaster), firstOf_[BatchOf(k, kFull)], full.count);
        if (light.count) DrawBatch(MeshOf(k, kCaster), firstOf_[BatchOf(k, kLight)], light.count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
}

SceneRenderer::Plan SceneRenderer::Prepare(const SceneFrame& frame, const Viewport& vp,
                                           const std::vector<RenderInstance>& instances) {
    if (faceJob_.valid()) {
        for (const RenderInstance& in : instances)
            if (LookOf(in.kind).material == kMatTile || LookOf(in.kind).material == kMatProp) {
                EnsureFaces();
                break;
            }
    }
    drawCalls_ = 0;
    triangles_ = 0;
    for (auto& b : batches_) {
        b.data.clear();
        b.count = b.outlined = 0;
    }
    const glm::mat4 viewProj = frame.projection * frame.view;
    // A body whose picture is smaller than this many pixels across takes the light mesh: its
    // rounded edges are then under a pixel or two and the full mesh would only cost time.
    constexpr float kLightBelowPixels = 56.0f;
    const float pixelScale = frame.projection[1][1] * 0.5f * float(vp.h);
    auto detailOf = [&](const RenderInstance& in) {
        if (in.kind == kMeshGlass) return int(kFull);  // the panes are drawn in a pass of their own
        const auto& shape = meshes_[LookOf(in.kind).mesh];
        if (!shape[kLight].indexCount) return int(kFull);  // a shape with no lighter mesh (tiles)
        const glm::vec3 h = shape[kFull].half;
        const float radius = glm::length(glm::vec3(glm::length(glm::vec3(in.world[0])) * h.x,
                                                   glm::length(glm::vec3(in.world[1])) * h.y,
                                                   glm::length(glm::vec3(in.world[2])) * h.z));
        const float w = (viewProj * in.world[3]).w;
        if (w <= 1e-4f) return int(kFull);
        return 2.0f * radius * pixelScale / w < kLightBelowPixels ? int(kLight) : int(kFull);
    };
    // Sort into batches: every instance, then its batch's outlined ones again for the shell pass.
    auto push = [](KindBatch& b, const glm::mat4& w, const RenderInstance& in) {
        const float* mp = glm::value_ptr(w);
        b.data.insert(b.data.end(), mp, mp + 16);
        b.data.insert(b.data.end(), {in.color.r, in.color.g, in.color.b, in.color.a});
        b.data.insert(b.data.end(), {float(FirstFace(in.faces)), float(SecondFace(in.faces)),
                                     float(in.flags), 0.0f});
    };
    // Nearest first within each batch: a software rasteriser's early depth test then skips
    // the hidden parts of a heap instead of shading them and painting over them.
    order_.clear();
    for (const RenderInstance& in : instances) {
        if (in.kind <= kMeshNone || in.kind >= kMeshKindCount) continue;
        const size_t batch = BatchOf(in.kind, detailOf(in));
        order_.push_back({uint32_t(batch), (viewProj * in.world[3]).w, &in});
    }
    std::stable_sort(order_.begin(), order_.end(), [](const Queued& a, const Queued& b) {
        return a.batch != b.batch ? a.batch < b.batch : a.depth < b.depth;
    });
    outlinedOf_.clear();
    for (const Queued& q : order_) {
        push(batches_[q.batch], q.in->world, *q.in);
        ++batches_[q.batch].count;
        if (q.in->flags & kFlagOutlined) outlinedOf_.push_back({q.in, q.batch});
    }
    for (const auto& [in, batch] : outlinedOf_) {
        push(batches_[batch], in->world, *in);
        ++batches_[batch].outlined;
    }
    upload_.clear();
    for (size_t k = 0; k < batches_.size(); ++k) {
        firstOf_[k] = upload_.size() / kFloatsPerInstance;
        upload_.insert(upload_.end(), batches_[k].data.begin(), batches_[k].data.end());
    }

    // Light: an orthographic box around the play area, looking along the light direction.
    glm::vec3 ld = glm::normalize(frame.lightDirection);
    float r = frame.shadowRadius;
    glm::vec3 up = std::abs(ld.y) > 0.99f ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(frame.shadowCenter - ld * (2.0f * r), frame.shadowCenter, up);
    glm::mat4 lightProj = glm::ortho(-r, r, -r, r, 0.1f, 4.0f * r);
    glm::mat4 lightViewProj = lightProj * lightView;
    // The same, on to the shadow map's texture coordinates and depth (from -1..1 to 0..1).
    const glm::mat4 shadowFromWorld =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)), glm::vec3(0.5f)) * lightViewProj;

    // A frame like the one before (a table at rest, the player thinking) is the same picture:
    // with a kept copy of it, the copy is shown instead of drawing it all again.
    params_.clear();
    auto add = [this](const float* v, size_t n) { params_.insert(params_.end(), v, v + n); };
    add(glm::value_ptr(viewProj), 16);
    add(glm::value_ptr(lightViewProj), 16);
    add(glm::value_ptr(frame.lightColor), 3);
    add(glm::value_ptr(frame.ambientColor), 3);
    add(glm::value_ptr(frame.outlineColor), 4);
    add(glm::value_ptr(frame.clearColor), 3);
    params_.insert(params_.end(), {frame.outlineWidth, float(vp.x), float(vp.y), float(vp.w), float(vp.h),
                                   float(facesShown_)});
    const glm::mat4 viewInverse = glm::inverse(frame.view);
    add(glm::value_ptr(viewInverse), 16);
    return {viewProj, lightViewProj, shadowFromWorld, viewInverse, ld};
}

bool SceneRenderer::Repeats(const SceneFrame& frame, const Viewport& vp) {
    prepared_ = Prepare(frame, vp);
    preparedVp_ = vp;
    return keepFrames_ && haveLast_ && keptFilled_ && params_ == lastParams_ && upload_ == lastUpload_;
}

bool SceneRenderer::SameAsLast(const SceneFrame& frame, const Viewport& vp) {
    prepared_ = Prepare(frame, vp);
    preparedVp_ = vp;
    return drawnOnce_ && params_ == lastParams_ && upload_ == lastUpload_;
}

void SceneRenderer::Draw(const SceneFrame& frame, const Viewport& vp, GLuint target) {
    // Asked just before whether the frame repeats, in the same viewport: it is prepared already.
    const bool ready = prepared_ && preparedVp_.x == vp.x && preparedVp_.y == vp.y && preparedVp_.w == vp.w &&
                       preparedVp_.h == vp.h;
    const Plan plan = ready ? *prepared_ : Prepare(frame, vp);
    prepared_.reset();
    ApplyShownScale();
    // The map's texels follow the size of the region it covers: a new size is drawn afresh.
    if (const int size = ShadowMapSize(frame.shadowRadius, cpuRasterised_); size != shadowSize_) {
        shadowSize_ = size;
        AllocateShadowMap();
        shadowFilled_ = false;
    }
    const glm::mat4& lightViewProj = plan.lightViewProj;
    const bool sameView = haveLast_ && params_ == lastParams_;
    const bool sameAsLast = keepFrames_ && sameView && upload_ == lastUpload_;
    // The target still shows the last frame, drawn with this camera, light and viewport.
    const bool holds = keepFrames_ && sameView && holding_ && heldTarget_ == target && heldVp_.x == vp.x &&
                       heldVp_.y == vp.y && heldVp_.w == vp.w && heldVp_.h == vp.h;
    // What changed since the frame drawn last: its bodies' part of the picture, and their shadows'.
    SceneDamage::Change change;
    if (keepFrames_) {
        const float texel = 2.0f * frame.shadowRadius / float(shadowSize_);
        change = damage_->Update(frame.instances, plan.viewProj, plan.lightViewProj, plan.lightDir, frame.outlineWidth,
                                 3.0f * texel);
    }
    heldTarget_ = target;
    heldVp_ = vp;
    holding_ = true;
    lastWhole_ = false;
    lastChanged_ = {};
    redrawnShare_ = 0.0f;
    const bool reuse = sameAsLast && (keptFilled_ || holds);
    lastReused_ = reuse;
    if (reuse) {
        if (!holds) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
            glBlitFramebuffer(0, 0, vp.w, vp.h, vp.x, vp.y, vp.x + vp.w, vp.y + vp.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        } else if (!keptFilled_) {
            KeepFrame(vp, target);  // the second frame alike in a row is kept, for the frames after it
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        keepNext_ = false;
        return;
    }
    keptFilled_ = false;
    // A few bodies changed (a tile flying to the bar over a settled heap): only their part of
    // the picture is drawn again. Where most of it changed, all of it is.
    Viewport clip;
    bool part = holds && !change.whole && !change.rect.Empty();
    if (part) {
        const int x0 = std::max(vp.x, vp.x + int(std::floor(change.rect.x0 * float(vp.w))) - 1);
        const int y0 = std::max(vp.y, vp.y + int(std::floor(change.rect.y0 * float(vp.h))) - 1);
        const int x1 = std::min(vp.x + vp.w, vp.x + int(std::ceil(change.rect.x1 * float(vp.w))) + 1);
        const int y1 = std::min(vp.y + vp.h, vp.y + int(std::ceil(change.rect.y1 * float(vp.h))) + 1);
        clip = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        constexpr double kMostShare = 0.6;
        part = double(clip.w) * double(clip.h) <= kMostShare * double(vp.w) * double(vp.h);
    }

    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upload_.size() * sizeof(float)), nullptr, GL_STREAM_DRAW);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upload_.size() * sizeof(float)), upload_.data(),
                 GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);

    // The shadow map stays while no body that casts a shadow and not the light has moved.
    casters_.assign(glm::value_ptr(lightViewProj), glm::value_ptr(lightViewProj) + 16);
    for (int k = 1; k < kMeshKindCount; ++k) {
        if (!LookOf(k).castsShadow) continue;
        for (int d : {int(kFull), int(kLight)}) {
            const KindBatch& b = batches_[BatchOf(k, d)];
            for (size_t i = 0; i < b.count; ++i) {
                const float* m = b.data.data() + i * kFloatsPerInstance;
                casters_.insert(casters_.end(), m, m + 16);
            }
        }
    }
    const bool shadowKept = shadowFilled_ && casters_ == lastCasters_;
    // The map holds the last frame's casters from this light: only the changed ones' texels are
    // drawn again (a rasterised texel depends on nothing outside it).
    const bool sameLight = shadowFilled_ && lastCasters_.size() >= 16 &&
                           std::equal(casters_.begin(), casters_.begin() + 16, lastCasters_.begin());
    lastCasters_.swap(casters_);
    shadowFilled_ = true;

    if (!shadowKept) {
        const ScreenRect& c = change.casters;
        Viewport texels;
        bool inPart = keepFrames_ && sameLight && !change.whole && !c.Empty();
        if (inPart) {
            const float n = float(shadowSize_);
            const int x0 = std::max(0, int(std::floor(c.x0 * n)) - 1), y0 = std::max(0, int(std::floor(c.y0 * n)) - 1);
            const int x1 = std::min(shadowSize_, int(std::ceil(c.x1 * n)) + 1);
            const int y1 = std::min(shadowSize_, int(std::ceil(c.y1 * n)) + 1);
            texels = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
            inPart = texels.w * texels.h <= shadowSize_ * shadowSize_ / 2;
        }
        DrawShadowMap(lightViewProj, inPart ? &texels : nullptr);
    }

    lastParams_.swap(params_);
    lastUpload_.swap(upload_);
    haveLast_ = keepFrames_;
    drawnOnce_ = true;
    if (part) {
        lastChanged_ = {float(clip.x - vp.x) / float(vp.w), float(clip.y - vp.y) / float(vp.h),
                        float(clip.x + clip.w - vp.x) / float(vp.w), float(clip.y + clip.h - vp.y) / float(vp.h)};
        redrawnShare_ = float(double(clip.w) * double(clip.h) / (double(vp.w) * double(vp.h)));
        DrawPart(frame, vp, target, clip);
    } else {
        lastWhole_ = true;
        redrawnShare_ = 1.0f;
        DrawLit(frame, plan, vp, target, vp);
    }

    // The second frame alike in a row is kept, for the frames after it (or this one, when asked).
    if (sameAsLast || keepNext_) KeepFrame(vp, target);
    keepNext_ = false;
}

void SceneRenderer::Forget() {
    holding_ = false;
    keptFilled_ = false;
    haveLast_ = false;
    shadowFilled_ = false;
    damage_->Forget();
}

void SceneRenderer::DrawPart(const SceneFrame& frame, const Viewport& vp, GLuint target, const Viewport& clip) {
    const ScreenRect within{float(clip.x - vp.x) / float(vp.w), float(clip.y - vp.y) / float(vp.h),
                            float(clip.x + clip.w - vp.x) / float(vp.w), float(clip.y + clip.h - vp.y) / float(vp.h)};
    const glm::mat4 viewProj = frame.projection * frame.view;
    part_.clear();
    for (const RenderInstance& in : frame.instances) {
        if (in.kind <= kMeshNone || in.kind >= kMeshKindCount) continue;
        ScreenRect at;
        if (!ScreenRectOf(in.world, meshes_[LookOf(in.kind).mesh][kFull].half, frame.outlineWidth, viewProj, at) ||
            at.Overlaps(within))
            part_.push_back(in);
    }
    // The shadow pass's counts stay with this frame's.
    const int calls = drawCalls_;
    const long long triangles = triangles_;
    const Plan plan = Prepare(frame, vp, part_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upload_.size() * sizeof(float)), upload_.data(), GL_STREAM_DRAW);
    DrawLit(frame, plan, vp, target, clip);
    drawCalls_ += calls;
    triangles_ += triangles;
}

void SceneRenderer::DrawLit(const SceneFrame& frame, const Plan& plan, const Viewport& vp, GLuint target,
                            const Viewport& clip) {
    const glm::mat4& viewProj = plan.viewProj;
    const glm::mat4& shadowFromWorld = plan.shadowFromWorld;
    const glm::mat4& viewInverse = plan.viewInverse;
    const glm::vec3 ld = plan.lightDir;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(vp.x, vp.y, vp.w, vp.h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip.x, clip.y, clip.w, clip.h);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Within the clip only: the whole viewport, or a band of it.
    const bool clipped = clip.x != vp.x || clip.y != vp.y || clip.w != vp.w || clip.h != vp.h;
    if (!clipped) glDisable(GL_SCISSOR_TEST);

    glm::vec3 camPos = glm::vec3(viewInverse[3]);
    // The game camera's space is left-handed (x right, y up, looking along +z), which mirrors
    // every triangle's winding on screen; a right-handed one (glm::lookAt) keeps it.
    const bool mirrored = glm::determinant(viewProj) > 0.0f;
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    // Switching to a material's program sets the frame's uniforms on it.
    const Shader* current = nullptr;
    GLint uA = -1, uB = -1, uHalf = -1, uFaces = -1;
    auto use = [&](int material, float inflate) {
        const Shader& lit = LitFor(material);
        if (&lit == current) return;
        current = &lit;
        lit.Use();
        glUniformMatrix4fv(lit.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(lit.Uniform("uShadowFromWorld"), 1, GL_FALSE, glm::value_ptr(shadowFromWorld));
        glUniform3fv(lit.Uniform("uLightDir"), 1, glm::value_ptr(ld));
        glUniform3fv(lit.Uniform("uLightColor"), 1, glm::value_ptr(frame.lightColor));
        glUniform3fv(lit.Uniform("uAmbient"), 1, glm::value_ptr(frame.ambientColor));
        glUniform3fv(lit.Uniform("uCameraPos"), 1, glm::value_ptr(camPos));
        glUniform4fv(lit.Uniform("uOutlineColor"), 1, glm::value_ptr(frame.outlineColor));
        glUniform1f(lit.Uniform("uShadowTexel"), 1.0f / float(shadowSize_));
        // A texel's width in the map's depth (the light's box is 4 radii deep): the comparison's
        // bias grows with it and with the slope of the surface to the light.
        glUniform1f(lit.Uniform("uShadowBias"), 2.0f * frame.shadowRadius / float(shadowSize_) / (3.9f * frame.shadowRadius));
        glUniform4f(lit.Uniform("uCell"), float(atlasInfo_.columns), float(atlasInfo_.rows), 0, 0);
        glUniform1i(lit.Uniform("uFaces"), 0);
        glUniform1i(lit.Uniform("uShadow"), 1);
        glUniform1i(lit.Uniform("uNoise"), 2);
        glUniform1f(lit.Uniform("uInflate"), inflate);
        uA = lit.Uniform("uBaseA");
        uB = lit.Uniform("uBaseB");
        uHalf = lit.Uniform("uHalf");
        uFaces = lit.Uniform("uFaceCount");
    };
    auto setLook = [&](const KindLook& look) {
        glUniform3f(uA, look.a.r, look.a.g, look.a.b);
        glUniform3f(uB, look.b.r, look.b.g, look.b.b);
        const glm::vec3 h = meshes_[look.mesh][kFull].half;
        glUniform3f(uHalf, h.x, h.y, h.z);
        glUniform1f(uFaces, look.faces);
    };
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, faceTex_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, noiseTex_);
    glActiveTexture(GL_TEXTURE0);

    for (int k : kLitOrder) {
        if (!(batches_[BatchOf(k, kFull)].count + batches_[BatchOf(k, kLight)].count)) continue;
        const KindLook look = LookOf(k);
        use(look.material, 0.0f);
        setLook(look);
        for (int d : {int(kFull), int(kLight)}) {
            const KindBatch& b = batches_[BatchOf(k, d)];
            if (b.count) DrawBatch(MeshOf(k, d), firstOf_[BatchOf(k, d)], b.count);
        }
    }
    // Panes go last, blended over what stands behind them, and leave the depth alone so a
    // pane never hides what is behind another one.
    if (const KindBatch& glass = batches_[BatchOf(kMeshGlass, kFull)]; glass.count) {
        KindLook look = LookOf(kMeshGlass);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        use(look.material, 0.0f);
        setLook(look);
        DrawBatch(MeshOf(kMeshGlass, kFull), firstOf_[BatchOf(kMeshGlass, kFull)], glass.count);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Outline shells: the inflated body's back faces show only around its silhouette.
    glCullFace(GL_FRONT);
    for (int k = 1; k < kMeshKindCount; ++k)
        for (int d : {int(kFull), int(kLight)}) {
            const KindBatch& b = batches_[BatchOf(k, d)];
            if (!b.outlined) continue;
            use(kMatOutline, frame.outlineWidth);
            DrawBatch(MeshOf(k, d), firstOf_[BatchOf(k, d)] + b.count, b.outlined);
        }
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::DrawBand(const SceneFrame& frame, const Viewport& vp, GLuint target, const Viewport& band) {
    if (band.w <= 0 || band.h <= 0) return;
    // Only the bodies that may show in the band: a few of a heap.
    const Plan plan = Prepare(frame, vp, frame.bandInstances);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(upload_.size() * sizeof(float)), upload_.data(), GL_STREAM_DRAW);
    const int calls = drawCalls_;
    drawCalls_ = 0;
    DrawLit(frame, plan, vp, target, band);
    bandDrawCalls_ = drawCalls_;
    drawCalls_ = calls;
}

void SceneRenderer::KeepFrame(const Viewport& vp, GLuint target) {
    if (!keptFbo_ || keptW_ != vp.w || keptH_ != vp.h) {
        if (!keptFbo_) {
            glGenFramebuffers(1, &keptFbo_);
            glGenRenderbuffers(1, &keptColor_);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, keptColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, vp.w, vp.h);
        glBindFramebuffer(GL_FRAMEBUFFER, keptFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, keptColor_);
        keptW_ = vp.w;
        keptH_ = vp.h;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, keptFbo_);
    glBlitFramebuffer(vp.x, vp.y, vp.x + vp.w, vp.y + vp.h, 0, 0, vp.w, vp.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    keptFilled_ = true;
}

}  // namespace platform::render
