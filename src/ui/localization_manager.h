// The Chinese and English texts of the interface from the resource "My/lang", the chosen
// language (preference "lang") and the widgets that follow it. Used by every screen text.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Prefs;
class TextWidget;
class Widget;
}  // namespace platform

// One parsed translation table.
struct LangTable {
    std::map<std::string, std::string> dic1;  // key -> Chinese
    std::map<std::string, std::string> dic2;  // key -> English
    std::string error;                        // every broken line, one per line; "" when sound
    bool Ok() const { return error.empty(); }
};
// Lines are "key=中文=English" separated by a line feed; fields after the third are ignored and
// every other character (a carriage return too) belongs to its field. A line with fewer than
// three fields, an empty key or a repeated key is reported by its number and left out. One line
// feed at the very end is accepted, as text editors write it.
LangTable ParseLangTable(const std::string& text);

class LocalizationManager {
public:
    static constexpr const char* chinese = "zh";
    static constexpr const char* english = "en";

    // What the first use needs: the store for "lang", the text of "My/lang", and the channel
    // the host reports (for the first default). Resets the instance.
    static void Setup(platform::Prefs* prefs, std::string langText, std::function<std::string()> channel);
    // Drops the instance (scene teardown, tests).
    static void Reset();
    // Created on first use: loads the table, writes the channel default of "lang" when it is
    // missing, then applies the stored language.
    static LocalizationManager& GetInstance();

    // Stores the language; when it changes, every listener runs at once (so each visible text
    // is rewritten before anything else is drawn or read).
    void setLang(const std::string& lan);
    // Counts language changes and table loads: a refresh is due when it differs from the last.
    static uint64_t Generation() { return generation_; }
    // Listeners of a language change, by owner; they outlive instance resets until Reset().
    static void Subscribe(const void* owner, std::function<void()> onChange);
    static void Unsubscribe(const void* owner);
    // The text of key in the current language; empty when missing.
    std::string GetValue(const std::string& key) const;
    // GetValue with "{0}", "{1}", ... replaced by the arguments in order.
    std::string Format(const std::string& key, const std::vector<std::string>& args) const;

    std::string language = chinese;
    std::map<std::string, std::string> dic1;
    std::map<std::string, std::string> dic2;
    std::string loadError;  // the broken lines of the resource, "" when sound

private:
    LocalizationManager() = default;
    inline static std::unique_ptr<LocalizationManager> _instance;
    inline static uint64_t generation_ = 0;
};

// Shorthands for code-set texts.
std::string Tr(const std::string& key);
std::string TrFormat(const std::string& key, const std::vector<std::string>& args);

// "x" followed by the count, as every multiplier and prize label reads ("x3").
std::string XCount(int count);

// A text that code fills in but that must follow the language: the widget keeps the key and
// its arguments, shows Format(key, args) now and again after every language change.
void SetKeyText(platform::TextWidget* text, const std::string& key, std::vector<std::string> args = {});

// LocalizationText: every text widget of the tree that names a key shows Format(key, args).
void RefreshLocalizedTexts(platform::Widget& root);
// LocalizationImage: image widgets whose sprite ends in "_zh" or "_en" show the current language's.
void RefreshLocalizedImages(platform::Widget& root);

// Keeps one widget tree in the current language: rewrites it when the language changes (at
// once, through the manager's listeners) and when widgets were added to it (the frame check),
// and does nothing on a frame where neither happened.
class LocalizedTree {
public:
    explicit LocalizedTree(platform::Widget& root);
    ~LocalizedTree();
    LocalizedTree(const LocalizedTree&) = delete;
    LocalizedTree& operator=(const LocalizedTree&) = delete;
    // The per-frame check: true when it had to rewrite.
    bool Update();
    void Refresh();

private:
    platform::Widget& root_;
    uint64_t generation_ = ~uint64_t(0);
    uint64_t revision_ = ~uint64_t(0);
};
