// What the game does when the phone sends it away and brings it back, and the back button.
// Away: a level or arcade round in play pauses as the settings popup pauses it, music and the
// looping sound stop, and the save is flushed. Back: the pause stays for the player to close;
// the wall clock, the vitality regeneration and the gift countdown catch up with the time away.
// The back button (Escape) closes the top popup when there is no cheat panel to take it.
// MainScene owns it; the windowed pump feeds it SDL's events through platform::Lifecycle.
#pragma once
#include <functional>

#include "platform/core/lifecycle.h"

class MainScene;

class AppLifecycle {
public:
    explicit AppLifecycle(MainScene& scene);
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

    // Registers the back button's frame handler; after the managers exist.
    void Begin();

    // The canvas and camera refit to a new window size (the screen-fit tools fill it).
    std::function<void(int width, int height)> refit;

    platform::Lifecycle& Events() { return events_; }

    void Background();
    void Foreground(double secondsAway);
    // The back button: the close button of the popup on top, as a player would press it;
    // false when there is none to press.
    bool CloseTopPopup();

private:
    MainScene& scene_;
    platform::Lifecycle events_;
};
