// The host application as the game sees it: the calls Constant forwards by name. The desktop
// host (desktop_host.h) stands in for the Android activity; the JNI host (android_host.h) reaches it.
#pragma once
#include <optional>
#include <string>

class HostBridge {
public:
    virtual ~HostBridge() = default;
    // The three questions; no value when the host gave no answer (its method failed), so the
    // caller keeps what it knew.
    virtual std::optional<std::string> getChannel() = 0;
    virtual std::optional<bool> getReward() = 0;
    virtual std::optional<int> getAge() = 0;
    // Asks for a rewarded video; a completed one is reported through RewardNode::RewardSuccess.
    virtual void openVideo() = 0;
    virtual void changeState(int num) = 0;
    virtual void destroyBanner() = 0;
    virtual void exit() = 0;
    virtual void clickYS() = 0;
    virtual void moreGame() = 0;
    virtual void openDialog(const std::string& title, const std::string& text) = 0;

    // Whether the device gives haptic feedback through the host, and one pulse of it (a
    // selection tick followed by a short plain vibration). The desktop has none.
    virtual bool HasHaptics() const { return false; }
    virtual void vibrate() {}
    // Once a frame on the main thread: hands on what the host sent from its own threads
    // (a watched video's success), so nothing of the game runs on a host thread.
    virtual void DeliverMessages() {}
};
