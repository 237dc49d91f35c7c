// Reads the layout files of data/ui/ into widget trees, checking every field, and the binder of
// info records. Called by MainScene at start; problems are returned as text naming file and path.
#include "platform/widgets/widget_loader.h"

#include "platform/widgets/icons.h"
#include "platform/widgets/particles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"

namespace platform {

namespace {

using nlohmann::json;

// Deeper than any screen needs; a deeper file is refused before it can exhaust the stack.
constexpr int kMaxWidgetDepth = 64;

// CheckFields tests keys against these sets, so a field that a reader below learns to read must be
// added here too, or files that use it are refused. "order" is left out because only a file's root
// may carry it.
const std::set<std::string> kCommonFields = {"kind",   "name",  "active", "anchorMin", "anchorMax", "pivot",
                                             "pos",    "size",  "scale",  "alpha",     "raycast",   "children",
                                             "rowSpacing"};
// Buttons accept these as well, since ReadButton passes the button through ReadImage.
const std::set<std::string> kImageFields = {"sprite", "color", "fill", "fillMethod", "fillOrigin", "clockwise", "fillStart", "radius"};
const std::set<std::string> kTextFields = {"text", "fontSize", "color", "align", "key", "icon", "bold", "outline", "outlineWidth", "gapSprite"};

// Stands for a widget without a usable name in messages: its place among its siblings.
std::string IndexLabel(size_t index) {
    // The third child gives "children[2]". A root is built with index 0, so a nameless root shows
    // up as "children[0]".
    std::string s = "children[";
    s += std::to_string(index);
    s += ']';
    return s;
}

// Builds one file's tree and collects its problems. A fault is recorded and reading goes on, so
// one run reports as many as it can. The field readers take no path; they report against path_,
// which Build must set before it calls them.
class Loader {
public:
    explicit Loader(std::string file) : file_(std::move(file)) {}

    // Works top down: name, kind, fields, then children by recursion, and last the references that
    // need the children. Null comes back only after a Fail, but a widget may come back with faults
    // recorded too, so the caller must look at Errors() before using the tree.
    std::unique_ptr<Widget> Build(const json& j, const std::string& parentPath, size_t index, bool isRoot,
                                  int depth = 1) {
        std::string path = parentPath.empty() ? "" : parentPath + "/";
        // The root is depth 1, so level 64 is accepted and level 65 refused. The object of level
        // 65 sits at JSON depth 129, within the parser's limit of 130, so a file one level too
        // deep can still get this message with its path.
        if (depth > kMaxWidgetDepth) {
            Fail(path + IndexLabel(index), "widgets nested deeper than " + std::to_string(kMaxWidgetDepth) + " levels");
            return nullptr;
        }
        if (!j.is_object()) {
            Fail(path + IndexLabel(index), "a widget must be a JSON object");
            return nullptr;
        }
        // A missing or mistyped name leaves this empty and puts the index label in the path, so
        // the widget's own fields and children are still checked under a path the reader can find.
        std::string name;
        if (!j.contains("name")) {
            path += IndexLabel(index);
            Fail(path, "missing required field 'name'");
        } else if (!j["name"].is_string()) {
            path += IndexLabel(index);
            Fail(path, "field 'name' must be a string");
        } else {
            name = j["name"].get<std::string>();
            path += name;
            // Paths join names with '/', so a name holding one could not be told from two levels.
            if (name.empty() || name.find('/') != std::string::npos)
                Fail(path, "field 'name' must be a non-empty name without '/'");
        }

        std::unique_ptr<Widget> w;
        if (!j.contains("kind")) {
            Fail(path, "missing required field 'kind'");
        } else if (!j["kind"].is_string()) {
            Fail(path, "field 'kind' must be a string");
        } else {
            std::string kind = j["kind"].get<std::string>();
            if (kind == "group") w = std::make_unique<Widget>(name);
            else if (kind == "text") w = std::make_unique<TextWidget>(name);
            else if (kind == "image") w = std::make_unique<ImageWidget>(name);
            else if (kind == "button") w = std::make_unique<ButtonWidget>(name);
            else if (kind == "scroll") w = std::make_unique<ScrollWidget>(name);
            else if (kind == "mask") w = std::make_unique<MaskWidget>(name);
            else if (kind == "particles") w = MakeParticles(j, name, path);
            else Fail(path, "unknown kind '" + kind + "' (expected group, text, image, button, scroll, mask or particles)");
        }
        // Without a kind there is no telling which fields are allowed, so the whole subtree is
        // skipped; the reason has been recorded above.
        if (!w) return nullptr;
        // CheckFields and the readers below report against this, so it has to be set before them.
        path_ = path;
        CheckFields(j, *w, isRoot);
        ReadCommon(j, *w);
        // A button is also an ImageWidget, so it is asked for first: an image test that matched it
        // would skip ReadButton and leave "interactable" unread.
        if (auto* b = w->As<ButtonWidget>()) ReadButton(j, *b);
        else if (auto* i = w->As<ImageWidget>()) ReadImage(j, *i);
        else if (auto* t = w->As<TextWidget>()) ReadText(j, *t);
        else if (auto* s = w->As<ScrollWidget>()) Str(j, "content", s->contentName);
        else if (auto* m = w->As<MaskWidget>()) ReadMask(j, *m);

        // Only the path is read here. The image it names is a descendant that does not exist until
        // the children are built.
        std::string target;
        if (w->Kind() == WidgetKind::Button) Str(j, "target", target);

        if (j.contains("children")) {
            if (!j["children"].is_array()) {
                Fail(path, "field 'children' must be an array");
            } else {
                // Siblings must differ in name because widgets are looked up by path, and two
                // equal names would share one.
                std::set<std::string> seen;
                size_t i = 0;
                // The index also advances past children that fail, so a label such as
                // "children[3]" matches the place in the file.
                for (const json& c : j["children"]) {
                    auto child = Build(c, path, i++, false, depth + 1);
                    if (!child) continue;
                    if (!seen.insert(child->name).second)
                        Fail(path + "/" + child->name, "duplicate name among siblings");
                    // This hands over ownership, so the name checks have to come first. A
                    // duplicate is added all the same; the recorded error keeps the tree from
                    // being returned.
                    w->AddChild(std::move(child));
                }
            }
        }
        // Building the children left path_ at a descendant, so it is set back to this widget.
        path_ = path;
        if (!target.empty()) {
            // The path is relative to the button: "Face/Icon" means the child Icon of its child
            // Face. targetImage does not own the image, which belongs to the tree and must stay
            // there as long as the button uses it.
            Widget* t = w->Find(target);
            if (!t || !t->As<ImageWidget>()) Fail(path, "target '" + target + "' is not an image inside the button");
            else w->As<ButtonWidget>()->targetImage = t->As<ImageWidget>();
        }
        // Asked only now because the content is one of the children just added.
        if (auto* s = w->As<ScrollWidget>(); s && !s->Content())
            Fail(path, "a scroll view needs a content child named '" + s->contentName + "'");
        return w;
    }

    // Only records the problem; the caller decides whether to go on. A line reads "menu.json:
    // Menu/Top: missing required field 'kind'", with "(root)" in place of an empty path.
    void Fail(const std::string& path, const std::string& problem) {
        errors_.push_back(file_ + ": " + (path.empty() ? "(root)" : path) + ": " + problem);
    }
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    // Turns a misspelt key into an error. Without it "fontsize" for "fontSize" would be ignored
    // and the default kept without a word.
    void CheckFields(const json& j, const Widget& w, bool isRoot) {
        for (const auto& [key, value] : j.items()) {
            (void)value;
            bool known = kCommonFields.count(key) || (isRoot && key == "order");
            switch (w.Kind()) {
                case WidgetKind::Text: known = known || kTextFields.count(key); break;
                case WidgetKind::Image: known = known || kImageFields.count(key); break;
                case WidgetKind::Button:
                    known = known || kImageFields.count(key) || key == "interactable" || key == "target";
                    break;
                case WidgetKind::Scroll: known = known || key == "content"; break;
                case WidgetKind::Mask: known = known || key == "color" || key == "hole"; break;
                case WidgetKind::Particles: known = known || key == "capacity"; break;
                case WidgetKind::Group: break;
            }
            if (!known) Fail(path_, std::string("unknown field '") + key + "' for a " + WidgetKindName(w.Kind()));
        }
    }

    // A field that is absent or refused leaves the widget's own default in place.
    void ReadCommon(const json& j, Widget& w) {
        Bool(j, "active", [&](bool v) { w.SetActive(v); });
        Vec2(j, "anchorMin", w.anchorMin, 0.0f, 1.0f);
        Vec2(j, "anchorMax", w.anchorMax, 0.0f, 1.0f);
        // Compared after both are read, so an anchor given alone is checked against the default of
        // the other.
        if (w.anchorMin.x > w.anchorMax.x || w.anchorMin.y > w.anchorMax.y)
            Fail(path_, "anchorMin must not exceed anchorMax");
        Vec2(j, "pivot", w.pivot);
        Vec2(j, "pos", w.position);
        Vec2(j, "size", w.size);
        Vec2(j, "scale", w.scale);
        Num(j, "alpha", w.alpha, 0.0f, 1.0f);
        Bool(j, "raycast", [&](bool v) { w.raycastTarget = v; });
        float spacing = 0;
        if (Num(j, "rowSpacing", spacing, 0.0f, 2000.0f)) w.rowSpacing = spacing;
    }

    // The pool's size is fixed when it is made: at most ParticleWidget::kDefaultCapacity quads.
    std::unique_ptr<Widget> MakeParticles(const json& j, const std::string& name, const std::string& path) {
        // Faults here go to the path parameter, since path_ is not yet set for this widget. After
        // a bad capacity the default stands in, so the remaining fields can still be checked.
        int capacity = ParticleWidget::kDefaultCapacity;
        if (j.contains("capacity")) {
            const json& c = j["capacity"];
            // Compared as long long so that a value such as 5000000000 is refused rather than cut
            // down to an int. 10.0 is refused too, being a floating-point number in the JSON.
            if (!c.is_number_integer() || c.get<long long>() < 1 || c.get<long long>() > ParticleWidget::kDefaultCapacity)
                Fail(path, "field 'capacity' must be a whole number from 1 to " +
                                std::to_string(ParticleWidget::kDefaultCapacity));
            else capacity = c.get<int>();
        }
        return std::make_unique<ParticleWidget>(name, capacity);
    }

    void ReadText(const json& j, TextWidget& t) {
        Str(j, "text", t.text);
        Bool(j, "bold", [&](bool v) { t.bold = v; });
        Color(j, "outline", t.outline);
        Num(j, "outlineWidth", t.outlineWidth, 0.0f, 40.0f);
        Num(j, "fontSize", t.fontSize, 1.0f, 1000.0f);
        Color(j, "color", t.color);
        Str(j, "key", t.key);
        Str(j, "gapSprite", t.gapSprite);
        // Str comes first because it fills t.icon, and its false result skips the lookup when the
        // field is absent or not a string.
        if (Str(j, "icon", t.icon) && platform::IconGlyph(t.icon).empty())
            Fail(path_, "field 'icon' names no icon of the game's set: '" + t.icon + "'");
        std::string align;
        if (Str(j, "align", align)) {
            if (align == "left") t.align = TextAlign::Left;
            else if (align == "center") t.align = TextAlign::Center;
            else if (align == "right") t.align = TextAlign::Right;
            else Fail(path_, "field 'align' must be left, center or right");
        }
    }

    void ReadImage(const json& j, ImageWidget& i) {
        // rfind with position 0 is a prefix test: "mdi:star" is looked up as "star". Other sprite
        // names are not checked here.
        if (Str(j, "sprite", i.sprite) && i.sprite.rfind("mdi:", 0) == 0 &&
            platform::IconGlyph(std::string_view(i.sprite).substr(4)).empty())
            Fail(path_, "sprite '" + i.sprite + "' names no icon of the game's set");
        Color(j, "color", i.color);
        Num(j, "fill", i.fillAmount, 0.0f, 1.0f);
        Num(j, "radius", i.cornerRadius, 0.0f, 10000.0f);
        Num(j, "fillStart", i.fillStart, 0.0f, 1.0f);
        Bool(j, "clockwise", [&](bool v) { i.fillClockwise = v; });
        std::string method;
        if (Str(j, "fillMethod", method)) {
            if (method == "none") i.fillMethod = FillMethod::None;
            else if (method == "horizontal") i.fillMethod = FillMethod::Horizontal;
            else if (method == "vertical") i.fillMethod = FillMethod::Vertical;
            else if (method == "radial360") i.fillMethod = FillMethod::Radial360;
            else Fail(path_, "field 'fillMethod' must be none, horizontal, vertical or radial360");
        }
        float origin = 0;
        // The range depends on fillMethod, which therefore has to be read first: radial360 takes 0
        // to 3, the others 0 to 1, so 2 with "horizontal" is refused.
        if (Num(j, "fillOrigin", origin, 0.0f, i.fillMethod == FillMethod::Radial360 ? 3.0f : 1.0f)) {
            // The cast drops the fraction: 0.5 becomes 0, differs from the original and is
            // reported.
            if (origin != static_cast<int>(origin)) Fail(path_, "field 'fillOrigin' must be a whole number");
            i.fillOrigin = static_cast<int>(origin);
        }
    }

    void ReadButton(const json& j, ButtonWidget& b) {
        ReadImage(j, b);
        Bool(j, "interactable", [&](bool v) { b.interactable = v; });
    }

    void ReadMask(const json& j, MaskWidget& m) {
        Color(j, "color", m.color);
        if (!j.contains("hole")) return;
        const json& h = j["hole"];
        // The size is tested before the elements are indexed below.
        if (!h.is_array() || h.size() != 4 || !std::all_of(h.begin(), h.end(), [](const json& v) { return v.is_number(); })) {
            Fail(path_, "field 'hole' must be [x, y, w, h]");
            return;
        }
        m.SetHole(Rect{h[0].get<float>(), h[1].get<float>(), h[2].get<float>(), h[3].get<float>()});
    }

    // Returns true only when out was written, so callers can check a value just when the file gave
    // one. An absent field is no error.
    bool Str(const json& j, const char* key, std::string& out) {
        if (!j.contains(key)) return false;
        if (!j[key].is_string()) {
            Fail(path_, std::string("field '") + key + "' must be a string");
            return false;
        }
        out = j[key].get<std::string>();
        return true;
    }
    // Takes a setter instead of a reference because "active" has to go through SetActive.
    template <class F>
    void Bool(const json& j, const char* key, F set) {
        if (!j.contains(key)) return;
        if (!j[key].is_boolean()) Fail(path_, std::string("field '") + key + "' must be true or false");
        else set(j[key].get<bool>());
    }
    // Both bounds are included, and out keeps its old value on any failure.
    bool Num(const json& j, const char* key, float& out, float lo, float hi) {
        if (!j.contains(key)) return false;
        if (!j[key].is_number()) {
            Fail(path_, std::string("field '") + key + "' must be a number");
            return false;
        }
        float v = j[key].get<float>();
        if (v < lo || v > hi) {
            std::ostringstream s;
            s << "field '" << key << "' must be between " << lo << " and " << hi;
            Fail(path_, s.str());
            return false;
        }
        out = v;
        return true;
    }
    // The bounds apply to both parts, and one bad part leaves the whole vector unchanged. The wide
    // defaults still refuse a number too large for a float, which turns into infinity.
    void Vec2(const json& j, const char* key, glm::vec2& out, float lo = -1e9f, float hi = 1e9f) {
        if (!j.contains(key)) return;
        const json& v = j[key];
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
            Fail(path_, std::string("field '") + key + "' must be [x, y]");
            return;
        }
        glm::vec2 r{v[0].get<float>(), v[1].get<float>()};
        if (r.x < lo || r.x > hi || r.y < lo || r.y > hi) {
            std::ostringstream s;
            s << "field '" << key << "' must be between " << lo << " and " << hi;
            Fail(path_, s.str());
            return;
        }
        out = r;
    }
    void Color(const json& j, const char* key, glm::vec4& out) {
        std::string text;
        // False means absent or already reported, so nothing is added here.
        if (!Str(j, key, text)) return;
        if (auto c = ParseColor(text)) out = *c;
        else Fail(path_, std::string("field '") + key + "' must be a colour \"#RRGGBBAA\"");
    }

    std::string file_;
    // The widget whose fields are being read; Build moves it along as it descends.
    std::string path_;
    std::vector<std::string> errors_;
};

// Adds no newline at the end, and no lines give "", which LoadUiFolder's callers read as success.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}

// Owns a finished tree until the whole folder has proved good and the tree can move under the
// parent.
struct LoadedFile {
    int order = 0;
    std::string file;
    std::unique_ptr<Widget> root;
};

}  // namespace

// All or nothing: result.root stays null until the text parsed, the tree was built and no error
// was recorded, which is what Ok() tests.
UiLoadResult LoadWidgetJson(const std::string& text, const std::string& file) {
    UiLoadResult result;
    std::string why;
    // Each widget level is an object and its "children" list: two JSON levels, plus the root's.
    auto parsed = ParseJsonText<json>(text, why, 2 * kMaxWidgetDepth + 2);
    if (!parsed) {
        result.error = file + ": not valid JSON: " + why;
        return result;
    }
    const json& j = *parsed;
    Loader loader(file);
    std::unique_ptr<Widget> root = loader.Build(j, "", 0, true);
    // Read here and not in Build because it describes the file's place among other files, not the
    // widget.
    if (j.is_object() && j.contains("order")) {
        if (j["order"].is_number_integer() && std::abs(j["order"].get<int64_t>()) <= 1000000)
            result.order = j["order"].get<int>();
        else loader.Fail(root ? root->name : "", "field 'order' must be a whole number from -1000000 to 1000000");
    }
    // Build can return a tree despite errors, so the error list decides, not the pointer. An empty
    // list also means root is not null, as Build records a problem before it returns null.
    if (!loader.Errors().empty()) {
        result.error = JoinLines(loader.Errors());
        return result;
    }
    result.root = std::move(root);
    return result;
}

UiLoadResult LoadWidgetFile(const std::string& path) {
    // Binary mode keeps the bytes as they are, without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        UiLoadResult r;
        r.error = path + ": cannot be read";
        return r;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return LoadWidgetJson(buf.str(), path);
}

// Runs in stages: list, load, check names, then attach. Everything that can be refused is refused
// before parent is touched.
std::string LoadUiFolder(const std::string& dir, Widget& parent) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> files;
    std::vector<std::string> errors;
    // The error_code forms report through ec instead of throwing. A failure in opening or
    // advancing ends the loop.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".json") continue;
        std::error_code kind;
        // A folder named "x.json" is reported rather than passed over.
        if (it->is_regular_file(kind)) files.push_back(it->path().string());
        else errors.push_back(it->path().string() + ": is not a file (a layout must be one)");
    }
    // A listing that broke off halfway must not count as the whole folder.
    if (ec) return dir + ": cannot be listed: " + ec.message();
    // Directory order is unspecified, so sorting makes both the messages and the drawing order of
    // equal "order" values repeatable.
    std::sort(files.begin(), files.end());
    std::sort(errors.begin(), errors.end());

    std::vector<LoadedFile> loaded;
    for (const auto& f : files) {
        UiLoadResult r = LoadWidgetFile(f);
        if (!r.Ok()) {
            errors.push_back(r.error);
            continue;
        }
        loaded.push_back(LoadedFile{r.order, f, std::move(r.root)});
    }
    // Starts with the children parent already has, so a new root cannot share a name with one of
    // them. Between two loaded files, the later by file name is reported.
    std::set<std::string> names;
    for (const auto& c : parent.Children()) names.insert(c->name);
    for (const auto& lf : loaded)
        if (!names.insert(lf.root->name).second)
            errors.push_back(lf.file + ": " + lf.root->name + ": another view or popup already has this name");
    if (!errors.empty()) return JoinLines(errors);

    // The sort must be stable to keep file-name order among equals: a.json with order 0, b.json
    // with 5 and c.json with 0 are added as a, c, b, leaving b on top.
    std::stable_sort(loaded.begin(), loaded.end(), [](const LoadedFile& a, const LoadedFile& b) { return a.order < b.order; });
    for (auto& lf : loaded) parent.AddChild(std::move(lf.root));
    return "";
}

// Sorts the failed paths into whole screens that are absent and single widgets that are, so that
// one unloaded file gives one sentence instead of a line for every widget in it.
std::string WidgetBinder::Error() const {
    if (Ok()) return "";
    // A screen missing as a whole is a layout file that did not load: name the file that
    // holds it (each screen is in <folder>/<its name in lower case>.json).
    const bool folder = file_.size() < 5 || file_.compare(file_.size() - 5, 5, ".json") != 0;
    // Cuts a note in brackets off the label: "data/ui (screens)" gives "data/ui". Without " ("
    // find returns npos and the whole label is kept.
    const std::string dir = file_.substr(0, file_.find(" ("));
    std::vector<std::string> screens, missing;
    for (const std::string& path : missing_) {
        // The first part of the path: "Menu/Top/Level" gives "Menu".
        const std::string screen = path.substr(0, path.find('/'));
        if (folder && !root_->Child(screen)) {
            // Lists a screen once however many of its paths failed, in the order they were bound.
            if (std::find(screens.begin(), screens.end(), screen) == screens.end()) screens.push_back(screen);
        } else {
            missing.push_back(path);
        }
    }
    std::vector<std::string> parts;
    for (const std::string& screen : screens) {
        std::string name = screen;
        // The lambda takes unsigned char because tolower is undefined for negative values other
        // than EOF. "Menu" becomes "menu", giving "data/ui/menu.json".
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        parts.push_back(dir + "/" + name + ".json: missing or unreadable; it holds the screen " + screen + ".");
    }
    // Skipped when absent screens explain every failure. Otherwise it reads, for example,
    // "data/ui: missing widgets Menu/A, Menu/B; Menu/C is a text, expected a button."
    if (!missing.empty() || !wrong_.empty()) {
        std::string out = file_ + ":";
        if (!missing.empty()) {
            out += " missing widget" + std::string(missing.size() > 1 ? "s " : " ");
            for (size_t i = 0; i < missing.size(); ++i) out += (i ? ", " : "") + missing[i];
            out += wrong_.empty() ? "." : ";";
        }
        for (size_t i = 0; i < wrong_.size(); ++i) out += " " + wrong_[i] + (i + 1 < wrong_.size() ? ";" : ".");
        parts.push_back(out);
    }
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
    return out;
}

}  // namespace platform
