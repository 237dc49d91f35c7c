// Frame read-back and PNG writing (see screenshot.h).
#include "platform/render/screenshot.h"

#include <stb_image_write.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/render/gl.h"

namespace platform::render {

// Turns the frame into a top-down RGBA image and stores it as a PNG. ReadPixels fills an Image,
// and either writer takes it from there: WritePng hands the path straight to stb and overwrites,
// while WritePngFresh runs CheckScreenshotPath, encodes in memory and only then creates the file.
// A size of zero or less gives an Image with zero dimensions, which both writers refuse.
Image ReadPixels(int width, int height) {
    Image img;
    if (width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    std::vector<uint8_t> raw(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    img.rgba.resize(raw.size());
    const size_t row = size_t(width) * 4;
    // GL's first row is the bottom one, so rows are copied in reverse: with height 3, output row 0
    // comes from raw row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + size_t(height - 1 - y) * row, row, img.rgba.data() + size_t(y) * row);
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // the frame is opaque
    return img;
}

bool WritePng(const Image& img, const std::string& path) {
    if (img.width <= 0 || img.height <= 0) return false;
    return stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4) != 0;
}

namespace {
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

std::string CheckScreenshotPath(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) return "the screenshot path is empty";
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F) return "the screenshot path holds a control character";
    // A bare ".png" (size 4) or one right after a slash has an extension but no name, so both are
    // refused.
    if (!EndsWith(path, ".png") || path.size() == 4 || EndsWith(path, "/.png"))
        return "the screenshot path must name a file ending in .png";
    std::error_code ec;
    const fs::path p(path);
    const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) return "the folder " + dir.string() + " does not exist";
    // symlink_status looks at the link itself, so a dangling link also counts as existing.
    if (fs::exists(fs::symlink_status(p, ec))) return "the file " + path + " exists already";
    return "";
}

std::string WritePngFresh(const Image& img, const std::string& path) {
    if (std::string bad = CheckScreenshotPath(path); !bad.empty()) return bad;
    if (img.width <= 0 || img.height <= 0) return "there is no frame to save yet";
    std::vector<unsigned char> png;
    // Encoding goes to memory first, so a failed encode leaves no file behind. The callback
    // appends, so the output may arrive in pieces.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* out = static_cast<std::vector<unsigned char>*>(ctx);
            out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        },
        &png, img.width, img.height, 4, img.rgba.data(), img.width * 4);
    if (png.empty()) return "the frame could not be encoded as PNG";
    // O_EXCL and O_NOFOLLOW: a file or link that appeared since the check is left alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return "the file " + path + " cannot be created: " + std::strerror(errno);
    size_t done = 0;
    // write may take fewer bytes than asked; done marks where the next call resumes.
    while (done < png.size()) {
        const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The reason is saved before close and unlink, which may change errno.
            const std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(path.c_str());
            return "the file " + path + " could not be written: " + why;
        }
        done += size_t(n);
    }
    // Some file systems report a failed write only at close, so the file is removed here too.
    if (::close(fd) != 0) {
        ::unlink(path.c_str());
        return "the file " + path + " could not be written";
    }
    return "";
}

}  // namespace platform::render
