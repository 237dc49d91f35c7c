// Rasterising the Mahjong Tiles glyphs into the face atlas (see face_atlas.h).
#include "platform/render/face_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <stdexcept>

#include "platform/core/mesh_kinds.h"
#include "platform/render/palette.h"

namespace platform::render {

glm::vec4 FaceInk(int id) {
    if (id == kFaceRedDragon) return palette::kInkRed;
    if (id == kFaceGreenDragon) return palette::kInkGreen;
    if (id == kFaceWhiteDragon) return palette::kInkBlue;
    if (id >= kFaceCharacter1 && id < kFaceBamboo1) return palette::kInkRed;
    if (id >= kFaceBamboo1 && id < kFaceDot1) return palette::kInkGreen;
    if (id >= kFaceDot1 && id < kFaceFlower1) return palette::kInkBlue;
    if (id >= kFaceFlower1 && id < kFaceSeason1) return palette::kInkRed;
    if (id >= kFaceSeason1 && id < kFaceJoker) return palette::kInkBlue;
    return palette::kInkBlack;  // winds, joker, back
}

FaceAtlasImage BuildFaceAtlas(const std::string& fontPath, int cellW, int cellH) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType init failed");
    FT_Face face = nullptr;
    if (FT_New_Face(lib, fontPath.c_str(), 0, &face)) {
        FT_Done_FreeType(lib);
        throw std::runtime_error("cannot open tile face font " + fontPath);
    }
    FaceAtlasImage img;
    img.columns = 8;
    img.rows = (kFaceCount + img.columns - 1) / img.columns;
    img.cellW = cellW;
    img.cellH = cellH;
    img.width = cellW * img.columns;
    img.height = cellH * img.rows;
    img.coverage.assign(size_t(img.width) * img.height, 0);

    // The glyphs draw their own tile frame; size them so the frame sits just inside the cell,
    // then the frame is cut away below so only the picture is printed on our tile body.
    for (int id = 0; id < kFaceCount; ++id) {
        FT_UInt gi = FT_Get_Char_Index(face, 0x1F000 + id);
        if (!gi) continue;
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(cellH * 1.02));
        if (FT_Load_Glyph(face, gi, FT_LOAD_NO_BITMAP)) continue;
        // The font's line art is drawn for text sizes; thicker strokes read better on a small tile.
        if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_Embolden(&face->glyph->outline, FT_Pos(cellH * 64 / 60));
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        int bw = int(bm.width), bh = int(bm.rows);
        int col = id % img.columns, row = id / img.columns;
        // The frame is the outermost ~8% ring of the glyph box; the picture inside it is
        // stretched over the cell, keeping a small margin so mipmaps do not bleed between cells.
        const float cutX = 0.085f, cutY = 0.062f, pad = 0.05f;
        if (bw <= 0 || bh <= 0) continue;
        for (int y = 0; y < cellH; ++y) {
            for (int x = 0; x < cellW; ++x) {
                float u = ((float(x) + 0.5f) / float(cellW) - pad) / (1.0f - 2.0f * pad);
                float v = ((float(y) + 0.5f) / float(cellH) - pad) / (1.0f - 2.0f * pad);
                if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f) continue;
                float gu = cutX + u * (1.0f - 2.0f * cutX), gv = cutY + v * (1.0f - 2.0f * cutY);
                int gx = std::clamp(int(gu * float(bw)), 0, bw - 1);
                int gy = std::clamp(int(gv * float(bh)), 0, bh - 1);
                img.coverage[size_t(row * cellH + y) * img.width + size_t(col * cellW + x)] =
                    bm.buffer[gy * bm.pitch + gx];
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return img;
}

}  // namespace platform::render
