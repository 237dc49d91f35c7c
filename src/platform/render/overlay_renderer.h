// The 2D pass: draws a DrawList over the 3D scene in the letterboxed canvas, batching quads by
// program, texture and clip. Owns the overlay textures (pictures) and the text atlas. Owned by Renderer.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/gl.h"
#include "platform/render/shader.h"
#include "platform/render/text.h"
#include "platform/render/window.h"

namespace platform::render {

class OverlayRenderer {
public:
    // Throws std::runtime_error when a shader or the UI font fails.
    explicit OverlayRenderer(const platform::FontFiles& fonts);
    ~OverlayRenderer();
    OverlayRenderer(const OverlayRenderer&) = delete;
    OverlayRenderer& operator=(const OverlayRenderer&) = delete;

    void Draw(const DrawList& list, const Viewport& vp);
    int LastDrawCalls() const { return drawCalls_; }

    // Pictures for DrawList::Image. Ids start at 1; 0 means a solid quad. Returns 0 on failure.
    int CreateTexture(int width, int height, const unsigned char* rgba);
    int LoadTexture(const std::string& path);  // PNG/JPEG through stb_image
    TextAtlas& Text() { return *text_; }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float lx, ly, hw, hh;   // position relative to the shape's centre, shape half size
        float radius, mode, param, pad;
    };
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              const glm::vec4& c, const Rect& shape, float radius, float mode, float param, float param2 = 0.0f);
    // The same with a colour for the top edge and one for the bottom edge.
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              const glm::vec4& top, const glm::vec4& bottom, const Rect& shape, float radius,
              float mode, float param, float param2 = 0.0f);
    // The fragment programs, cheapest first; each quad is drawn by the cheapest that can.
    enum Program { kProgSolid, kProgImage, kProgText, kProgRound, kProgShape, kProgParticle, kProgramCount };
    struct Scissor {
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Scissor&) const = default;
    };
    struct Key {
        Program program = kProgSolid;
        GLuint texture = 0;  // 0: the program samples none
        bool blend = true;
        Scissor scissor;
        bool operator==(const Key&) const = default;
    };
    struct Batch {
        Key key;
        std::vector<Vertex> verts;
        std::vector<Rect> areas;  // canvas boxes of its primitives, for the overlap test
    };
    void Place(Program program, GLuint texture, bool blend);
    void LayOutParticles(const DrawCommand& c);
    void ApplyClip(const Viewport& vp);
    void DrawBatches();

    std::array<Shader, kProgramCount> programs_;
    GLuint vao_ = 0, vbo_ = 0;
    GLuint white_ = 0;
    std::vector<GLuint> textures_;
    std::vector<Vertex> group_;  // the quads of the primitive being laid out
    Rect groupArea_;
    std::vector<Batch> batches_;  // the first batchCount_ are this frame's, in drawing order
    size_t batchCount_ = 0;
    std::vector<Vertex> upload_;
    Scissor scissor_;
    std::vector<Rect> clips_;
    glm::vec2 canvas_ = kCanvasSize;  // of the list being drawn
    std::vector<GlyphQuad> glyphQuads_;
    std::unique_ptr<TextAtlas> text_;
    int drawCalls_ = 0;
};

}  // namespace platform::render
