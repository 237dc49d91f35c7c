// Text between the game (UTF-8) and Java strings (UTF-16) for the JNI host. JNI's own "UTF"
// calls use Java's modified UTF-8, which differs for characters beyond 16 bits and for NUL, so
// the host converts by hand (the standard library's converters are deprecated).
#pragma once
#include <string>
#include <string_view>

namespace android_host_text {
// Malformed UTF-8 becomes U+FFFD, one per bad byte.
std::u16string ToUtf16(std::string_view utf8);
// A lone surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view utf16);
}  // namespace android_host_text
