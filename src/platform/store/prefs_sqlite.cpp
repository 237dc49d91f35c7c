// The durable preference store: one SQLite file per save folder, one connection holding the
// file's lock, every write its own committed transaction unless a batch groups several.
// Opened once at start-up by main / the scene builder.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <utility>
#include <stdexcept>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_cache.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.sqlite3";
constexpr const char* kLockName = "prefs.lock";

// Ordered schema migrations: entry i takes a save from version i to version i + 1. A release
// that changes the layout appends an entry and bumps kPrefsSchemaVersion; entries are never edited.
const char* const kMigrations[] = {
    // 1: key -> (kind, integer, text); kind keeps an integer 5 apart from the text "5".
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'text')),"
    " int_value INTEGER,"
    " text_value TEXT"
    ") WITHOUT ROWID",
};
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == kPrefsSchemaVersion,
              "one migration per schema version");

// The table as the current version has it: (column, declared type) in order.
const std::vector<std::pair<std::string, std::string>> kColumns = {
    {"key", "TEXT"}, {"kind", "TEXT"}, {"int_value", "INTEGER"}, {"text_value", "TEXT"}};

// Thrown inside this file only; OpenSqlitePrefs turns it into a result.
struct DamagedError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct OpenError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct BusyError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Faults of the surroundings (permissions, a full disk, an I/O error, memory, a lock held by
// another process) say nothing about the file, which must then be left exactly where it is.
// Every other failure while opening (not a database, corrupt pages, an unsupported header
// field, a schema SQLite cannot read) means the file itself is unsound.
[[noreturn]] void Fail(sqlite3* db, int rc, const std::string& what) {
    std::string msg = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            throw BusyError(msg);
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
        case SQLITE_AUTH:
        case SQLITE_NOLFS:
        case SQLITE_INTERRUPT:
            throw OpenError(msg);
        default:
            throw DamagedError(msg);
    }
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
        if (rc != SQLITE_OK) Fail(db, rc, std::string("preparing \"") + sql + "\"");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    void BindText(int i, const std::string& s) {
        sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    void BindInt(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
    // Runs to completion; returns the SQLite result code (SQLITE_DONE on success).
    int Run() {
        int rc;
        while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
        }
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return rc;
    }
    // Steps once; true while rows come, throws on an error.
    bool Step(const char* what) {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail(db_, rc, what);
    }
    std::string ColumnText(int i) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, i))) : std::string();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const char* sql, const char* what) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(db, rc, what);
}

std::string PragmaText(sqlite3* db, const char* sql) {
    Statement st(db, sql);
    return st.Step(sql) ? st.ColumnText(0) : std::string();
}

int64_t PragmaInt(sqlite3* db, const char* sql) {
    Statement st(db, sql);
    return st.Step(sql) ? sqlite3_column_int64(st.get(), 0) : 0;
}

void CheckLayout(sqlite3* db) {
    std::vector<std::pair<std::string, std::string>> columns;
    {
        Statement st(db, "SELECT name, upper(type) FROM pragma_table_info('prefs')");
        while (st.Step("reading the table layout")) columns.emplace_back(st.ColumnText(0), st.ColumnText(1));
    }
    if (columns != kColumns) throw DamagedError("the prefs table has an unexpected layout");
}

// Brings the file to the current schema and checks it is ours; fills `values`.
void PrepareDatabase(sqlite3* db, std::map<std::string, Prefs::Value>& values) {
    // The connection keeps the file locked from its first access to its close, so no other
    // process can open the store even if the lock file beside it is deleted. An empty
    // exclusive transaction takes that lock now and writes nothing.
    Exec(db, "PRAGMA locking_mode=EXCLUSIVE", "setting the locking mode");
    Exec(db, "BEGIN EXCLUSIVE", "locking the save");
    Exec(db, "COMMIT", "locking the save");

    // Everything is checked before the first write, so a file that is refused (newer) or moved
    // aside (damaged) is kept exactly as it was found.
    std::string check = PragmaText(db, "PRAGMA quick_check");
    if (check != "ok") throw DamagedError("integrity check failed: " + check);

    int64_t version = PragmaInt(db, "PRAGMA user_version");
    if (version > kPrefsSchemaVersion) {
        throw OpenError("this save was written by a newer version of Quorbel (save format " +
                        std::to_string(version) + ", this build reads up to " +
                        std::to_string(kPrefsSchemaVersion) + "); update the game to use it");
    }
    if (version < 0) throw DamagedError("negative save format " + std::to_string(version));
    if (version == 0 && PragmaInt(db, "SELECT count(*) FROM sqlite_schema") != 0)
        throw DamagedError("a database without a save format that is not empty");

    if (version == kPrefsSchemaVersion) CheckLayout(db);
    for (int64_t v = version; v < kPrefsSchemaVersion; ++v) {
        Exec(db, "BEGIN IMMEDIATE", "starting a migration");
        int rc = sqlite3_exec(db, kMigrations[v], nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            // PRAGMA takes no parameters; the number comes from this loop, never from the file.
            std::string bump = "PRAGMA user_version=" + std::to_string(v + 1);
            rc = sqlite3_exec(db, bump.c_str(), nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK) {
            std::string msg = "migrating the save to format " + std::to_string(v + 1) + ": " +
                              sqlite3_errmsg(db);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw OpenError(msg);
        }
        Exec(db, "COMMIT", "committing a migration");
    }
    if (version < kPrefsSchemaVersion) CheckLayout(db);

    std::string mode = PragmaText(db, "PRAGMA journal_mode=WAL");
    if (mode != "wal") Log::Always("prefs: WAL journal unavailable, using " + mode);
    Exec(db, "PRAGMA synchronous=NORMAL", "setting synchronous");

    Statement st(db, "SELECT key, kind, int_value, text_value, typeof(int_value) FROM prefs");
    while (st.Step("loading the save")) {
        std::string key = st.ColumnText(0);
        std::string kind = st.ColumnText(1);
        int64_t n = sqlite3_column_int64(st.get(), 2);
        if (kind == "int" && st.ColumnText(4) == "integer" && n >= INT32_MIN && n <= INT32_MAX) {
            values[key] = static_cast<int32_t>(n);
        } else if (kind == "text" && sqlite3_column_type(st.get(), 3) != SQLITE_NULL) {
            values[key] = st.ColumnText(3);
        } else {
            // Only a hand-edited file gets here; one odd row is no reason to drop the rest.
            Log::Always("prefs: ignoring unreadable entry " + key);
        }
    }
}

// An open connection; closing it checkpoints the WAL back into the main file.
struct Db {
    sqlite3* db = nullptr;
    Db() = default;
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    ~Db() {
        if (db) sqlite3_close_v2(db);
    }
};

// The exclusive lock on dir/prefs.lock, held for the store's life so a second process is refused.
struct SaveLock {
    int fd = -1;
    explicit SaveLock(int f) : fd(f) {}
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    ~SaveLock() {
        if (fd >= 0) ::close(fd);
    }
};

class SqlitePrefs final : public CachedPrefs {
public:
    SqlitePrefs(std::unique_ptr<SaveLock> lock, std::unique_ptr<Db> conn, std::map<std::string, Value> values)
        : CachedPrefs(std::move(values)),
          lock_(std::move(lock)),
          conn_(std::move(conn)),
          db_(conn_->db),
          put_(db_, "INSERT OR REPLACE INTO prefs (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)"),
          delete_(db_, "DELETE FROM prefs WHERE key = ?1"),
          deleteAll_(db_, "DELETE FROM prefs") {}

    void SetInt(const std::string& key, int32_t value) override {
        Write(key, value, [&] {
            put_.BindText(1, key);
            put_.BindText(2, "int");
            put_.BindInt(3, value);
            return put_.Run();
        }, "writing");
    }
    void SetString(const std::string& key, const std::string& value) override {
        Write(key, value, [&] {
            put_.BindText(1, key);
            put_.BindText(2, "text");
            put_.BindText(4, value);
            return put_.Run();
        }, "writing");
    }
    void DeleteKey(const std::string& key) override {
        Write(key, std::nullopt, [&] {
            delete_.BindText(1, key);
            return delete_.Run();
        }, "deleting");
    }
    void DeleteAll() override {
        if (batchDepth_ > 0)
            for (const auto& [key, value] : values_) undo_.try_emplace(key, value);
        if (!Run([&] { return deleteAll_.Run(); }, "erasing", "every key")) return;
        values_.clear();
    }
    // With synchronous=NORMAL a commit waits in the WAL unsynced; a checkpoint syncs it and
    // moves it into the main file, and TRUNCATE leaves the WAL empty.
    std::string Flush() override {
        const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc == SQLITE_OK) return {};
        std::string why = std::string("prefs: flushing the save failed: ") + sqlite3_errmsg(db_);
        Log::Always(why);
        return why;
    }

    void BeginBatch() override {
        if (batchDepth_++ > 0) return;
        undo_.clear();
        batchError_.clear();
        // The connection holds the file's lock, so this cannot wait on anyone; if it fails
        // anyway, the batch's writes are refused together rather than committed one by one.
        if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            batchError_ = std::string("cannot start a batch: ") + sqlite3_errmsg(db_);
            batchReason_ = sqlite3_errmsg(db_);
        }
    }
    void EndBatch() override {
        if (batchDepth_ == 0 || --batchDepth_ > 0) return;
        CommitBatch();
    }

    ~SqlitePrefs() override {
        if (batchDepth_ > 0) CommitBatch();
    }

private:
    // One write: inside a batch the old value is kept for a rollback and reads see the new one
    // at once; alone, the cache changes only once the store has it.
    template <class Step>
    void Write(const std::string& key, std::optional<Value> value, Step run, const char* what) {
        if (batchDepth_ > 0) {
            auto it = values_.find(key);
            undo_.try_emplace(key, it == values_.end() ? std::nullopt : std::optional<Value>(it->second));
        }
        if (!Run(run, what, key)) return;
        if (value) values_[key] = std::move(*value);
        else values_.erase(key);
    }

    // Runs a statement; false when it failed outside a batch (nothing changed). In a batch
    // that has failed, later statements are not run: SQLite may have ended the transaction,
    // and they must not commit one by one.
    template <class Step>
    bool Run(Step run, const char* what, const std::string& key) {
        if (batchDepth_ > 0 && !batchError_.empty()) return true;
        const int rc = run();
        if (rc == SQLITE_DONE) return true;
        const std::string why = std::string("failed ") + what + " " + key + ": " + sqlite3_errmsg(db_);
        Log::Always("prefs: " + why);
        if (batchDepth_ > 0) {
            batchError_ = why;
            batchReason_ = sqlite3_errmsg(db_);
            return true;
        }
        WriteFailed(sqlite3_errmsg(db_));
        return false;
    }

    void CommitBatch() {
        batchDepth_ = 0;
        if (batchError_.empty() && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            batchError_ = std::string("failed committing a batch: ") + sqlite3_errmsg(db_);
            batchReason_ = sqlite3_errmsg(db_);
        }
        if (batchError_.empty()) {
            undo_.clear();
            return;
        }
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Log::Always("prefs: " + batchError_ + "; the batch is rolled back");
        for (auto& [key, before] : undo_) {
            if (before) values_[key] = std::move(*before);
            else values_.erase(key);
        }
        undo_.clear();
        batchError_.clear();
        WriteFailed(std::exchange(batchReason_, {}));
    }

    // Destroyed in reverse: statements finalised, then the connection closed, then the lock freed.
    std::unique_ptr<SaveLock> lock_;
    std::unique_ptr<Db> conn_;
    sqlite3* db_;
    Statement put_, delete_, deleteAll_;
    int batchDepth_ = 0;
    std::map<std::string, std::optional<Value>> undo_;  // each key's value before the batch
    std::string batchError_;                             // the batch's first failure, for the log
    std::string batchReason_;                            // and SQLite's reason, for the player
};

std::string UtcStamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Whether anything (a file, a folder, a link, even a dangling one) sits at `p`; links are not followed.
bool Present(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Why the entry at `p` cannot be a file of the save (a folder, a link, a device); empty when it
// is a plain file or absent.
std::string NotAPlainFile(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return p.filename().string() + " is a folder";
    if (S_ISLNK(st.st_mode)) return p.filename().string() + " is a link";
    return p.filename().string() + " is not a plain file";
}

// Renames the entry at `path` (never what a link points to) to a free name beginning with
// path + ".damaged-<time>"; `taken` also checks the name with these suffixes. Returns the name.
std::string RenameAside(const fs::path& path, std::initializer_list<const char*> suffixes) {
    std::string base = path.string() + ".damaged-" + UtcStamp();
    std::string target = base;
    auto taken = [&](const std::string& t) {
        if (Present(t)) return true;
        for (const char* s : suffixes)
            if (Present(t + s)) return true;
        return false;
    };
    for (int n = 1; taken(target); ++n) target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) throw OpenError("cannot move " + path.string() + " aside: " + ec.message());
    return target;
}

// Renames the damaged save and its WAL/SHM companions under one free name; returns the new
// main file path. The companions keep SQLite's suffixes so the kept copy opens as it was.
std::string MoveAside(const fs::path& file) {
    std::string target = RenameAside(file, {"-wal", "-shm", "-journal"});
    for (const char* suffix : kCompanions) {
        fs::path side = file.string() + suffix;
        if (!Present(side)) continue;
        std::error_code ec;
        fs::rename(side, target + suffix, ec);
        if (ec) throw OpenError("cannot move " + side.string() + " aside: " + ec.message());
    }
    return target;
}

// Refuses a save whose file or companions are folders, links or devices before SQLite sees them.
void CheckEntries(const fs::path& file) {
    if (std::string why = NotAPlainFile(file); !why.empty()) throw DamagedError(why);
    for (const char* suffix : kCompanions)
        if (std::string why = NotAPlainFile(file.string() + suffix); !why.empty()) throw DamagedError(why);
}

// SQLite opens a file whose header names an unknown write or read format version (bytes 18
// and 19, 1 or 2 in every file it writes) read-only or not at all, which would read as a fault
// of the surroundings; such a header is damage.
void CheckHeader(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;  // absent: a fresh store; unreadable: SQLite says why
    unsigned char header[20] = {};
    const ssize_t n = ::pread(fd, header, sizeof header, 0);
    ::close(fd);
    if (n != static_cast<ssize_t>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0) return;
    for (int at : {18, 19})
        if (header[at] != 1 && header[at] != 2)
            throw DamagedError("the file's header byte " + std::to_string(at) + " holds an unknown format version " +
                               std::to_string(header[at]));
}

// Creates the missing folders of `folder` readable by the user alone, as private app storage
// is on a phone; folders that exist keep their mode.
void CreatePrivateFolders(const fs::path& folder, std::error_code& ec) {
    fs::path built;
    for (const fs::path& part : folder) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
            ec = std::error_code(errno, std::generic_category());
            return;
        }
    }
}

void SetKeepOnClose(sqlite3* db, bool keep) {
    int on = keep ? 1 : 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
}

std::unique_ptr<Db> OpenDatabase(const fs::path& file, std::map<std::string, Prefs::Value>& values) {
    auto conn = std::make_unique<Db>();
    CheckEntries(file);
    CheckHeader(file);
    int rc = sqlite3_open_v2(file.c_str(), &conn->db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc != SQLITE_OK) Fail(conn->db, rc, "opening " + file.string());
    sqlite3_extended_result_codes(conn->db, 1);
    // Until the file has passed its checks, closing must neither checkpoint a WAL into it nor
    // delete that WAL: a damaged save is kept with its journal exactly as it was found.
    SetKeepOnClose(conn->db, true);
    PrepareDatabase(conn->db, values);
    SetKeepOnClose(conn->db, false);
    return conn;
}

std::string AnotherCopy(const fs::path& dir) {
    return "another copy of Quorbel is already using the save in " + dir.string() + "; close it first";
}

// Takes the save's lock; -1 with `error` set when another process holds it. Something other
// than a plain file at the lock's path (a folder, a link) is moved aside first; it holds no
// progress, so the store itself is untouched.
int LockSave(const fs::path& dir, std::string& error) {
    fs::path lockPath = dir / kLockName;
    if (std::string why = NotAPlainFile(lockPath); !why.empty()) {
        try {
            std::string kept = RenameAside(lockPath, {});
            Log::Always("prefs: " + why + "; kept as " + kept);
        } catch (const std::exception& e) {
            error = e.what();
            return -1;
        }
    }
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot open the save lock " + lockPath.string() + ": " + std::strerror(errno);
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        error = err == EWOULDBLOCK ? AnotherCopy(dir)
                                   : "cannot lock the save " + lockPath.string() + ": " + std::strerror(err);
        return -1;
    }
    return fd;
}

}  // namespace

PrefsOpenResult OpenSqlitePrefs(const std::string& dir) {
    PrefsOpenResult result;
    if (dir.empty()) {
        result.error = "no save folder given";
        return result;
    }
    const fs::path folder(dir);
    std::error_code ec;
    CreatePrivateFolders(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        result.error = "cannot use the save folder " + dir + ": " + (ec ? ec.message() : "not a folder");
        return result;
    }
    const fs::path file = folder / kFileName;

    int fd = LockSave(folder, result.error);
    if (fd < 0) return result;
    auto lock = std::make_unique<SaveLock>(fd);

    try {
        std::map<std::string, Prefs::Value> values;
        std::unique_ptr<Db> conn;
        try {
            conn = OpenDatabase(file, values);
        } catch (const DamagedError& e) {
            // The failed connection is closed by now; the lock stays held across the move so
            // no other process can open the file half-moved.
            Log::Always(std::string("prefs: damaged save: ") + e.what());
            std::string kept = MoveAside(file);
            result.notice = "The save file was damaged and has been kept as " + kept +
                            "; the game starts with fresh progress.";
            values.clear();
            conn = OpenDatabase(file, values);
        }
        result.prefs = std::make_unique<SqlitePrefs>(std::move(lock), std::move(conn), std::move(values));
    } catch (const BusyError&) {
        // The lock file was removed while another copy runs; the database's own lock held.
        result.prefs.reset();
        result.notice.clear();
        result.error = AnotherCopy(folder);
    } catch (const std::exception& e) {
        result.prefs.reset();
        result.error = std::string("cannot open the save ") + file.string() + ": " + e.what();
    }
    return result;
}

}  // namespace platform
