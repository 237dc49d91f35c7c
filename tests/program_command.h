// How a test starts a program of this build (the game, or the test binary itself) from a shell
// command: through the emulator the build runs its tests with (CMAKE_CROSSCOMPILING_EMULATOR on a
// cross build, e.g. qemu-aarch64), so the child runs where the test runs; directly otherwise.
#pragma once
#include <filesystem>
#include <string>

// The text as one shell word.
inline std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The start of a shell command that runs `program`; append its arguments.
inline std::string ProgramCommand(const std::string& program) {
    const std::string emulator = QUORBEL_TEST_EMULATOR;
    return (emulator.empty() ? "" : emulator + " ") + ShellQuote(program);
}

inline std::string GameCommand() { return ProgramCommand(QUORBEL_BINARY); }

// The running test binary (a child that runs one of its tests in a fresh process).
inline std::string TestBinaryCommand() {
    std::error_code ec;
    return ProgramCommand(std::filesystem::read_symlink("/proc/self/exe", ec).string());
}
