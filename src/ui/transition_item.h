// The 1.5 s screen curtain used for every change between menu, level and arcade round:
// `changed` runs while the screen is covered (0.75 s), `completed` when it is open again
// (1.5 s), both in game time; touches are blocked throughout. GameMgr runs it.
#pragma once
#include <functional>

#include "platform/core/routine.h"

namespace platform {
class App;
class Widget;
}  // namespace platform

class TransitionItem {
public:
    TransitionItem() = default;
    ~TransitionItem();
    TransitionItem(const TransitionItem&) = delete;
    TransitionItem& operator=(const TransitionItem&) = delete;

    // Binds "Transition/Mask" and "Transition/Curtain"; "" or what is missing. Without an app
    // the curtain runs on GameMgr's.
    std::string Setup(platform::App* app, platform::Widget& root);

    platform::Widget* mask = nullptr;
    platform::Widget* curtain = nullptr;

    void Show(std::function<void()> changed, std::function<void()> completed);
    // The curtain's two animation triggers.
    void SetTrigger(const char* trigger);
    int Running() const { return running_; }

private:
    static platform::Routine ShowCoroutine(TransitionItem* self, std::function<void()> changed,
                                           std::function<void()> completed);
    platform::App* App() const;
    platform::App* app_ = nullptr;
    int running_ = 0;
};
