// Tests of the durable SQLite preference store: values across reopen, writes that survive a
// killed process, damaged files kept aside, the save lock and the schema version.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/store/prefs.h"

namespace fs = std::filesystem;
using platform::OpenSqlitePrefs;
using platform::Prefs;

namespace {

// Gives each test its own empty temporary folder in dir_. The tests that loop over damage cases
// call TearDown and SetUp themselves, so dir_ can change within one test and File() must be asked
// again after that.
class SqlitePrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "quorbel-prefs-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer; dir_
        // takes the name only once the folder exists.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // For opens that should go smoothly: any notice fails the test, so a store that had to set
    // something aside is opened with OpenSqlitePrefs directly. The caller owns the result, and the
    // save stays locked until it is destroyed.
    std::unique_ptr<Prefs> Open() {
        auto r = OpenSqlitePrefs(dir_);
        EXPECT_TRUE(r.prefs) << r.error;
        EXPECT_EQ(r.notice, "");
        return std::move(r.prefs);
    }
    fs::path File() const { return fs::path(dir_) / "prefs.sqlite3"; }
    // Returns bare file names, not paths. Sorting puts a name before any longer name that begins
    // with it, so a kept main file comes ahead of its "-wal" companion.
    std::vector<std::string> DamagedFiles() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().find(".damaged-") != std::string::npos)
                out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Runs `fn` in a child process and returns its exit code.
    template <class Fn>
    static int InChild(Fn fn) {
        pid_t pid = fork();
        // _exit ends the child without running exit handlers or destroying the objects copied from
        // the parent, such as a store the parent still has open. Objects local to fn are destroyed
        // normally when it returns.
        if (pid == 0) _exit(fn());
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal has no exit code and gives -1, which matches none of the codes
        // the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string dir_;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Goes to SQLite directly, past the store, so callers close their store first. sqlite3_open
// creates a missing file, so a case that removes the save beforehand gets a database holding only
// what sql makes.
void RawSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

TEST_F(SqlitePrefsTest, ValuesSurviveReopenAndKindsStayApart) {
    // A quote followed by SQL text: the key comes back intact only if it is treated as data and
    // not as part of a statement.
    const std::string oddKey = "x'); DROP TABLE prefs; --\"";
    // The length 7 covers a ; b ' " c and the newline. A zero byte and a multi-byte character
    // follow, so code that stops at the first zero would lose the tail.
    const std::string oddValue = std::string("a;b'\"c\n", 7) + std::string(1, '\0') + "尾";
    {
        auto p = Open();
        p->SetInt("TotalStars", 42);
        p->SetInt("Neg", INT32_MIN);
        p->SetString("lang", "en");
        p->SetString("Empty", "");
        p->SetString("Five", "5");
        p->SetInt(oddKey, 7);
        p->SetString("Odd", oddValue);
        p->SetInt("Gone", 1);
        p->DeleteKey("Gone");
        p->SetString("Flip", "text first");
        p->SetInt("Flip", 3);  // the later kind wins
        EXPECT_EQ(p->GetInt("TotalStars", 0), 42);
    }
    // The block above has closed the first store, so these values come from the file. Without that
    // block this open would be refused, since one process may not open the save twice.
    auto p = Open();
    EXPECT_EQ(p->GetInt("TotalStars", 0), 42);
    EXPECT_EQ(p->GetInt("Neg", 0), INT32_MIN);
    EXPECT_EQ(p->GetString("lang", "zh"), "en");
    EXPECT_TRUE(p->HasKey("Empty"));
    // An empty text is a stored value, so the default must not replace it.
    EXPECT_EQ(p->GetString("Empty", "def"), "");
    // The text "5" is not the integer 5, and an integer is not a text.
    EXPECT_EQ(p->GetInt("Five", -1), -1);
    EXPECT_EQ(p->GetString("Five", ""), "5");
    EXPECT_EQ(p->GetString("TotalStars", "def"), "def");
    EXPECT_EQ(p->GetInt(oddKey, 0), 7);
    EXPECT_EQ(p->GetString("Odd", ""), oddValue);
    EXPECT_FALSE(p->HasKey("Gone"));
    EXPECT_EQ(p->GetInt("Gone", 9), 9);
    EXPECT_EQ(p->GetInt("Flip", 0), 3);
    EXPECT_EQ(p->GetString("Flip", "none"), "none");
    auto all = p->All();
    // Eight keys: TotalStars, Neg, lang, Empty, Five, the odd key, Odd and Flip. Gone was deleted,
    // and Flip counts once although it was set as both kinds.
    EXPECT_EQ(all.size(), 8u);
    EXPECT_EQ(all.at("Five"), Prefs::Value(std::string("5")));
    EXPECT_EQ(all.at("TotalStars"), Prefs::Value(int32_t{42}));

    p->DeleteAll();
    EXPECT_TRUE(p->All().empty());
    p.reset();
    EXPECT_TRUE(Open()->All().empty());
}

// A child writes keys and reports each one after its setter returns; the parent kills it with
// SIGKILL as soon as it has heard a few, possibly in the middle of the next write. Every
// reported key must be there afterwards, and the file must still open cleanly.
TEST_F(SqlitePrefsTest, WritesSurviveKillRightAfterSetterReturns) {
    // All runs share one folder, so each child after the first also has to open a save whose last
    // user was killed.
    constexpr int kRuns = 25;
    std::vector<int> heard(kRuns, 0);
    for (int run = 0; run < kRuns; ++run) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            auto r = OpenSqlitePrefs(dir_);
            if (!r.prefs) _exit(2);
            for (int i = 0;; ++i) {
                std::string key = "Run" + std::to_string(run) + "_" + std::to_string(i);
                // Odd indexes store texts and even ones integers, so both setters are exercised;
                // the check after the runs rebuilds the same keys and values from run and i.
                if (i % 2) r.prefs->SetString(key, "value " + std::to_string(i));
                else r.prefs->SetInt(key, run * 1000 + i);
                char ack = 1;
                if (write(fds[1], &ack, 1) != 1) _exit(3);
            }
        }
        // The parent must drop its own write end, or the read below would wait forever instead of
        // seeing end of file when the child dies early.
        close(fds[1]);
        // Waits for 1 to 4 acknowledgements depending on the run, so the kill falls after
        // different numbers of writes.
        const int want = 1 + run % 4;
        char ack;
        while (heard[run] < want && read(fds[0], &ack, 1) == 1) ++heard[run];
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);
        ASSERT_EQ(heard[run], want) << "child of run " << run << " died early";
        // Confirms that the signal ended the child, not one of its own _exit calls.
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    auto p = Open();
    for (int run = 0; run < kRuns; ++run) {
        // Only acknowledged keys are checked. The child may have written more before the signal
        // arrived, and those may be present or absent.
        for (int i = 0; i < heard[run]; ++i) {
            std::string key = "Run" + std::to_string(run) + "_" + std::to_string(i);
            if (i % 2) EXPECT_EQ(p->GetString(key, "lost"), "value " + std::to_string(i)) << key;
            else EXPECT_EQ(p->GetInt(key, -1), run * 1000 + i) << key;
        }
    }
    EXPECT_TRUE(DamagedFiles().empty());
}

// Rewrites the whole file with one byte changed and its length kept; at must lie inside the file.
void SetByte(const fs::path& f, size_t at, char value) {
    std::string bytes = ReadAll(f);
    ASSERT_GT(bytes.size(), at);
    bytes[at] = value;
    std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(SqlitePrefsTest, DamagedFileIsKeptAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const std::vector<Case> cases = {
        {"garbage bytes with a stale WAL",
         [](const fs::path& f) {
             std::ofstream(f, std::ios::binary) << std::string(5000, '\x5a') << "not a database";
             std::ofstream(f.string() + "-wal", std::ios::binary) << "stale journal";
         }},
        {"pages overwritten after a valid header, recent writes in the WAL",
         [](const fs::path& f) {
             // A process that dies without closing leaves its last writes in the WAL only.
             pid_t pid = fork();
             if (pid == 0) {
                 auto r = OpenSqlitePrefs(f.parent_path().string());
                 for (int i = 0; r.prefs && i < 50; ++i) r.prefs->SetInt("Late" + std::to_string(i), i);
                 // Leaving through _exit skips the destructor of r. A clean close would let SQLite
                 // copy the WAL into the main file and delete it, and the check below needs it to
                 // be there.
                 _exit(0);
             }
             waitpid(pid, nullptr, 0);
             ASSERT_GT(fs::file_size(f.string() + "-wal"), 0u);
             std::string bytes = ReadAll(f);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // The first 4096 bytes, header included, and the last 100 stay as they were, so the
             // header alone does not give the damage away. The filler is the low byte of i * 131:
             // 0 at 4096, 0x83 at 4097.
             for (size_t i = 4096; i < bytes.size() - 100; ++i) bytes[i] = static_cast<char>(i * 131);
             std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
         }},
        {"a prefs table of another shape",
         [](const fs::path& f) {
             fs::remove(f);
             RawSql(f, "CREATE TABLE prefs (key TEXT, value BLOB); PRAGMA user_version=1;");
         }},
        {"some other program's database",
         [](const fs::path& f) {
             fs::remove(f);
             RawSql(f, "CREATE TABLE contacts (name TEXT);");
         }},
        // SQLite would open these read-only ("attempt to write a readonly database") or not at all.
        {"an unknown write format in header byte 18", [](const fs::path& f) { SetByte(f, 18, 3); }},
        {"a write format of 0 in header byte 18", [](const fs::path& f) { SetByte(f, 18, 0); }},
        {"an unknown read format in header byte 19", [](const fs::path& f) { SetByte(f, 19, 0xff); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so files set aside by an earlier case are not counted in
        // this one.
        TearDown();
        SetUp();
        {
            auto p = Open();
            // 200 values of 200 bytes make at least 40000 bytes, well above the 3 * 4096 = 12288
            // that the page-overwriting case requires.
            for (int i = 0; i < 200; ++i) p->SetString("Key" + std::to_string(i), std::string(200, 'r'));
        }
        c.damage(File());
        // Taken after the damage and before the next open, because the files set aside must match
        // the damaged bytes exactly.
        std::map<std::string, std::string> found;  // suffix -> bytes, of every file of the save
        for (const char* suffix : {"", "-wal"})
            if (fs::exists(File().string() + suffix)) found[suffix] = ReadAll(File().string() + suffix);

        auto r = OpenSqlitePrefs(dir_);
        ASSERT_TRUE(r.prefs) << r.error;
        EXPECT_TRUE(r.prefs->All().empty());
        auto kept = DamagedFiles();
        ASSERT_FALSE(kept.empty());
        // The first name in sorted order is the main file; its companions carry the same name plus
        // a suffix.
        const std::string keptMain = kept.front();
        EXPECT_NE(r.notice.find(keptMain), std::string::npos) << r.notice;
        EXPECT_EQ(r.notice.find('\n'), std::string::npos);
        for (const auto& [suffix, bytes] : found)
            EXPECT_TRUE(ReadAll(fs::path(dir_) / (keptMain + suffix)) == bytes) << "kept file" << suffix << " changed";
        // rfind with position 0 tests for a prefix: every file set aside must belong to this one
        // save.
        for (const auto& k : kept) EXPECT_EQ(k.rfind(keptMain, 0), 0u) << "companion " << k;

        r.prefs->SetInt("Level", 3);
        r.prefs.reset();
        auto again = Open();
        EXPECT_EQ(again->GetInt("Level", 0), 3);
        // The replacement store must be sound itself: reopening it gives no notice and sets
        // nothing further aside.
        EXPECT_EQ(DamagedFiles(), kept);
    }
}

TEST_F(SqlitePrefsTest, SecondProcessIsRefusedWhileTheFirstHoldsTheSave) {
    auto first = Open();
    first->SetInt("Level", 5);
    // The exit code tells the outcomes apart: 10 opened with the right value, 11 opened with a
    // wrong one, 20 refused because the save is in use, 21 failed for another reason.
    auto tryOpen = [this] {
        auto r = OpenSqlitePrefs(dir_);
        if (r.prefs) return r.prefs->GetInt("Level", 0) == 5 ? 10 : 11;
        return r.error.find("already using the save") != std::string::npos ? 20 : 21;
    };
    EXPECT_EQ(InChild(tryOpen), 20);
    // The same process opening it twice is refused as well.
    EXPECT_FALSE(OpenSqlitePrefs(dir_).prefs);
    // Destroying the store releases the save, so the same attempt now gets in and reads 5.
    first.reset();
    EXPECT_EQ(InChild(tryOpen), 10);
}

TEST_F(SqlitePrefsTest, NewerSchemaIsRefusedAndLeftUntouched) {
    // The temporary store is closed at the end of this statement, which leaves the file free for
    // RawSql.
    Open()->SetInt("Level", 4);
    RawSql(File(), "PRAGMA user_version=" + std::to_string(platform::kPrefsSchemaVersion + 1));
    auto r = OpenSqlitePrefs(dir_);
    EXPECT_FALSE(r.prefs);
    EXPECT_NE(r.error.find("newer version"), std::string::npos) << r.error;
    EXPECT_TRUE(DamagedFiles().empty());
    // Putting the version number back shows that the refused open left the data alone: Level still
    // reads 4.
    RawSql(File(), "PRAGMA user_version=" + std::to_string(platform::kPrefsSchemaVersion));
    EXPECT_EQ(Open()->GetInt("Level", 0), 4);
}

TEST_F(SqlitePrefsTest, UnusableFolderIsAnError) {
    std::ofstream(fs::path(dir_) / "plain-file") << "x";
    // Three unusable folders: an empty path, a regular file, and a path that runs through a
    // regular file.
    for (const std::string& bad : {std::string(), dir_ + "/plain-file", dir_ + "/plain-file/sub"}) {
        auto r = OpenSqlitePrefs(bad);
        EXPECT_FALSE(r.prefs) << bad;
        EXPECT_FALSE(r.error.empty()) << bad;
    }
    // A missing folder is created.
    auto r = OpenSqlitePrefs(dir_ + "/new/nested");
    EXPECT_TRUE(r.prefs) << r.error;
}

// Whatever sits at the save's paths that is not a sound store is moved aside, never followed,
// and the game starts fresh; only a lock held by a running copy refuses the start.
TEST_F(SqlitePrefsTest, AnythingUnsoundAtTheSavePathsIsMovedAsideAndTheStoreStartsFresh) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> plant;
        bool progressKept;  // the damage is beside the store, which keeps its keys
    };
    // Lies beside the test folder so that TearDown does not delete it. The name is fixed once,
    // before the loop replaces dir_, and the lambda that captures it by reference uses it within
    // this function.
    const fs::path outside = fs::path(dir_).parent_path() / (fs::path(dir_).filename().string() + "-outside");
    const std::vector<Case> cases = {
        {"a folder named like the save",
         [](const fs::path& d) {
             fs::remove(d / "prefs.sqlite3");
             fs::create_directory(d / "prefs.sqlite3");
             std::ofstream(d / "prefs.sqlite3" / "inside") << "kept";
         },
         false},
        {"a damaged header field",
         [](const fs::path& d) {
             std::string bytes = ReadAll(d / "prefs.sqlite3");
             bytes[47] = '\x7f';
             std::ofstream(d / "prefs.sqlite3", std::ios::binary | std::ios::trunc) << bytes;
         },
         false},
        {"a link to /dev/null",
         [](const fs::path& d) {
             fs::remove(d / "prefs.sqlite3");
             fs::create_symlink("/dev/null", d / "prefs.sqlite3");
         },
         false},
        {"a link to another file, which must not be touched",
         [&outside](const fs::path& d) {
             std::ofstream(outside) << "someone else's file";
             fs::remove(d / "prefs.sqlite3");
             fs::create_symlink(outside, d / "prefs.sqlite3");
         },
         false},
        {"a folder named like the WAL",
         [](const fs::path& d) { fs::create_directory(d / "prefs.sqlite3-wal"); },
         false},
        {"a folder named like the lock",
         [](const fs::path& d) {
             fs::remove(d / "prefs.lock");
             fs::create_directory(d / "prefs.lock");
         },
         true},
        {"a dangling link named like the lock",
         [](const fs::path& d) {
             fs::remove(d / "prefs.lock");
             fs::create_symlink(d / "nowhere" / "lock", d / "prefs.lock");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Open()->SetInt("Level", 7);
        c.plant(dir_);
        // The first launch meets the planted damage and saves Level again; the second must find
        // that 7 and have nothing to report.
        for (int launch = 0; launch < 2; ++launch) {
            auto r = OpenSqlitePrefs(dir_);
            ASSERT_TRUE(r.prefs) << r.error;
            EXPECT_EQ(r.prefs->GetInt("Level", 0), c.progressKept || launch > 0 ? 7 : 0);
            if (launch == 0) {
                // The notice is tied to lost progress. An unsound lock is moved aside without one,
                // yet it still shows up among the damaged files checked next.
                EXPECT_EQ(!r.notice.empty(), !c.progressKept) << r.notice;
                EXPECT_FALSE(DamagedFiles().empty());
                r.prefs->SetInt("Level", 7);
            } else {
                EXPECT_EQ(r.notice, "");
            }
        }
        EXPECT_FALSE(fs::is_symlink(File()));
        // One case creates this file, and it stays in place for the later ones, so its content is
        // checked again after each of them.
        if (fs::exists(outside)) EXPECT_EQ(ReadAll(outside), "someone else's file");
    }
    fs::remove(outside);
}

// The database file itself stays locked: deleting the lock file beside it lets no second copy in.
TEST_F(SqlitePrefsTest, ASecondCopyIsRefusedEvenWhenTheLockFileIsDeleted) {
    auto first = Open();
    first->SetInt("Level", 5);
    // Removes only the name; the first store keeps running. A second copy finds no lock file in
    // its way, so the refusal has to come from the database file.
    fs::remove(fs::path(dir_) / "prefs.lock");
    int code = InChild([this] {
        auto r = OpenSqlitePrefs(dir_);
        if (r.prefs) return 10;
        return r.error.find("already using the save") != std::string::npos ? 20 : 21;
    });
    EXPECT_EQ(code, 20);
    EXPECT_TRUE(DamagedFiles().empty());
    // The refused attempt must not have disturbed the first store, which still writes and closes
    // normally.
    first->SetInt("Level", 6);
    first.reset();
    EXPECT_EQ(Open()->GetInt("Level", 0), 6);
}

TEST_F(SqlitePrefsTest, NewSaveFoldersArePrivateWhateverTheUmask) {
    // With a umask of 0 the system strips no permission bits, so the 0700 expected below must come
    // from the store. The umask belongs to the whole process and is restored before any check can
    // leave the test.
    const mode_t old = umask(0);
    auto r = OpenSqlitePrefs(dir_ + "/a/b");
    umask(old);
    ASSERT_TRUE(r.prefs) << r.error;
    for (const std::string& sub : {"/a", "/a/b"}) {
        struct stat st {};
        ASSERT_EQ(stat((dir_ + sub).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << sub;
    }
}

// A batch commits its writes together: a child killed before the batch ends leaves none of them,
// one killed after leaves all; an inner batch joins the outer one.
TEST_F(SqlitePrefsTest, ABatchKeepsAllOrNoneOfItsWrites) {
    Open()->SetInt("Before", 1);
    // The unfinished batch has to run first: both rounds use the same folder, and a finished batch
    // would leave the keys that the other round expects to be missing.
    for (bool finish : {false, true}) {
        SCOPED_TRACE(finish ? "killed after the batch" : "killed inside the batch");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            auto r = OpenSqlitePrefs(dir_);
            if (!r.prefs) _exit(2);
            r.prefs->BeginBatch();
            r.prefs->SetInt("Paid", 3);
            r.prefs->BeginBatch();
            r.prefs->SetString("Record", "claimed");
            r.prefs->EndBatch();  // inner: nothing committed yet
            // Reads inside a batch already see its uncommitted writes.
            if (r.prefs->GetString("Record", "") != "claimed") _exit(4);
            if (finish) r.prefs->EndBatch();
            char ack = 1;
            if (write(fds[1], &ack, 1) != 1) _exit(3);
            // Keeps the child alive with the store open until the kill, so no destructor gets to
            // finish or undo the batch.
            pause();
        }
        close(fds[1]);
        char ack = 0;
        // If the child exits before its acknowledgement, read returns 0, because the parent has
        // closed its own write end, and the test stops here.
        ASSERT_EQ(read(fds[0], &ack, 1), 1);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(fds[0]);
        auto p = Open();
        EXPECT_EQ(p->GetInt("Before", 0), 1);
        EXPECT_EQ(p->HasKey("Paid"), finish);
        EXPECT_EQ(p->HasKey("Record"), finish);
    }
}

}  // namespace
