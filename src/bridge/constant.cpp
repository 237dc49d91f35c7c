// Constant: forwards each call to the host unless in test mode, logs it and records it for the
// automation "events" command; RewardNode passes the host's success message on.
#include "bridge/constant.h"

#include "bridge/bridge_config.h"
#include "platform/core/log.h"

// Never destroyed: a scene torn down by a static destructor at exit still resets it.
Constant& Constant::instance() {
    static Constant* c = new Constant();
    return *c;
}

void Constant::SetHost(HostBridge* host) {
    host_ = host;
    calls_ = nlohmann::ordered_json::array();
    rewardEvent = nullptr;
    quitRequested = false;
}

void Constant::Record(const std::string& call) { calls_.push_back({{"call", call}}); }

void Constant::Record(const std::string& call, const nlohmann::ordered_json& arg) {
    calls_.push_back({{"call", call}, {"arg", arg}});
}

nlohmann::ordered_json Constant::DrainHostCalls() {
    nlohmann::ordered_json out = std::move(calls_);
    calls_ = nlohmann::ordered_json::array();
    return out;
}

std::string Constant::getChannel() {
    Record("getChannel");
    if (Forwarding()) {
        // No answer (the host's method failed) keeps the channel last known.
        if (std::optional<std::string> answer = host_->getChannel()) sChannel = std::move(*answer);
        platform::Log::Debug("getChannel：" + sChannel);
        return sChannel;
    }
    platform::Log::Debug("getChannel：none");
    return "none";
}

bool Constant::getReward() {
    Record("getReward");
    if (Forwarding()) bReward = host_->getReward().value_or(bReward);
    const bool r = Forwarding() ? bReward : (isTest ? false : bReward);
    platform::Log::Debug(std::string("getReward：") + (r ? "true" : "false"));
    return r;
}

int Constant::getAge() {
    Record("getAge");
    if (Forwarding()) nAge = host_->getAge().value_or(nAge);
    const int age = Forwarding() ? nAge : (isTest ? 18 : nAge);
    platform::Log::Debug("getAge：" + std::to_string(age));
    return age;
}

void Constant::openVideo(std::function<void()> call) {
    Record("openVideo");
    platform::Log::Debug("openVideo");
    rewardEvent = std::move(call);
    if (Forwarding()) host_->openVideo();
    else FireReward();
}

void Constant::FireReward() {
    // The callback may ask for another video; take it out first so the new one is kept.
    std::function<void()> fn = std::move(rewardEvent);
    rewardEvent = nullptr;
    if (fn) fn();
}

void Constant::changeState(int num) {
    Record("changeState", num);
    platform::Log::Debug("changeState" + std::to_string(num));
    if (Forwarding()) host_->changeState(num);
}

void Constant::destroyBanner() {
    Record("destroyBanner");
    platform::Log::Debug("destroyBanner");
    if (Forwarding()) host_->destroyBanner();
}

void Constant::exit() {
    Record("exit");
    platform::Log::Debug("exit");
    if (Forwarding()) host_->exit();
    else if (isTest) quitRequested = true;
}

void Constant::clickYS() {
    Record("clickYS");
    platform::Log::Debug("clickYS");
    if (Forwarding()) host_->clickYS();
}

void Constant::moreGame() {
    Record("moreGame");
    platform::Log::Debug("moreGame");
    if (Forwarding()) host_->moreGame();
}

void Constant::clickKF() {
    Record("openDialog", nlohmann::ordered_json::array({bridge_config::kContactTitle, contactAddress}));
    platform::Log::Debug("clickKF");
    if (Forwarding()) host_->openDialog(bridge_config::kContactTitle, contactAddress);
}

void RewardNode::RewardSuccess() {
    platform::Log::Debug("RewardSuccess");
    Constant::instance().FireReward();
}
