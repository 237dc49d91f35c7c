// UTF-8 <-> UTF-16 for the JNI host (see android_host_text.h).
#include "bridge/android_host_text.h"

namespace android_host_text {

namespace {
// U+FFFD stands in for undecodable input in both directions, so neither conversion has a failure
// to report. It lies below 0x10000 and so fits one UTF-16 unit, which the plain cast in ToUtf16
// relies on.
constexpr char32_t kReplacement = 0xFFFD;

void Append16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        // Leaves a 20-bit value to split over two surrogates: U+1F600 becomes 0xF600, whose top
        // ten bits give D83D and low ten bits DE00.
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(char16_t(cp));
    }
}

// Takes a character, not a surrogate; ToUtf8 replaces lone ones first. U+20AC, for example,
// becomes E2 82 AC.
void Append8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}
}  // namespace

std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    // Enough for any input, since no byte yields more than one unit (four bytes make two at most).
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        // Bytes as unsigned whatever the platform's char (signed on x86-64, unsigned on arm64).
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(char16_t(b));
            ++i;
            continue;
        }
        size_t extra = 0;
        char32_t cp = 0;
        if ((b & 0xE0) == 0xC0) extra = 1, cp = b & 0x1F;
        else if ((b & 0xF0) == 0xE0) extra = 2, cp = b & 0x0F;
        else if ((b & 0xF8) == 0xF0) extra = 3, cp = b & 0x07;
        // A stray continuation byte leaves extra at 0 and fails here. The length test keeps the
        // loop below from reading past the end.
        bool ok = extra > 0 && i + extra < s.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(char16_t(kReplacement));
            // Skips only the lead byte, so the next one is tried as a fresh start: E2 41 gives
            // U+FFFD and then "A".
            ++i;
            continue;
        }
        Append16(out, cp);
        i += extra + 1;
    }
    return out;
}

std::string ToUtf8(std::u16string_view s) {
    std::string out;
    // Only a first guess, as one unit can need three bytes.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // Undoes Append16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        Append8(out, cp);
    }
    return out;
}

}  // namespace android_host_text
