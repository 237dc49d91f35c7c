// Maps resource names to files under the data folder and finds that folder at start-up.
// Names never reach outside the folder; every failure is an empty result, never a throw.
#include "platform/core/resources.h"

#include "platform/core/device_storage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {
namespace {
namespace fs = std::filesystem;

// A resource name is checked by IsSafeName, turned into an existing file by PathOf and read by
// LoadText; ListFiles yields names that can go back in the same way. The folder they work in is
// fixed when Resources is built, and ResolveDataDir chooses one from the folders it is given or
// finds. File checks use error codes, so a failed check counts as "not there".
bool IsRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool IsDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}
}  // namespace

Resources::Resources(std::string dataDir) : dataDir_(std::move(dataDir)) {}

bool Resources::IsSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (true) {
        size_t end = name.find('/', start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Refuses "a//b" and "a/" for their empty part. Only a whole part of ".." is refused, so
        // "a..b" passes.
        if (part.empty() || part == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

std::optional<std::string> Resources::PathOf(const std::string& name) const {
    if (!IsSafeName(name)) return std::nullopt;
    const fs::path base = fs::path(dataDir_) / name;
    for (const char* suffix : {".json", ".txt", ""}) {
        // The suffix is appended, not swapped in, so "v1.2" becomes "v1.2.json" and keeps its
        // ".2".
        fs::path candidate = base.string() + suffix;
        if (IsRegularFile(candidate)) return candidate.string();
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& name) const {
    auto path = PathOf(name);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file is no failure: it gives an empty string, not nullopt.
    if (in.bad()) return std::nullopt;
    std::string s = std::move(text).str();
    if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
    return s;
}

std::vector<std::string> Resources::ListFiles(const std::string& subfolder, const std::string& extension) const {
    std::vector<std::string> names;
    if (!subfolder.empty() && !IsSafeName(subfolder)) return names;
    std::string ext = extension;
    if (!ext.empty() && ext.front() != '.') ext.insert(ext.begin(), '.');
    std::error_code ec;
    fs::directory_iterator it(fs::path(dataDir_) / subfolder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // An entry that cannot be checked is skipped without ending the scan, because the
        // increment sets ec afresh before the loop tests it.
        if (!it->is_regular_file(ec)) continue;
        std::string file = it->path().filename().string();
        // A file named just ".json" is left out, as nothing comes before the extension. An empty
        // extension lets each regular file through.
        if (file.size() <= ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0) continue;
        names.push_back(subfolder.empty() ? file : subfolder + "/" + file);
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ResolveDataDir(const std::string& explicitDir, const std::string& exeDir) {
    // Returned without checking that it exists, so a wrong folder shows up later as resources not
    // found.
    if (!explicitDir.empty()) return explicitDir;
    // A phone: the host activity unpacks the packaged data/ there before the game starts.
    if (std::optional<std::string> device = DeviceStorageDir()) return *device + "/data";
    if (!exeDir.empty()) {
        const fs::path exe(exeDir);
        for (const fs::path& candidate : {exe / ".." / "share" / "quorbel" / "data", exe / "data"}) {
            // Normalising turns "/opt/bin/../share" into "/opt/share".
            if (IsDirectory(candidate)) return candidate.lexically_normal().string();
        }
    }
    return QUORBEL_SOURCE_DATA_DIR;
}

std::string ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // An empty result makes ResolveDataDir pass over the folders beside the executable.
    if (ec) return {};
    return exe.parent_path().string();
}

}  // namespace platform
