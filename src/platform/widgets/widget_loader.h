// Builds widget trees from the layout files in data/ui/ (one file per view or popup, format in
// docs/ui-layout.md) and binds info records to widgets by path. Called by MainScene at start;
// every problem comes back as text naming the file and the widget path, never as an exception.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/widgets/widget.h"

namespace platform {

struct UiLoadResult {
    std::unique_ptr<Widget> root;  // null when anything was wrong
    std::string error;             // every problem found, one per line: "file: path: problem"
    int order = 0;                 // the root's "order": files with a higher order draw on top
    bool Ok() const { return root != nullptr; }
};

// file names the source in messages.
UiLoadResult LoadWidgetJson(const std::string& text, const std::string& file);
UiLoadResult LoadWidgetFile(const std::string& path);
// Loads every *.json file of dir and adds the trees under parent, ordered by their root's
// "order" (default 0) and then by file name, so popups can draw over views. Nothing is added
// unless every file loads; returns "" or every problem found.
std::string LoadUiFolder(const std::string& dir, Widget& parent);

// Binds references of an info record by path and reports every missing or mistyped widget at
// once:
//     WidgetBinder bind(canvas.Root(), "data/ui/menu.json");
//     bind.Bind(info.text_MenuLevel, "Menu/Top/Level");
//     bind.Bind(info.obj_Challenge, "Menu/Bottom/Challenge");
//     if (!bind.Ok()) return bind.Error();
class WidgetBinder {
public:
    WidgetBinder(Widget& root, std::string file) : root_(&root), file_(std::move(file)) {}

    template <class T>
    T* Bind(T*& slot, const std::string& path) {
        slot = nullptr;
        Widget* w = root_->Find(path);
        if (!w) {
            missing_.push_back(path);
        } else if (!(slot = w->template As<T>())) {
            wrong_.push_back(path + " is " + A(WidgetKindName(w->Kind())) + ", expected " + A(Expected(static_cast<T*>(nullptr))));
        }
        return slot;
    }
    bool Ok() const { return missing_.empty() && wrong_.empty(); }
    // "" when every path bound; otherwise one sentence naming the file and every bad path.
    std::string Error() const;

private:
    static std::string A(const char* kind) { return (kind[0] == 'i' ? "an " : "a ") + std::string(kind); }
    static const char* Expected(Widget*) { return "widget"; }
    static const char* Expected(TextWidget*) { return "text"; }
    static const char* Expected(ImageWidget*) { return "image"; }
    static const char* Expected(ButtonWidget*) { return "button"; }
    static const char* Expected(ScrollWidget*) { return "scroll"; }
    static const char* Expected(MaskWidget*) { return "mask"; }
    Widget* root_;
    std::string file_;
    std::vector<std::string> missing_;
    std::vector<std::string> wrong_;
};

}  // namespace platform
