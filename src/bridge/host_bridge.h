// The host application as the game sees it: the calls Constant forwards by name. The desktop
// host (desktop_host.h) stands in for the Android activity; a JNI host will implement the same.
#pragma once
#include <string>

class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual std::string getChannel() = 0;
    virtual bool getReward() = 0;
    virtual int getAge() = 0;
    // Asks for a rewarded video; a completed one is reported through RewardNode::RewardSuccess.
    virtual void openVideo() = 0;
    virtual void changeState(int num) = 0;
    virtual void destroyBanner() = 0;
    virtual void exit() = 0;
    virtual void clickYS() = 0;
    virtual void moreGame() = 0;
    virtual void openDialog(const std::string& title, const std::string& text) = 0;
};
