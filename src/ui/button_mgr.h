// One channel-dependent button (rewarded video, more games, privacy terms, customer service,
// exit, age rating, language): shown or hidden by the channel the host reports, its click
// forwarded to the bridge. MainScene makes one per button of data/ui/channel.json.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/widgets/widget.h"

class ButtonMgr {
public:
    // Value 1 is reserved.
    enum class BTN : int { REWARD = 0, MOREGAME = 2, YINSI = 3, KEFU = 4, EXIT = 5, AGE = 6, LANG = 7 };

    ButtonMgr(platform::Widget* object, BTN kind) : obj(object), name(kind) {}

    platform::Widget* obj = nullptr;  // the object the button sits on
    BTN name;
    platform::ButtonWidget* btn = nullptr;

    // When it starts: hidden, dispatcher added, then shown by kind and channel.
    void Start();
    void OnClick();

    void exit();
    void clickYS();
    void more();
    void changeLang();
    void clickReward();

    // The badge colour of an age rating (our own artwork: a rounded badge with the number).
    static glm::vec4 AgeColor(int age);
    static const char* KindName(BTN kind);  // "EXIT"

    // The widget names of the channel buttons, in BTN order of the table.
    struct Slot {
        const char* widget;
        BTN kind;
    };
    static const std::vector<Slot>& Slots();
    // A ButtonMgr for each channel button found under root (missing ones are listed in error).
    static std::vector<std::unique_ptr<ButtonMgr>> BindAll(platform::Widget& root, std::string& error);

private:
    void Show_Age();
};
