// JSON records: plain structs of public fields saved as compact JSON with their fields in
// declaration order. Reading falls back to the default record on an absent key or damaged text
// (and says so in the developer log); missing fields keep their defaults, unknown ones are ignored.
//
//   struct VitalityData { int vitality = 30; std::string time; };
//   QUORBEL_RECORD(VitalityData, vitality, time)
//   auto v = platform::ReadRecord<VitalityData>(prefs, "VitalityData");
//   platform::WriteRecord(prefs, "VitalityData", v);
#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/log.h"
#include "platform/store/prefs.h"

// Declares ordered_json conversions for a record; fields absent from the text keep the
// value of a default-constructed record.
#define QUORBEL_RECORD(Type, ...)                                                              \
    inline void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t) { \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                 \
    }                                                                                           \
    inline void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t) { \
        const Type nlohmann_json_default_obj{};                                                 \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))  \
    }

namespace platform {

template <class T>
std::string RecordToJson(const T& record) {
    return nlohmann::ordered_json(record).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Parses a record; false (and `out` untouched) when the text is not a JSON object of the
// right shape.
template <class T>
bool RecordFromJson(const std::string& text, T& out) {
    std::string why;
    auto j = ParseJsonText<nlohmann::ordered_json>(text, why);
    if (!j || !j->is_object() || !NumberOutsideInt(*j).empty()) return false;
    try {
        T parsed = j->template get<T>();
        out = std::move(parsed);
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// The stored record under `key`, or `def` when absent or damaged.
template <class T>
T ReadRecord(const Prefs& prefs, const std::string& key, const T& def = T{}) {
    std::string defText = RecordToJson(def);
    std::string text = prefs.GetString(key, defText);
    T out = def;
    if (!RecordFromJson(text, out)) {
        Log::Debug("存档记录损坏，使用默认值: " + key);
        return def;
    }
    return out;
}

// A field of a stored record outside [lo, hi] is damaged, as a key's value outside its range
// is: the field's default stands in for it, and the log says so. True when it was in range.
inline bool KeepFieldInRange(int32_t& field, int32_t lo, int32_t hi, int32_t def, const std::string& what) {
    if (field >= lo && field <= hi) return true;
    Log::Always("存档记录值超出范围，使用默认值: " + what + "=" + std::to_string(field));
    field = def;
    return false;
}

template <class T>
void WriteRecord(Prefs& prefs, const std::string& key, const T& record) {
    prefs.SetString(key, RecordToJson(record));
}

}  // namespace platform
