// The tile face texture: the 44 Mahjong Tiles glyphs rasterised with FreeType at start-up into
// one single-channel atlas of ink coverage; the tile shader inks each face in its suit's colour
// (FaceInk). Built by SceneRenderer; sampled by tile shaders.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace platform::render {

struct FaceAtlasImage {
    int width = 0, height = 0;
    int columns = 0, rows = 0;      // cell grid
    int cellW = 0, cellH = 0;       // pixels per cell
    std::vector<uint8_t> coverage;  // one byte a pixel: how much ink covers it
};

// The ink of a face id (see mesh_kinds.h FaceId).
glm::vec4 FaceInk(int faceId);

// Rasterises the faces from the font file; throws std::runtime_error if the font cannot be read.
FaceAtlasImage BuildFaceAtlas(const std::string& fontPath, int cellW = 128, int cellH = 168);

}  // namespace platform::render
