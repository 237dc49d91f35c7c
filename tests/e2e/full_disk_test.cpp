// A paying action on a full disk: the commit fails and is rolled back, every cache drops what
// the action changed (nothing unsaved is written back by a later commit), the player is told
// once, and once there is room again the same action pays exactly once. The save lives on a
// small tmpfs when the test may mount one, else SQLite's writes are refused with SQLITE_FULL by
// a VFS shim, as a full disk refuses them.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <functional>
#include <vector>

#include "program_command.h"
#include "progress/daily_mgr.h"
#include "progress/data_mgr.h"
#include "progress/mission_mgr.h"
#include "scene/main_scene.h"
#include "ui/canvas_mgr.h"
#include "ui/message_mgr.h"

namespace fs = std::filesystem;

namespace {

// The default VFS with every write refused while `full` is set.
struct FullShim {
    static inline bool full = false;
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods methods{};

    struct File {
        sqlite3_file base;  // first: SQLite sees this
        sqlite3_file* inner;
    };
    static sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

    static void Install() {
        if (real) return;
        real = sqlite3_vfs_find(nullptr);
        vfs = *real;
        vfs.zName = "quorbel-full-shim";
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        vfs.pNext = nullptr;
        vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
            File* file = reinterpret_cast<File*>(f);
            file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
            const int rc = real->xOpen(real, name, file->inner, flags, out);
            file->base.pMethods = rc == SQLITE_OK ? &methods : nullptr;
            return rc;
        };
        methods.iVersion = 2;  // no memory mapping: every write goes through xWrite
        methods.xClose = [](sqlite3_file* f) { return Inner(f)->pMethods->xClose(Inner(f)); };
        methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Inner(f)->pMethods->xRead(Inner(f), b, n, o); };
        methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            return full ? SQLITE_FULL : Inner(f)->pMethods->xWrite(Inner(f), b, n, o);
        };
        methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return Inner(f)->pMethods->xTruncate(Inner(f), n); };
        methods.xSync = [](sqlite3_file* f, int flags) { return full ? SQLITE_FULL : Inner(f)->pMethods->xSync(Inner(f), flags); };
        methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return Inner(f)->pMethods->xFileSize(Inner(f), n); };
        methods.xLock = [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xLock(Inner(f), l); };
        methods.xUnlock = [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xUnlock(Inner(f), l); };
        methods.xCheckReservedLock = [](sqlite3_file* f, int* r) { return Inner(f)->pMethods->xCheckReservedLock(Inner(f), r); };
        methods.xFileControl = [](sqlite3_file* f, int op, void* a) { return Inner(f)->pMethods->xFileControl(Inner(f), op, a); };
        methods.xSectorSize = [](sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); };
        methods.xDeviceCharacteristics = [](sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); };
        methods.xShmMap = [](sqlite3_file* f, int i, int n, int w, void volatile** p) {
            return Inner(f)->pMethods->xShmMap(Inner(f), i, n, w, p);
        };
        methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return Inner(f)->pMethods->xShmLock(Inner(f), o, n, fl); };
        methods.xShmBarrier = [](sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); };
        methods.xShmUnmap = [](sqlite3_file* f, int d) { return Inner(f)->pMethods->xShmUnmap(Inner(f), d); };
        sqlite3_vfs_register(&vfs, 1);
    }
};

// A save folder on a filesystem that can be filled: a 2 MB tmpfs, or the shim.
class FullDisk {
public:
    FullDisk() {
        std::string tmpl = (fs::temp_directory_path() / "quorbel-fulldisk-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return;
        root_ = tmpl;
        mounted_ = ::mount("tmpfs", root_.c_str(), "tmpfs", 0, "size=2m") == 0;
        if (!mounted_) FullShim::Install();
    }
    ~FullDisk() {
        FullShim::full = false;
        if (mounted_) ::umount(root_.c_str());
        fs::remove_all(root_);
    }
    std::string Save() const { return root_ + "/save"; }
    bool Mounted() const { return mounted_; }
    // No room left for another byte.
    void Fill() {
        if (!mounted_) {
            FullShim::full = true;
            return;
        }
        std::FILE* f = std::fopen((root_ + "/filler").c_str(), "ab");
        ASSERT_NE(f, nullptr);
        std::setvbuf(f, nullptr, _IONBF, 0);
        static const std::vector<char> block(4096, 0);
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
        }
        while (std::fwrite(block.data(), 1, 1, f) == 1) {
        }
        EXPECT_EQ(errno, ENOSPC);
        std::fclose(f);
    }
    void Free() {
        FullShim::full = false;
        fs::remove(root_ + "/filler");
    }

private:
    std::string root_;
    bool mounted_ = false;
};

struct Action {
    const char* name;
    std::function<void(MainScene&)> act;
    std::function<int(const platform::Prefs&)> measure;  // grows by `perPay` each time it pays
    int perPay;
    std::function<bool()> offered;  // whether the action can be taken (again)
};

int Prop(const platform::Prefs& p, int n) { return p.GetInt("Prop" + std::to_string(n) + "_Count", 1); }

TEST(FullDisk, AFailedCommitDropsWhatItChangedTellsThePlayerOnceAndTheNextActionPaysOnce) {
    const std::vector<Action> actions = {
        // Day 1 pays two of prop 1.
        {"sign-in", [](MainScene& s) { s.dailyMgr->GetDailyReward(false); },
         [](const platform::Prefs& p) { return Prop(p, 1); }, 2, [] { return DailyMgr::DailyReward(); }},
        // Two each of props 1 and 2.
        {"install reward", [](MainScene&) { CanvasMgr::Instance->Button_Click("GetInstallReward"); },
         [](const platform::Prefs& p) { return Prop(p, 2); }, 2, [] { return !DataMgr::InstalledReward(); }},
        // The first daily mission is met at the start and pays one prop of a drawn kind.
        {"mission claim", [](MainScene& s) { s.missionMgr->daily_Items[0].Clicked(); },
         [](const platform::Prefs& p) { return Prop(p, 1) + Prop(p, 2) + Prop(p, 3) + Prop(p, 4); }, 1,
         [] { return MissionMgr::Instance->receive_Infos.daily_Data[0] == 0; }},
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(a.name);
        FullDisk disk;
        int base = 0;
        {
            auto opened = platform::OpenSqlitePrefs(disk.Save());
            ASSERT_TRUE(opened.prefs) << opened.error;
            platform::Prefs* store = opened.prefs.get();
            LaunchOptions o;
            o.headless = o.automate = true;
            MainScene scene(o, std::move(opened.prefs));
            ASSERT_EQ(scene.startError, "");
            scene.app.RunFor(3.0);  // past the loading screen
            ASSERT_TRUE(a.offered());
            const auto before = store->All();
            base = a.measure(*store);
            ASSERT_EQ(store->Flush(), "");  // the journal is empty: the next commit needs room
            MessageMgr::Instance->DrainShown();

            disk.Fill();
            a.act(scene);
            scene.app.RunFor(0.5);
            EXPECT_EQ(store->All(), before) << "the cache holds what the store holds";
            EXPECT_TRUE(a.offered()) << "the action was not booked, so it is offered again";
            const std::vector<std::string> shown = MessageMgr::Instance->DrainShown();
            ASSERT_EQ(shown.size(), 1u) << "told once";
            EXPECT_EQ(shown[0].rfind("进度未能保存：", 0), 0u) << shown[0];
            EXPECT_NE(shown[0].find("full"), std::string::npos) << shown[0];

            // A later commit of every count writes what the store holds, nothing unsaved.
            disk.Free();
            {
                DataMgr::Transaction later;
                for (int n = 1; n <= 4; ++n) DataMgr::Prop_Count(n, DataMgr::Prop_Count(n));
            }
            EXPECT_EQ(a.measure(*store), base);

            // And the action itself, tried again, pays once.
            a.act(scene);
            scene.app.RunFor(0.5);
            EXPECT_FALSE(a.offered());
            EXPECT_TRUE(MessageMgr::Instance->DrainShown().empty());
        }
        auto reopened = platform::OpenSqlitePrefs(disk.Save());
        ASSERT_TRUE(reopened.prefs) << reopened.error;
        EXPECT_EQ(reopened.notice, "");
        EXPECT_EQ(a.measure(*reopened.prefs), base + a.perPay);
    }
}

// A lone write (a setting) that fails leaves the stored value as it was, and says so.
TEST(FullDisk, ALoneFailedWriteKeepsTheOldValue) {
    FullDisk disk;
    auto opened = platform::OpenSqlitePrefs(disk.Save());
    ASSERT_TRUE(opened.prefs) << opened.error;
    platform::Prefs& store = *opened.prefs;
    std::vector<std::string> told;
    store.OnWriteFailed([&](const std::string& why) { told.push_back(why); });
    store.SetInt("Music", 1);
    ASSERT_EQ(store.Flush(), "");
    disk.Fill();
    store.SetInt("Music", 0);
    store.SetString("lang", "en");
    EXPECT_EQ(store.GetInt("Music", -1), 1);
    EXPECT_FALSE(store.HasKey("lang"));
    EXPECT_EQ(told.size(), 2u);
    store.BeginBatch();
    store.SetInt("Music", 0);
    EXPECT_EQ(store.GetInt("Music", -1), 0) << "inside a batch, reads see its writes";
    store.DeleteAll();
    store.EndBatch();
    EXPECT_EQ(store.GetInt("Music", -1), 1) << "the whole batch is rolled back";
    EXPECT_EQ(told.size(), 3u) << "once for the batch";
    disk.Free();
    store.SetInt("Music", 0);
    EXPECT_EQ(store.GetInt("Music", -1), 0);
    EXPECT_EQ(told.size(), 3u);
}

}  // namespace

namespace {
// Runs the game binary headless on `save` with stdin `input`, under `limit` (a shell line run
// first, e.g. a ulimit); returns the wait status, fills stdout and stderr.
int RunGame(const std::string& save, const std::string& input, const std::string& limit, std::string& out,
            std::string& err) {
    const fs::path dir = fs::path(save).parent_path();
    std::ofstream(dir / "in.txt") << input;
    const std::string game = GameCommand() + " --headless --automate --save-dir " + ShellQuote(save) + " < " +
                             ShellQuote((dir / "in.txt").string()) + " > " + ShellQuote((dir / "out.txt").string()) +
                             " 2> " + ShellQuote((dir / "err.txt").string());
    const std::string cmd = "bash -c " + ShellQuote(limit + "; exec " + game);
    const int status = std::system(cmd.c_str());
    std::ifstream o(dir / "out.txt"), e(dir / "err.txt");
    out.assign(std::istreambuf_iterator<char>(o), {});
    err.assign(std::istreambuf_iterator<char>(e), {});
    return status;
}
}  // namespace

// A file size limit below the save's size (ulimit -f): the game is not killed by SIGXFSZ; it
// answers every line, its writes fail as on a full disk, and the save stays sound.
TEST(FullDisk, AFileSizeLimitBelowTheSaveFailsWritesNotTheGame) {
    std::string tmpl = (fs::temp_directory_path() / "quorbel-fsize-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string save = tmpl + "/save";
    std::string out, err;
    const std::string lines = "{\"cmd\":\"step\",\"seconds\":3}\n{\"cmd\":\"state\"}\n{\"cmd\":\"quit\"}\n";
    int status = RunGame(save, lines, "true", out, err);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
    const auto size = fs::file_size(save + "/prefs.sqlite3");
    ASSERT_GT(size, 2048u);

    // The next day: the day's missions and sign-in state are written at the start.
    const std::string nextDay = "{\"cmd\":\"clock\",\"advance\":86400}\n" + lines;
    status = RunGame(save, nextDay, "ulimit -f 2", out, err);  // 2 KiB
    EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << err;
    int answers = 0;
    for (size_t at = 0; at < out.size(); at = out.find('\n', at) + 1, ++answers)
        if (out.find('\n', at) == std::string::npos) break;
    EXPECT_EQ(answers, 4) << out;
    EXPECT_NE(out.find("\"ok\":true"), std::string::npos) << out;

    auto reopened = platform::OpenSqlitePrefs(save);
    ASSERT_TRUE(reopened.prefs) << reopened.error;
    EXPECT_EQ(reopened.notice, "");
    fs::remove_all(tmpl);
}
