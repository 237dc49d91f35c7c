// The banner message (2 s) and the tip bubble. The board shows the "does not fit" banner, the
// rules popup the first-pick tip, the picker and the menu hide the tip.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/routine.h"

namespace platform {
class App;
class Widget;
class TextWidget;
}  // namespace platform

class MessageMgr {
public:
    inline static MessageMgr* Instance = nullptr;

    MessageMgr();
    ~MessageMgr();
    MessageMgr(const MessageMgr&) = delete;
    MessageMgr& operator=(const MessageMgr&) = delete;

    // Binds "Messages/Banner" and "Messages/Tips" under root and hides both; "" or what is
    // missing. Without it the manager only records what it was asked to show.
    std::string Setup(platform::App* app, platform::Widget& root);

    platform::Widget* content = nullptr;
    platform::TextWidget* text_Message = nullptr;
    platform::Widget* tips = nullptr;
    platform::TextWidget* text_Tips = nullptr;

    // Every banner and tip text shown, in order (the automation "messages" events).
    std::vector<std::string> shown;
    bool tipsShown = false;

    static void ShowMessage(const std::string& msg);
    // The banner with the text of a translation key, which follows a language change while shown.
    static void ShowMessageKey(const std::string& key);
    static void HideMessage();
    // Whether the bubble is showing.
    static bool ShowTips();
    // With duration > 0 the bubble closes after that many seconds of real time and then
    // `action` runs; otherwise it stays until HideTips.
    static void ShowTips(const std::string& msg, float duration = 0, std::function<void()> action = {});
    static void ShowTipsKey(const std::string& key, float duration = 0, std::function<void()> action = {});
    static void HideTips();

    std::vector<std::string> DrainShown();

private:
    static platform::Routine MessageCoroutine(MessageMgr* self);
    static platform::Routine TipsCoroutine(MessageMgr* self, float duration, std::function<void()> action);
    void ScaleTo(platform::Widget* w, bool xOnly, float to, std::function<void()> done);
    platform::App* app_ = nullptr;
    platform::RoutineHandle message_;
    platform::RoutineHandle tipsTimer_;
    size_t drained_ = 0;
};
