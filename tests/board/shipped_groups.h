// Test helper: the "TileGroups" resource as shipped in data/, parsed once.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "board/tile_groups.h"

// Reads shipped data files byte for byte and parses the tile groups into one static record that
// callers share read-only; a missing file reads as empty text, and a failed parse fails the test
// asking first.
inline std::string ReadShippedText(const std::string& name) {
    std::ifstream in(std::string(QUORBEL_SOURCE_DATA_DIR) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline const Tile_Groups& ShippedGroups() {
    static const Tile_Groups groups = [] {
        Tile_Groups g;
        std::string error;
        bool ok = Parse_TileGroups(ReadShippedText("TileGroups.json"), g, error);
        EXPECT_TRUE(ok) << error;
        return g;
    }();
    return groups;
}
