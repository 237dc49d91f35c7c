// The 3D pass: a shadow map, then one instanced draw per body kind, then the outline shells of
// outlined bodies. Needs a current GL context; owned by Renderer.
#pragma once
#include <array>
#include <vector>

#include "platform/render/face_atlas.h"
#include "platform/render/gl.h"
#include "platform/render/scene_list.h"
#include "platform/render/shader.h"
#include "platform/render/tile_mesh.h"
#include "platform/render/window.h"

namespace platform::render {

class SceneRenderer {
public:
    SceneRenderer();  // throws std::runtime_error when a shader or the face font fails
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws into the bound framebuffer within vp (depth is cleared there first).
    void Draw(const SceneFrame& frame, const Viewport& vp, GLuint targetFramebuffer);
    int LastDrawCalls() const { return drawCalls_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        glm::vec3 half{0.5f};
    };
    struct KindBatch {
        std::vector<float> data;       // instance records, all then outlined ones
        size_t count = 0, outlined = 0;
    };
    void UploadMesh(GpuMesh& m, glm::vec3 half, float radius, int segments);
    void UploadMesh(GpuMesh& m, glm::vec3 half, const MeshData& data);
    void BindInstances(const GpuMesh& m, size_t firstInstance);
    void DrawKind(int kind, size_t first, size_t count);

    Shader lit_, depth_;
    std::array<GpuMesh, 5> meshes_;   // single, double, arcade tile, unit box, ingot
    GLuint instanceVbo_ = 0;
    GLuint faceTex_ = 0;
    FaceAtlasImage atlasInfo_;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 2048;
    std::array<KindBatch, kMeshKindCount> batches_;
    std::vector<float> upload_;
    std::array<size_t, kMeshKindCount> firstOf_{};
    int drawCalls_ = 0;
};

}  // namespace platform::render
