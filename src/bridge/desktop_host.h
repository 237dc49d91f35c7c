// The desktop stand-in for the Android host: answers like test mode (channel "none", age 18,
// rewards off, a video watched at once) unless told another channel or that videos are skipped.
#pragma once
#include <string>

#include "bridge/host_bridge.h"

class DesktopHost : public HostBridge {
public:
    std::string channel = "none";
    bool reward = false;
    int age = 18;
    bool videosWatched = true;  // the automation command "video" sets it
    bool exitRequested = false;

    std::optional<std::string> getChannel() override { return channel; }
    std::optional<bool> getReward() override { return reward; }
    std::optional<int> getAge() override { return age; }
    void openVideo() override;
    void changeState(int) override {}
    void destroyBanner() override {}
    void exit() override { exitRequested = true; }
    void clickYS() override {}
    void moreGame() override {}
    void openDialog(const std::string&, const std::string&) override {}
};
