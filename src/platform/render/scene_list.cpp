// Gathers the 3D submission from the scene graph: every active node with a mesh kind becomes one
// instance. Called once per frame by the app before SceneRenderer::Draw.
#include "platform/render/scene_list.h"

#include "platform/core/node.h"

namespace platform::render {

namespace {
void Walk(const Node& node, const glm::mat4& parentWorld, std::vector<RenderInstance>& out) {
    if (!node.ActiveSelf()) return;  // an inactive node hides its whole subtree
    glm::mat4 world = parentWorld * node.LocalMatrix();
    if (node.meshKind > kMeshNone && node.meshKind < kMeshKindCount) {
        RenderInstance inst;
        inst.kind = node.meshKind;
        inst.world = world;
        inst.faces = node.meshVariant;
        inst.flags = node.meshFlags;
        inst.color = node.color;
        out.push_back(inst);
    }
    for (const auto& child : node.Children()) Walk(*child, world, out);
}
}  // namespace

void CollectInstances(const Node& root, std::vector<RenderInstance>& out) {
    if (!root.ActiveInHierarchy()) return;
    glm::mat4 parentWorld = root.Parent() ? root.Parent()->WorldMatrix() : glm::mat4(1.0f);
    Walk(root, parentWorld, out);
}

}  // namespace platform::render
