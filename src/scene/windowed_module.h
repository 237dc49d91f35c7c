// Starting the windowed game from the executable: the window, GL renderer, SDL input and sound
// live in a module of their own, loaded only when a window opens, so headless runs never map
// SDL, GL, X11 or sound libraries. main.cpp calls OpenWindowedGame.
#pragma once

struct LaunchOptions;

// Runs the game in a window until the player closes it; the process exit code. When the
// windowed module cannot be loaded, says why on stderr and returns 1.
int OpenWindowedGame(const LaunchOptions& options);

// The module's entry point, looked up by name.
#define QUORBEL_WINDOWED_ENTRY "QuorbelRunWindowed"
extern "C" int QuorbelRunWindowed(const LaunchOptions* options);
