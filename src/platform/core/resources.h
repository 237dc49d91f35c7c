// Text resources by name ("TileGroups", "MatchTypes", "My/lang") from the game's data folder,
// and where that folder is. Used by the scene builder and the managers that load game data.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Resources {
public:
    explicit Resources(std::string dataDir);

    const std::string& DataDir() const { return dataDir_; }

    // The file behind a resource name: name + ".json", then name + ".txt", then the name as
    // given. Empty when the name is refused or no such file exists.
    std::optional<std::string> PathOf(const std::string& name) const;
    // The whole file as text (a leading UTF-8 byte-order mark dropped); empty as for PathOf.
    std::optional<std::string> LoadText(const std::string& name) const;
    // Names (relative to the data folder, usable with LoadText) of the regular files directly in
    // `subfolder` ending in `extension` (".json" or "json"), sorted. Empty for a refused or
    // missing folder.
    std::vector<std::string> ListFiles(const std::string& subfolder, const std::string& extension) const;

    // A name stays inside the data folder: relative, '/'-separated, no "..", no empty part, no
    // backslash or NUL.
    static bool IsSafeName(const std::string& name);

private:
    std::string dataDir_;
};

// The data folder: `explicitDir` (--data-dir) when given; else <exeDir>/../share/quorbel/data
// (an installed game), else <exeDir>/data (an unpacked one), else the source tree's data folder.
std::string ResolveDataDir(const std::string& explicitDir, const std::string& exeDir);

// The folder of the running executable (empty when it cannot be found).
std::string ExecutableDir();

}  // namespace platform
