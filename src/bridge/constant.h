// The doorway to the host application: rewarded videos, banners, dialogs, channel and age.
// Every caller goes through Constant::instance(); the host's success message arrives at RewardNode.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/host_bridge.h"

class Constant {
public:
    // The one bridge of the process, kept for the whole run.
    static Constant& instance();

    // Test mode: nothing reaches the host (videos count as watched at once).
    bool isTest = true;
    bool bReward = true;
    std::string sChannel = "xiaomi";
    int nAge = 8;
    // The pending video's callback; a newer request replaces it.
    std::function<void()> rewardEvent;
    // The customer-service address shown by clickKF (a setting, see bridge_config.h).
    std::string contactAddress;

    // The host the calls go to (not owned); null runs as test mode. Clears the call record.
    void SetHost(HostBridge* host);
    HostBridge* Host() const { return host_; }

    std::string getChannel();
    bool getReward();
    int getAge();
    void openVideo(std::function<void()> call);
    void changeState(int num);
    void destroyBanner();
    void exit();
    void clickYS();
    void moreGame();
    void clickKF();

    // Fires the pending video callback (RewardNode::RewardSuccess calls it).
    void FireReward();

    // Every call made since the last drain, as {"call": name, "arg": value} (arg only when the
    // call has one), for the automation "events" command.
    nlohmann::ordered_json DrainHostCalls();
    // Test mode's exit asks the application to quit; the frame loop reads this.
    bool quitRequested = false;

private:
    bool Forwarding() const { return host_ != nullptr && !isTest; }
    void Record(const std::string& call);
    void Record(const std::string& call, const nlohmann::ordered_json& arg);

    HostBridge* host_ = nullptr;
    nlohmann::ordered_json calls_ = nlohmann::ordered_json::array();
};

// Receives the host's message after a rewarded video was watched to the end.
class RewardNode {
public:
    static void RewardSuccess();
};
