// Entry point: reads the command line and starts the game in the chosen mode.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("quorbel %s\n", QUORBEL_VERSION);
            return 0;
        }
    }
    std::fprintf(stderr, "quorbel: not playable yet\n");
    return 1;
}
