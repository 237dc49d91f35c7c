// Tests of resource lookup by name under the data folder, the names it refuses, the folder
// listing, how the data folder is found, and the fonts found under it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/core/font_files.h"
#include "platform/core/resources.h"

namespace fs = std::filesystem;
using platform::Resources;

namespace {

// Builds a throwaway tree for each test: root_/data holds the resources and root_/secret.txt lies
// just outside it. gtest makes a new fixture object per test, so folders that one test adds are
// not seen by the next.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "quorbel-res-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer, and tmpl names the real folder only after the call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        data_ = root_ / "data";
        Write(data_ / "TileGroups.json", "{\"groups\":[]}");
        Write(data_ / "My" / "lang.txt", "\xEF\xBB\xBFstart=开始=Start\n");
        Write(data_ / "both.json", "json");
        Write(data_ / "both.txt", "txt");
        Write(data_ / "ui" / "menu.json", "{}");
        Write(data_ / "ui" / "game.json", "{}");
        Write(data_ / "ui" / "notes.txt", "");
        // A folder whose name ends in .json, so lookup and listing both have to check the kind of
        // entry and not just its extension.
        fs::create_directories(data_ / "ui" / "sub.json");
        Write(root_ / "secret.txt", "outside");
    }
    void TearDown() override { fs::remove_all(root_); }
    static void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before a test reads them.
        std::ofstream(p, std::ios::binary) << text;
    }
    fs::path root_, data_;
};

TEST_F(ResourcesTest, LoadsByNameTryingJsonThenTxtThenExact) {
    Resources res(data_.string());
    EXPECT_EQ(res.LoadText("TileGroups"), "{\"groups\":[]}");
    EXPECT_EQ(res.LoadText("My/lang"), "start=开始=Start\n");  // byte-order mark dropped
    EXPECT_EQ(res.LoadText("both"), "json");
    EXPECT_EQ(res.LoadText("both.txt"), "txt");
    EXPECT_EQ(res.PathOf("ui/menu"), (data_ / "ui" / "menu.json").string());
    EXPECT_EQ(res.LoadText("MatchTypes"), std::nullopt);
    EXPECT_EQ(res.LoadText("ui/sub"), std::nullopt);  // a folder is not a resource
}

TEST_F(ResourcesTest, NamesReachingOutsideTheDataFolderAreRefused) {
    Resources res(data_.string());
    // "../secret" with .txt added would be root_/secret.txt, which exists, so an empty result
    // there cannot come from a missing file. The last entry passes its length, 9, to keep the null
    // character and the x after it.
    for (const std::string& bad : std::vector<std::string>{"../secret", "../secret.txt", "My/../../secret", "/etc/passwd",
                                   "My\\lang", "", "My//lang", "..", std::string("My/lang\0x", 9)}) {
        EXPECT_FALSE(Resources::IsSafeName(bad)) << bad;
        EXPECT_EQ(res.LoadText(bad), std::nullopt) << bad;
    }
    EXPECT_TRUE(Resources::IsSafeName("My/lang"));
    // Two dots are refused as a whole path segment, not inside a longer name.
    EXPECT_TRUE(Resources::IsSafeName("a..b"));
    EXPECT_TRUE(res.ListFiles("..", ".txt").empty());
}

TEST_F(ResourcesTest, ListFilesGivesSortedLoadableNames) {
    Resources res(data_.string());
    std::vector<std::string> want = {"ui/game.json", "ui/menu.json"};
    EXPECT_EQ(res.ListFiles("ui", ".json"), want);
    EXPECT_EQ(res.ListFiles("ui", "json"), want);
    EXPECT_EQ(res.LoadText(want[1]), "{}");
    EXPECT_TRUE(res.ListFiles("missing", ".json").empty());
}

TEST_F(ResourcesTest, DataFolderIsFoundNextToTheExecutable) {
    const fs::path bin = root_ / "bin";
    fs::create_directories(bin);
    EXPECT_EQ(platform::ResolveDataDir("/given/data", bin.string()), "/given/data");
    // Nothing beside the executable: the source tree's folder.
    EXPECT_EQ(platform::ResolveDataDir("", bin.string()), QUORBEL_SOURCE_DATA_DIR);
    fs::create_directories(bin / "data");
    EXPECT_EQ(fs::path(platform::ResolveDataDir("", bin.string())), bin / "data");
    const fs::path installed = root_ / "share" / "quorbel" / "data";
    fs::create_directories(installed);
    // bin/data still exists here, so the installed folder has to win over it.
    EXPECT_EQ(fs::path(platform::ResolveDataDir("", bin.string())), installed);
    EXPECT_FALSE(platform::ExecutableDir().empty());
}

TEST_F(ResourcesTest, FontsComeFromTheDataFolderElseFromTheSystem) {
    // A root that packages no font (the desktop's data folder): every one is the system's, and
    // is installed there. The default root is the game's data folder, which packages none.
    const platform::FontFiles system = platform::FindFonts(data_.string());
    for (const std::string& path : {system.ui, system.tileFaces, system.icons}) {
        EXPECT_TRUE(fs::path(path).is_absolute()) << path;
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
        EXPECT_EQ(path.find(data_.string()), std::string::npos) << path;
    }
    const platform::FontFiles fallback = platform::FindFonts("");
    EXPECT_EQ(fallback.ui, system.ui);
    EXPECT_EQ(fallback.icons, system.icons);

    // A packaged font (the phone's) wins, each on its own; a folder of the font's name does not.
    Write(data_ / "fonts" / "wqy-microhei.ttc", "ui");
    Write(data_ / "fonts" / "materialdesignicons-webfont.ttf", "icons");
    fs::create_directories(data_ / "fonts" / "Symbola_hint.ttf");
    const platform::FontFiles packaged = platform::FindFonts(data_.string());
    EXPECT_EQ(packaged.ui, (data_ / "fonts" / "wqy-microhei.ttc").string());
    EXPECT_EQ(packaged.icons, (data_ / "fonts" / "materialdesignicons-webfont.ttf").string());
    EXPECT_EQ(packaged.tileFaces, system.tileFaces);
}

}  // namespace
