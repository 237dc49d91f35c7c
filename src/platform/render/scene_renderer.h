// The 3D pass: a shadow map, then one instanced draw per body kind, then the outline shells of
// outlined bodies. The shadow map is kept while its casters and the light stay put, and on a
// software renderer a frame that repeats is shown from a kept copy, and one where a few bodies
// changed is drawn again only where they and their shadows were and are. Needs a current GL
// context; owned by Renderer.
#pragma once
#include <array>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/face_atlas.h"
#include "platform/render/gl.h"
#include "platform/render/scene_damage.h"
#include "platform/render/scene_list.h"
#include "platform/render/shader.h"
#include "platform/render/tile_mesh.h"
#include "platform/render/window.h"

namespace platform::render {

class SceneRenderer {
public:
    // Throws std::runtime_error when a shader fails. Where the CPU rasterises (cpuRasterised),
    // each triangle and texel is paid for by the CPU: the shadow map's texels are twice as wide,
    // tiles small on screen are drawn from a lighter mesh, and the materials leave out detail
    // finer than a pixel of the (often reduced) pass. The tile faces come from faceFont.
    explicit SceneRenderer(std::string faceFont, bool cpuRasterised = false);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into the bound framebuffer within vp (depth is cleared there first).
    void Draw(const SceneFrame& frame, const Viewport& vp, GLuint targetFramebuffer);
    // The pass is drawn at this share of the size it is shown at (then stretched): the faces'
    // texture detail is chosen for the size shown, so they stay crisp.
    void SetShownScale(float scale) { shownScale_ = scale; }
    // Keep a copy of a frame that repeats and show it while nothing changes. Only for a target
    // that is not multisampled (a copy cannot be put back into one on ES 3.0), and where drawing
    // costs more than a copy (a software renderer).
    void SetKeepRepeatedFrames(bool keep) { keepFrames_ = keep; haveLast_ = haveLast_ && keep; }
    // Whether Draw would show the kept copy for this frame (it is the same as the last one). A
    // Draw of the same frame right after, in the same viewport, uses the preparation made here.
    bool Repeats(const SceneFrame& frame, const Viewport& vp);
    // Draws the frame's band bodies (SceneFrame::bandInstances) at viewport vp into target, only
    // within `band` (window pixels), at full detail: the sharp band over a pass drawn small. Call
    // after Draw of the same frame (its shadow map is used).
    void DrawBand(const SceneFrame& frame, const Viewport& vp, GLuint target, const Viewport& band);
    // Whether this frame shows exactly what the last Draw drew (on any renderer; a Draw of it
    // right after, in the same viewport, uses the preparation made here).
    bool SameAsLast(const SceneFrame& frame, const Viewport& vp);
    // Keeps the next drawn frame at once, not only once it repeats (a frame known to be still).
    void KeepNextFrame() { keepNext_ = keepFrames_; }
    // Whether the last Draw showed the kept copy (no draw calls, no triangles).
    bool LastReused() const { return lastReused_; }
    // Whether the last Draw drew the whole picture afresh (not a kept copy, not a part of it):
    // only such a frame says what the pass costs, and all of it may differ from the one before.
    bool LastDrawnWhole() const { return lastWhole_; }
    // Otherwise the part of the picture that may differ from the frame drawn before, as a share
    // of the viewport (empty: none).
    const ScreenRect& LastChanged() const { return lastChanged_; }
    // The share of the viewport's pixels the last Draw drew (1 whole, 0 none).
    float LastRedrawnShare() const { return redrawnShare_; }
    // Counts work done once (a program built, the faces uploaded): a Draw that did some took
    // longer than its like will.
    int OneOffWork() const { return oneOffWork_; }
    // A target the pass drew into was made anew or drawn over: the next Draw draws it whole.
    void ForgetTarget() { holding_ = false; }
    // The next Draw draws everything afresh: the shadow map, the whole picture, nothing kept.
    void Forget();
    int LastDrawCalls() const { return drawCalls_; }
    int LastBandDrawCalls() const { return bandDrawCalls_; }
    // Triangles rasterised by the last Draw, shadow pass included.
    long long LastTriangles() const { return triangles_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        glm::vec3 half{0.5f};
    };
    // Each body shape comes in a full mesh, a light one for bodies small on screen, and the
    // lightest for the shadow pass (where a rounded edge never shows).
    enum Detail { kFull = 0, kLight = 1, kCaster = 2, kDetailCount = 3 };
    struct KindBatch {
        std::vector<float> data;       // instance records, all then outlined ones
        size_t count = 0, outlined = 0;
    };
    // Batches by kind and detail (full or light).
    static size_t BatchOf(int kind, int detail) { return size_t(kind) * 2 + size_t(detail); }
    // A frame's matrices; Prepare also fills the batches, the upload and the frame's look.
    struct Plan {
        glm::mat4 viewProj, lightViewProj, shadowFromWorld, viewInverse;
        glm::vec3 lightDir;
    };
    Plan Prepare(const SceneFrame& frame, const Viewport& vp) { return Prepare(frame, vp, frame.instances); }
    Plan Prepare(const SceneFrame& frame, const Viewport& vp, const std::vector<RenderInstance>& instances);
    std::optional<Plan> prepared_;  // by Repeats, for the Draw that follows it
    Viewport preparedVp_;
    void UploadMesh(GpuMesh& m, glm::vec3 half, const MeshData& data);
    void BindInstances(const GpuMesh& m, size_t firstInstance);
    void DrawBatch(const GpuMesh& m, size_t first, size_t count);
    const GpuMesh& MeshOf(int kind, int detail) const;
    // Uploads the face atlas once its worker has drawn it (waiting for it if need be).
    void EnsureFaces();
    void ApplyShownScale();
    void KeepFrame(const Viewport& vp, GLuint target);
    // (Re)allocates the shadow map's texture at shadowSize_.
    void AllocateShadowMap();
    // Draws the casters into the shadow map, only within clip (its texels) when given.
    void DrawShadowMap(const glm::mat4& lightViewProj, const Viewport* clip = nullptr);
    // Draws again only the part of the held picture in clip (target pixels): the bodies that may
    // show there, the full frame's shadow map.
    void DrawPart(const SceneFrame& frame, const Viewport& vp, GLuint target, const Viewport& clip);
    // The lit pass of a prepared frame (its instances uploaded), cleared and drawn within clip.
    void DrawLit(const SceneFrame& frame, const Plan& plan, const Viewport& vp, GLuint target, const Viewport& clip);

    // The lit program of a material, compiled the first time a frame needs it.
    Shader& LitFor(int material);

    static constexpr int kMaterialCount = 10;
    std::array<std::unique_ptr<Shader>, kMaterialCount> lit_;
    Shader depth_;
    std::array<std::array<GpuMesh, kDetailCount>, 5> meshes_;  // single, double, arcade tile, unit box, ingot
    GLuint instanceVbo_ = 0;
    GLuint faceTex_ = 0;
    static constexpr int kNoiseSize = 256;
    GLuint noiseTex_ = 0;
    FaceAtlasImage atlasInfo_;
    std::future<FaceAtlasImage> faceJob_;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    bool cpuRasterised_;
    float shownScale_ = 1.0f;
    float biasedFor_ = 1.0f;  // the shown scale the faces' texture bias was set for
    int shadowSize_;  // follows the region the map covers (ShadowMapSize)
    std::array<KindBatch, 2 * kMeshKindCount> batches_;
    std::vector<float> upload_;
    struct Queued {
        uint32_t batch;
        float depth;  // distance along the view
        const RenderInstance* in;
    };
    std::vector<Queued> order_;
    std::vector<std::pair<const RenderInstance*, size_t>> outlinedOf_;  // and their batches
    std::array<size_t, 2 * kMeshKindCount> firstOf_{};
    int drawCalls_ = 0, bandDrawCalls_ = 0;
    long long triangles_ = 0;
    // The frame before: its camera, light and look, and its instance records.
    std::vector<float> params_, lastParams_, lastUpload_;
    bool haveLast_ = false, drawnOnce_ = false, keepFrames_ = false, lastReused_ = false, keepNext_ = false;
    bool lastWhole_ = true;
    int oneOffWork_ = 0;
    // The target and viewport that hold the last Draw's picture, untouched since.
    GLuint heldTarget_ = 0;
    Viewport heldVp_;
    bool holding_ = false;
    std::unique_ptr<SceneDamage> damage_;
    ScreenRect lastChanged_;
    float redrawnShare_ = 1.0f;
    std::vector<RenderInstance> part_;  // the bodies of a part drawn again
    int facesShown_ = 0;  // bumped when the tile faces arrive
    GLuint keptFbo_ = 0, keptColor_ = 0;  // the kept copy of a repeated frame
    int keptW_ = 0, keptH_ = 0;
    bool keptFilled_ = false;
    // The shadow casters' matrices and the light the shadow map was drawn for.
    std::vector<float> casters_, lastCasters_;
    bool shadowFilled_ = false;
};

}  // namespace platform::render
