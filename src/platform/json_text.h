// Parsing of every JSON text from outside the program (protocol lines, stored records, data
// files) with a nesting limit, so a hostile text can neither throw out of a loader nor exhaust
// the stack of the code that walks, copies or prints the document afterwards.
#pragma once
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

// The document in `text`, or nothing with `error` saying why (syntax, a number beyond double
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
