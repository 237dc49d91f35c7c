// The include rules of the source tree: the game's folders reach the engine only through its
// portable units (never the renderer, SDL, GL or Bullet), and the engine's folders depend only
// downwards: core on nothing, the subsystems on core, the renderer on any of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
  std::string file;  // relative to src/
  int line;
  std::string target;
};

std::vector<Include> IncludesUnder(const std::string& folder) {
  std::vector<Include> out;
  const fs::path root = fs::path(QUORBEL_SOURCE_DIR) / "src";
  static const std::regex kInclude(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
    if (!entry.is_regular_file()) continue;
    const auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      std::smatch m;
      if (std::regex_search(text, m, kInclude))
        out.push_back({fs::relative(entry.path(), root).string(), line, m[1].str()});
    }
  }
  return out;
}

std::string Where(const Include& inc) {
  return inc.file + ":" + std::to_string(inc.line) + " includes " + inc.target;
}

TEST(IncludeLayers, GameFoldersNeverReachTheRendererOrAWindowedLibrary) {
  static const std::regex kForbidden(
      R"(^(platform/render/|SDL|GL/|GLES|EGL/|KHR/|btBullet|Bullet|LinearMath/|bullet/))");
  for (const char* folder : {"game", "board", "bar", "arcade", "progress", "ui"}) {
    for (const auto& inc : IncludesUnder(folder))
      EXPECT_FALSE(std::regex_search(inc.target, kForbidden)) << Where(inc);
  }
}

TEST(IncludeLayers, EngineFoldersDependOnlyDownwards) {
  // Which of the engine's folders each may include, besides itself.
  const std::map<std::string, std::set<std::string>> allowed = {
      {"core", {}},
      {"store", {"core"}},
      {"physics", {"core"}},
      {"audio", {"core"}},
      {"input", {"core"}},
      {"widgets", {"core"}},
      {"render", {"core", "store", "physics", "audio", "input", "widgets"}},
  };
  static const std::regex kProjectHeader(R"(^([a-z]+)/(([a-z]+)/)?)");
  for (const auto& [folder, may] : allowed) {
    for (const auto& inc : IncludesUnder("platform/" + folder)) {
      std::smatch m;
      if (!std::regex_search(inc.target, m, kProjectHeader)) continue;
      if (!fs::exists(fs::path(QUORBEL_SOURCE_DIR) / "src" / inc.target)) continue;  // a library's
      ASSERT_EQ(m[1].str(), "platform") << Where(inc) << ": the engine knows nothing of the game";
      const std::string to = m[3].str();
      EXPECT_TRUE(to == folder || may.count(to)) << Where(inc);
    }
  }
}

TEST(IncludeLayers, EveryEngineFolderIsKnownToTheRules) {
  // A new folder under platform/ must be given its place in the rules above.
  const std::set<std::string> known = {"core", "store", "physics", "audio", "input", "widgets", "render"};
  for (const auto& entry : fs::directory_iterator(fs::path(QUORBEL_SOURCE_DIR) / "src/platform")) {
    EXPECT_TRUE(entry.is_directory()) << entry.path() << " lies loose in platform/";
    if (entry.is_directory()) EXPECT_TRUE(known.count(entry.path().filename().string())) << entry.path();
  }
}

}  // namespace
