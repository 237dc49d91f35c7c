// The key-value preference store: 32-bit integers and texts by key, has-key, delete-all.
// Two backends: a durable SQLite file (every set is committed before it returns) and an
// in-memory one for tests. Game code sees only this interface.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace platform {

class Prefs {
public:
    using Value = std::variant<int32_t, std::string>;
    virtual ~Prefs() = default;

    // A read names the default returned when the key is absent (or holds the other kind);
    // nothing is written on a read.
    virtual int32_t GetInt(const std::string& key, int32_t def) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& def) const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Every stored key with its value, for the automation protocol and tests.
    virtual std::map<std::string, Value> All() const = 0;
    // Every committed write made safe against a power cut as well, for when the app may be
    // killed next (sent to the background). Returns "" or why not.
    virtual std::string Flush() { return {}; }

    // Writes between BeginBatch and the matching EndBatch are committed together when the
    // outermost pair ends: a kill at any instant keeps all of them or none. Pairs nest; an inner
    // pair joins the outer one. Reads see every write at once, as outside a batch.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}

    // A write the store could not keep (a full disk, a file size limit, an I/O error): a lone
    // write leaves the key as it was; a batch with any failed write is rolled back whole, every
    // value read again as it was before the batch. Then `handler` runs once with the reason; the
    // next write tries again.
    using FailureHandler = std::function<void(const std::string& why)>;
    void OnWriteFailed(FailureHandler handler) { onWriteFailed_ = std::move(handler); }

    static std::unique_ptr<Prefs> InMemory();

protected:
    void WriteFailed(const std::string& why) const {
        if (onWriteFailed_) onWriteFailed_(why);
    }

private:
    FailureHandler onWriteFailed_;
};

// Result of opening the durable store.
struct PrefsOpenResult {
    std::unique_ptr<Prefs> prefs;  // null when the store cannot be used at all
    std::string error;             // why prefs is null (for example another instance holds it)
    std::string notice;            // one line to show once (for example a damaged file moved aside)
};

// Opens (creating if needed, folders private to the user) dir/prefs.sqlite3. Refuses only when
// another process holds the save, the save is from a newer build, or the folder is unusable;
// anything else at the save's paths that is not a sound store (a damaged file, a folder, a
// link) is moved aside and a fresh store starts, with `notice` saying so. Links are never
// followed. The database file itself stays locked while the store is open.
PrefsOpenResult OpenSqlitePrefs(const std::string& dir);

// The save format this build writes (SQLite user_version). Older saves are migrated up on
// open; a save with a higher number came from a newer build and is refused untouched.
inline constexpr int kPrefsSchemaVersion = 1;

}  // namespace platform
