// The in-memory preference store used by tests and by scenes built without a save file.
#include "platform/store/prefs.h"
#include "platform/store/prefs_cache.h"

namespace platform {
namespace {
class MemoryPrefs final : public CachedPrefs {
public:
    void SetInt(const std::string& key, int32_t value) override { values_[key] = value; }
    void SetString(const std::string& key, const std::string& value) override { values_[key] = value; }
    void DeleteKey(const std::string& key) override { values_.erase(key); }
    void DeleteAll() override { values_.clear(); }
};
}  // namespace

std::unique_ptr<Prefs> Prefs::InMemory() { return std::make_unique<MemoryPrefs>(); }

}  // namespace platform
