// The in-memory preference store used by tests and by scenes built without a save file.
#include "platform/prefs.h"

namespace platform {
namespace {
// Keeps preferences in a map from key to a typed value, for as long as the object lives. Setting a
// key replaces its value and its type, and reads fall back to the caller's default.
class MemoryPrefs final : public Prefs {
public:
    int32_t GetInt(const std::string& key, int32_t def) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return def;
        // get_if gives null when the key holds another type, so a stored string "5" read as an int
        // returns def, not 5.
        if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
        return def;
    }
    std::string GetString(const std::string& key, const std::string& def) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return def;
        if (auto* v = std::get_if<std::string>(&it->second)) return *v;
        return def;
    }
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void SetInt(const std::string& key, int32_t value) override { values_[key] = value; }
    void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
    void DeleteKey(const std::string& key) override { values_.erase(key); }
    void DeleteAll() override { values_.clear(); }
    std::map<std::string, Value> All() const override { return values_; }

private:
    std::map<std::string, Value> values_;
};
}  // namespace

// Each call makes a separate, empty store.
std::unique_ptr<Prefs> Prefs::InMemory() { return std::make_unique<MemoryPrefs>(); }

}  // namespace platform
