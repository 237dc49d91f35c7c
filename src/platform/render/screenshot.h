// Reading the frame back: the default framebuffer's back buffer as top-down RGBA rows, and PNG
// files of it. Used by Renderer::Screenshot, the screenshot tests and the automation protocol.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform::render {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// Reads w x h pixels of the bound read framebuffer (GL rows come bottom-up; flipped here).
Image ReadPixels(int width, int height);
bool WritePng(const Image& img, const std::string& path);

// Why path may not take a screenshot ("" when it may): it must be a plain file path ending in
// ".png" in a folder that exists, naming no file yet (nothing is ever overwritten).
std::string CheckScreenshotPath(const std::string& path);
// Checks the path, then creates the file exclusively (never through a link) and writes the PNG.
// Returns "" on success or a sentence saying what went wrong.
std::string WritePngFresh(const Image& img, const std::string& path);

}  // namespace platform::render
