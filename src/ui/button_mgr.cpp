// Channel rules for each button kind, the age badge, the language switch and the bridge calls.
#include "ui/button_mgr.h"

#include "ui/canvas_mgr.h"

#include "bridge/constant.h"
#include "platform/core/log.h"
#include "progress/data_mgr.h"
#include "ui/localization_manager.h"

namespace {
// Binds the channel buttons to widgets and decides which of them the player sees. BindAll pairs
// each slot's widget with a kind, Start sets visibility from what the bridge reports and hooks up
// the click, and OnClick sends the click on by kind. Channel, age and reward state are read from
// the bridge when Start runs, so a change there shows only after another Start. The language
// switch works on the stored preference and the localization manager instead.
bool OneOf(const std::string& c, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (c == n) return true;
    return false;
}
}  // namespace

const std::vector<ButtonMgr::Slot>& ButtonMgr::Slots() {
    static const std::vector<Slot> slots{
        {"ChannelReward", BTN::REWARD}, {"MoreGame", BTN::MOREGAME}, {"Privacy", BTN::YINSI},
        {"Service", BTN::KEFU},         {"Exit", BTN::EXIT},         {"AgeBadge", BTN::AGE},
        {"LangSwitch", BTN::LANG},
    };
    return slots;
}

const char* ButtonMgr::KindName(BTN kind) {
    switch (kind) {
        case BTN::REWARD: return "REWARD";
        case BTN::MOREGAME: return "MOREGAME";
        case BTN::YINSI: return "YINSI";
        case BTN::KEFU: return "KEFU";
        case BTN::EXIT: return "EXIT";
        case BTN::AGE: return "AGE";
        case BTN::LANG: return "LANG";
    }
    // Reached only by a value outside the enumerators, such as the reserved 1.
    return "";
}

// A missing widget doesn't stop the binding: the rest are still returned, and error names the
// absent ones, separated by commas. With none missing, error is cleared.
std::vector<std::unique_ptr<ButtonMgr>> ButtonMgr::BindAll(platform::Widget& root, std::string& error) {
    std::vector<std::unique_ptr<ButtonMgr>> out;
    std::string missing;
    for (const Slot& s : Slots()) {
        platform::Widget* w = root.FindDeep(s.widget);
        if (!w) {
            missing += (missing.empty() ? "" : ", ") + std::string(s.widget);
            continue;
        }
        // Held by pointer because Start's click listener captures this, so the object must keep
        // its address as the vector grows.
        out.push_back(std::make_unique<ButtonMgr>(w, s.kind));
    }
    error = missing.empty() ? "" : "the channel buttons lack " + missing;
    return out;
}

void ButtonMgr::Start() {
    if (!obj) return;
    // Hidden first, so a kind with no case below stays hidden.
    obj->SetActive(false);
    // Started again (a channel change in a test), the dispatcher is not added twice.
    if (!btn) {
        btn = obj->As<platform::ButtonWidget>();
        if (btn) btn->AddListener([this] { OnClick(); });
    }

    Constant& bridge = Constant::instance();
    const std::string channel = bridge.getChannel();
    switch (name) {
        case BTN::REWARD: obj->SetActive(bridge.getReward()); break;
        case BTN::MOREGAME: obj->SetActive(channel == "oppo"); break;
        // A deny list, unlike the cases around it: a channel name not known here still gets the
        // privacy button.
        case BTN::YINSI: obj->SetActive(!OneOf(channel, {"none", "overseas"})); break;
        case BTN::KEFU: obj->SetActive(OneOf(channel, {"oppo", "vivo", "hwedu"})); break;
        case BTN::EXIT: obj->SetActive(true); break;
        case BTN::AGE: Show_Age(); break;
        case BTN::LANG: obj->SetActive(channel == "hw"); break;
    }
}

// Thresholds are tested from the highest down, so 16 gives red, 15 gives blue and 11 gives green.
glm::vec4 ButtonMgr::AgeColor(int age) {
    if (age >= 16) return {0.85f, 0.33f, 0.31f, 1.0f};  // red
    if (age >= 12) return {0.20f, 0.48f, 0.85f, 1.0f};  // blue
    return {0.24f, 0.60f, 0.37f, 1.0f};                 // green
}

// Shows either the drawn badge or the plain text, never both. Relies on Start having checked obj
// for null.
void ButtonMgr::Show_Age() {
    obj->SetActive(true);
    platform::Widget* img = obj->FindDeep("img");
    platform::Widget* text = obj->FindDeep("Text");
    const int a = Constant::instance().getAge();
    // 18 and above use the text child. At 17 the badge is still drawn, in red with "17+".
    if (a > 17) {
        if (img) img->SetActive(false);
        if (text) text->SetActive(true);
        return;
    }
    if (text) text->SetActive(false);
    if (!img) return;
    img->SetActive(true);
    if (auto* picture = img->As<platform::ImageWidget>()) {
        // The resource name stays for artwork dropped in later; until then the badge is drawn.
        picture->sprite = "My/Textrues/" + std::to_string(a);
        picture->color = AgeColor(a);
    }
    if (platform::Widget* num = img->FindDeep("Num"))
        if (auto* t = num->As<platform::TextWidget>()) t->text = std::to_string(a) + "+";
}

void ButtonMgr::OnClick() {
    // The age badge falls to the default, so clicking it does nothing.
    switch (name) {
        case BTN::MOREGAME: Constant::instance().moreGame(); break;
        case BTN::YINSI: Constant::instance().clickYS(); break;
        case BTN::KEFU: Constant::instance().clickKF(); break;
        case BTN::EXIT: Constant::instance().exit(); break;
        // The scene binds these two to their own operations.
        case BTN::LANG: changeLang(); break;
        case BTN::REWARD: clickReward(); break;
        default: break;
    }
}

void ButtonMgr::exit() { Constant::instance().exit(); }
void ButtonMgr::clickYS() { Constant::instance().clickYS(); }
void ButtonMgr::more() { Constant::instance().moreGame(); }

void ButtonMgr::changeLang() {
    platform::Prefs* store = DataMgr::Store();
    // With no saved choice the current language counts as Chinese, so the first click goes to
    // English. Without a store, the manager's own language decides.
    const std::string now = store ? store->GetString("lang", LocalizationManager::chinese) : LocalizationManager::GetInstance().language;
    // Anything other than Chinese switches to Chinese, so an unexpected saved value is replaced by
    // a known one on the next click.
    const std::string next = now == LocalizationManager::chinese ? LocalizationManager::english : LocalizationManager::chinese;
    if (store) store->SetString("lang", next);
    // Every text of the canvas follows at once (LocalizedTree).
    LocalizationManager::GetInstance().setLang(next);
}

void ButtonMgr::clickReward() {
    Constant::instance().openVideo([] { platform::Log::Debug("激励回调成功"); });
}
