// The banner message and the tip bubble (minimal until the feature is built). The board shows
// the "does not fit" banner, the picker hides the first-pick tip.
#pragma once
#include <string>
#include <vector>

class MessageMgr {
public:
    inline static MessageMgr* Instance = nullptr;

    MessageMgr() { Instance = this; }
    ~MessageMgr() {
        if (Instance == this) Instance = nullptr;
    }

    // Every banner shown, in order (the real widget shows each for 2 s).
    std::vector<std::string> shown;
    bool tipsShown = false;

    static void ShowMessage(const std::string& text) {
        if (Instance) Instance->shown.push_back(text);
    }
    static void ShowTips(const std::string& /*text*/) {
        if (Instance) Instance->tipsShown = true;
    }
    static void HideTips() {
        if (Instance) Instance->tipsShown = false;
    }
};
