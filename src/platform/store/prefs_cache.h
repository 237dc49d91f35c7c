// The reads both preference stores answer from memory: the in-memory store keeps only this map,
// the SQLite store keeps it as the cache of what it has committed.
#pragma once
#include <map>
#include <string>
#include <utility>

#include "platform/store/prefs.h"

namespace platform {

class CachedPrefs : public Prefs {
public:
    int32_t GetInt(const std::string& key, int32_t def) const override {
        auto it = values_.find(key);
        if (it == values_.end()) return def;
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
    std::map<std::string, Value> All() const override { return values_; }

protected:
    CachedPrefs() = default;
    explicit CachedPrefs(std::map<std::string, Value> values) : values_(std::move(values)) {}
    std::map<std::string, Value> values_;
};

}  // namespace platform
