// The developer log and always-on lines; a bounded buffer keeps the recent ones.
#include "platform/core/log.h"

#include <cstdio>
#include <deque>

namespace platform {
namespace {
// Debug and Always both end in Write, which appends to one queue shared by the process until Drain
// copies it out and empties it.
constexpr size_t kMaxBuffered = 4096;
std::deque<std::string> g_lines;
bool g_debug = true;
bool g_echo = false;

void Write(std::string_view line) {
    if (g_echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    g_lines.emplace_back(line);
    if (g_lines.size() > kMaxBuffered) g_lines.pop_front();
}
}  // namespace

void Log::Debug(std::string_view line) {
    if (g_debug) Write(line);
}
void Log::Always(std::string_view line) { Write(line); }
void Log::SetDebugEnabled(bool on) { g_debug = on; }
bool Log::DebugEnabled() { return g_debug; }
void Log::SetEcho(bool on) { g_echo = on; }

std::vector<std::string> Log::Drain() {
    std::vector<std::string> out(g_lines.begin(), g_lines.end());
    g_lines.clear();
    return out;
}
void Log::Reset() {
    g_lines.clear();
    // The echo setting keeps its value through a reset.
    g_debug = true;
}

}  // namespace platform
