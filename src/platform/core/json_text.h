// Parsing of every JSON text from outside the program (protocol lines, stored records, data
// files) with a nesting limit, so a hostile text can neither throw out of a loader nor exhaust
// the stack of the code that walks, copies or prints the document afterwards.
#pragma once
#include <cfloat>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// Deeper than any layout, record or command the game writes; anything beyond is refused.
inline constexpr int kMaxJsonDepth = 64;

namespace json_detail {
// The library's own tree builder, refusing to open a container past the limit and keeping the
// parser's message (it names the byte where the text went wrong) instead of throwing.
template <class BasicJson>
class LimitedBuilder : public nlohmann::detail::json_sax_dom_parser<BasicJson> {
    using Base = nlohmann::detail::json_sax_dom_parser<BasicJson>;

public:
    LimitedBuilder(BasicJson& root, int maxDepth) : Base(root, false), maxDepth_(maxDepth) {}

    bool start_object(std::size_t n) { return Open() && Base::start_object(n); }
    bool start_array(std::size_t n) { return Open() && Base::start_array(n); }
    bool end_object() {
        --depth_;
        return Base::end_object();
    }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }
    // Readers convert numbers to float; one beyond float's range would convert undefined.
    bool number_float(typename BasicJson::number_float_t value, const typename BasicJson::string_t& text) {
        if (value >= -FLT_MAX && value <= FLT_MAX) return Base::number_float(value, text);
        message = "the number " + text.substr(0, 40) + " is beyond the range the game handles";
        return false;
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        if (message.empty()) message = ex.what();
        return Base::parse_error(position, token, ex);
    }

    std::string message;

private:
    bool Open() {
        if (++depth_ <= maxDepth_) return true;
        message = "nested deeper than " + std::to_string(maxDepth_) + " levels";
        return false;
    }
    int maxDepth_;
    int depth_ = 0;
};
}  // namespace json_detail

// Where (as "/field/0/…") the first number lies that no 32-bit integer field can hold (1e300,
// 1e10): records read their numbers into int32 fields, and converting such a number is
// undefined or wraps. Empty when every number fits.
template <class BasicJson>
std::string NumberOutsideInt(const BasicJson& j, const std::string& path = "") {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (auto at = NumberOutsideInt(it.value(), path + "/" + it.key()); !at.empty()) return at;
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            if (auto at = NumberOutsideInt(j[i], path + "/" + std::to_string(i)); !at.empty()) return at;
    } else if (j.is_number_float()) {
        const double d = j.template get<double>();
        if (!(d >= -2147483648.0 && d <= 2147483647.0)) return path.empty() ? "/" : path;
    } else if (j.is_number_unsigned()) {
        if (j.template get<uint64_t>() > 2147483647u) return path.empty() ? "/" : path;
    } else if (j.is_number_integer()) {
        const int64_t n = j.template get<int64_t>();
        if (n < -2147483648LL || n > 2147483647LL) return path.empty() ? "/" : path;
    }
    return {};
}

// The document in `text`, or nothing with `error` saying why (syntax, a number beyond float
// range, nesting past `maxDepth`). Never throws.
template <class BasicJson = nlohmann::json>
std::optional<BasicJson> ParseJsonText(std::string_view text, std::string& error, int maxDepth = kMaxJsonDepth) {
    BasicJson root;
    json_detail::LimitedBuilder<BasicJson> builder(root, maxDepth);
    bool ok = false;
    try {
        ok = BasicJson::sax_parse(text, &builder) && !builder.is_errored();
    } catch (const std::exception& e) {
        // The builder is told not to throw; this is for an allocation failure on a huge text.
        builder.message = e.what();
    }
    if (!ok) {
        error = builder.message.empty() ? "not valid JSON" : builder.message;
        return std::nullopt;
    }
    return root;
}

}  // namespace platform
