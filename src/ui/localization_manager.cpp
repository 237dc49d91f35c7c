// The translation table loader, the language preference and the per-frame text refresh.
// MainScene sets it up and registers RefreshLocalizedTexts as a frame handler.
#include "ui/localization_manager.h"

#include "platform/core/log.h"
#include "platform/store/prefs.h"
#include "platform/widgets/widget.h"

namespace {
// Holds the inputs of the translation manager and carries a language choice to the widgets. Setup
// stores the inputs, and the first GetInstance parses the table and applies the stored language,
// so Setup has to come first. A change in setLang raises the generation and runs the listeners; a
// LocalizedTree rewrites itself then, or in Update when the generation or its root's revision
// differs from what it last saw.
platform::Prefs* g_prefs = nullptr;
std::string g_text;
std::function<std::string()> g_channel;
std::vector<std::pair<const void*, std::function<void()>>> g_listeners;

// Keeps empty fields and returns at least one element: "a==b" split at '=' gives "a", "" and "b",
// and an empty string gives one empty field.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}
}  // namespace

LangTable ParseLangTable(const std::string& text) {
    LangTable t;
    std::vector<std::string> lines = Split(text, '\n');
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    std::map<std::string, int> firstLine;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const std::vector<std::string> f = Split(lines[i], '=');
        std::string problem;
        if (lines[i].empty())
            problem = "empty line";
        else if (f.size() < 3)
            problem = "has " + std::to_string(f.size()) + " field(s), expected key=中文=English";
        else if (f[0].empty())
            problem = "empty key";
        else if (auto it = firstLine.find(f[0]); it != firstLine.end())
            problem = "key '" + f[0] + "' already defined on line " + std::to_string(it->second);
        if (!problem.empty()) {
            t.error += "My/lang line " + std::to_string(n) + ": " + problem + "\n";
            continue;
        }
        // Reached by accepted lines alone: the first sound definition of a key wins, and a broken
        // line does not reserve its key against a later good one.
        firstLine[f[0]] = n;
        t.dic1[f[0]] = f[1];
        t.dic2[f[0]] = f[2];
    }
    if (!t.error.empty()) t.error.pop_back();
    return t;
}

void LocalizationManager::Setup(platform::Prefs* prefs, std::string langText,
                                std::function<std::string()> channel) {
    g_prefs = prefs;
    g_text = std::move(langText);
    g_channel = std::move(channel);
    // The next GetInstance parses the new text. Listeners stay subscribed here, unlike in Reset.
    _instance.reset();
}

void LocalizationManager::Reset() {
    _instance.reset();
    g_prefs = nullptr;
    g_text.clear();
    g_channel = nullptr;
    g_listeners.clear();
}

void LocalizationManager::Subscribe(const void* owner, std::function<void()> onChange) {
    g_listeners.emplace_back(owner, std::move(onChange));
}

void LocalizationManager::Unsubscribe(const void* owner) {
    std::erase_if(g_listeners, [owner](const auto& l) { return l.first == owner; });
}

LocalizationManager& LocalizationManager::GetInstance() {
    if (_instance) return *_instance;
    // The instance is in place before setLang runs below, so a listener that calls GetInstance
    // from there gets this object instead of starting a second load.
    _instance.reset(new LocalizationManager());
    LocalizationManager& m = *_instance;
    LangTable t = ParseLangTable(g_text);
    m.dic1 = std::move(t.dic1);
    m.dic2 = std::move(t.dic2);
    m.loadError = t.error;
    if (!t.Ok()) platform::Log::Always(t.error);
    std::string lang = chinese;
    if (g_prefs) {
        if (!g_prefs->HasKey("lang")) {
            const std::string channel = g_channel ? g_channel() : "none";
            g_prefs->SetString("lang", channel == "overseas" ? english : chinese);
        }
        lang = g_prefs->GetString("lang", chinese);
    }
    // A new instance already reads as Chinese, so setLang returns early for "zh" and runs no
    // listener. This step still makes each LocalizedTree refresh at its next Update, which a newly
    // loaded table needs.
    ++generation_;
    m.setLang(lang);
    return m;
}

void LocalizationManager::setLang(const std::string& lan) {
    // Anything but "en" reads as Chinese, so a damaged preference cannot blank every text.
    const std::string before = language;
    language = lan == english ? english : chinese;
    // Stored even when the language stays the same, so an unknown value in the preference is
    // replaced by the one in use.
    if (g_prefs) g_prefs->SetString("lang", language);
    if (language == before) return;
    ++generation_;
    // A copy: a listener may subscribe or leave while they run.
    const auto listeners = g_listeners;
    for (const auto& l : listeners) l.second();
}

std::string LocalizationManager::GetValue(const std::string& key) const {
    const auto& dic = language == chinese ? dic1 : dic2;
    auto it = dic.find(key);
    return it == dic.end() ? std::string() : it->second;
}

std::string LocalizationManager::Format(const std::string& key, const std::vector<std::string>& args) const {
    std::string s = GetValue(key);
    for (size_t i = 0; i < args.size(); ++i) {
        std::string mark = "{";
        mark += std::to_string(i);
        mark += "}";
        // The search resumes behind the inserted text, so an argument that contains its own mark
        // cannot loop: "{0}" with the argument "{0}!" becomes "{0}!" and stops. A mark without an
        // argument stays in the text as it is.
        for (size_t at = s.find(mark); at != std::string::npos; at = s.find(mark, at + args[i].size()))
            s.replace(at, mark.size(), args[i]);
    }
    return s;
}

std::string XCount(int count) {
    std::string s = "x";
    s += std::to_string(count);
    return s;
}

std::string Tr(const std::string& key) { return LocalizationManager::GetInstance().GetValue(key); }

std::string TrFormat(const std::string& key, const std::vector<std::string>& args) {
    return LocalizationManager::GetInstance().Format(key, args);
}

void SetKeyText(platform::TextWidget* text, const std::string& key, std::vector<std::string> args) {
    if (!text) return;
    text->key = key;
    text->args = std::move(args);
    // Reads text->args because args was moved from just above. The stored key and arguments let
    // RefreshTexts build the same text again in another language.
    text->text = LocalizationManager::GetInstance().Format(key, text->args);
}

namespace {
// Kind() and static_cast instead of As<>: this walk visits every widget of the canvas.
void RefreshTexts(platform::Widget& w, const LocalizationManager& m) {
    if (w.Kind() == platform::WidgetKind::Text) {
        auto& t = static_cast<platform::TextWidget&>(w);
        if (!t.key.empty()) {
            std::string v = m.Format(t.key, t.args);
            // Writes only on a difference. A key missing from the table formats to an empty
            // string, so it blanks the widget.
            if (t.text != v) t.text = std::move(v);
        }
    }
    for (auto& c : w.Children()) RefreshTexts(*c, m);
}

bool EndsWith(const std::string& s, const char* tail) {
    const std::string t = tail;
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

void RefreshImages(platform::Widget& w, const std::string& lang) {
    if (w.Kind() == platform::WidgetKind::Image || w.Kind() == platform::WidgetKind::Button) {
        std::string& s = static_cast<platform::ImageWidget&>(w).sprite;
        // Cuts the two language letters and keeps the underscore: "logo_zh" becomes "logo_" and
        // then "logo_en". Names without either ending are left alone.
        if (EndsWith(s, "_zh") || EndsWith(s, "_en")) s = s.substr(0, s.size() - 2) + lang;
    }
    for (auto& c : w.Children()) RefreshImages(*c, lang);
}
}  // namespace

void RefreshLocalizedTexts(platform::Widget& root) { RefreshTexts(root, LocalizationManager::GetInstance()); }

void RefreshLocalizedImages(platform::Widget& root) {
    RefreshImages(root, LocalizationManager::GetInstance().language);
}

LocalizedTree::LocalizedTree(platform::Widget& root) : root_(root) {
    // The listener captures this, so the destructor has to unsubscribe; the class is not copyable
    // for the same reason.
    LocalizationManager::Subscribe(this, [this] { Refresh(); });
}

LocalizedTree::~LocalizedTree() { LocalizationManager::Unsubscribe(this); }

bool LocalizedTree::Update() {
    // Both stored counters start at the largest 64-bit value, which no real count is expected to
    // reach, so the first Update rewrites the tree.
    if (generation_ == LocalizationManager::Generation() && revision_ == root_.Revision()) return false;
    Refresh();
    return true;
}

void LocalizedTree::Refresh() {
    LocalizationManager& m = LocalizationManager::GetInstance();
    RefreshTexts(root_, m);
    RefreshImages(root_, m.language);
    generation_ = LocalizationManager::Generation();
    // Read after both walks, so a revision they may have caused counts as seen and does not
    // trigger another rewrite on the next frame.
    revision_ = root_.Revision();
}
