// The Chinese and English texts of the interface from the resource "My/lang", the chosen
// language (preference "lang") and the widgets that follow it. Used by every screen text.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Prefs;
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

    void setLang(const std::string& lan);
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
};

// Shorthands for code-set texts.
std::string Tr(const std::string& key);
std::string TrFormat(const std::string& key, const std::vector<std::string>& args);

// "x" followed by the count, as every multiplier and prize label reads ("x3").
std::string XCount(int count);

// LocalizationText: every text widget of the tree that names a key shows GetValue(key),
// refreshed every frame, so a language change shows at once.
void RefreshLocalizedTexts(platform::Widget& root);
// LocalizationImage: image widgets whose sprite ends in "_zh" or "_en" show the current language's.
void RefreshLocalizedImages(platform::Widget& root);
