// The screen overlay as a tree of named widgets (groups, texts, images, buttons, scroll views,
// the tutorial mask) laid out in the 1080x1920 reference canvas. Built by the layout loader
// (widget_loader.h), driven by widget_input.h, walked by the renderer, bound by CanvasMgr.
//
// Coordinates: canvas pixels, origin top-left, y down. A widget's rectangle follows phone UI
// layout rules, in the parent's rectangle:
//   anchorMin / anchorMax  fractions 0..1 of the parent, (0,0) = parent's top-left corner;
//   pivot                  fraction of the widget's own rect, (0,0) = its top-left;
//   position               offset of the pivot from the anchor point, in canvas units (+y = down);
//   size                   on an axis where the anchors are equal, the widget's size; on an axis
//                          where they differ, added to the stretched span (0 fills the span,
//                          -40 leaves 20 on each side).
//   scale                  scales the widget and its children about its pivot (pulse effects).
// The data format of the layout files is documented in docs/ui-layout.md.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/canvas_size.h"

namespace platform {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // top-left corner and size
    float Right() const { return x + w; }
    float Bottom() const { return y + h; }
    glm::vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    // Half-open on the far edges so two rects that touch never both contain a point.
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    Rect Intersect(const Rect& o) const;
    bool operator==(const Rect&) const = default;
};

enum class WidgetKind { Group, Text, Image, Button, Scroll, Mask, Particles };
const char* WidgetKindName(WidgetKind kind);  // "group", "text", ... as in the layout files

class Widget {
public:
    Widget(std::string name = "Group") : Widget(WidgetKind::Group, std::move(name)) {}
    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    WidgetKind Kind() const { return kind_; }
    std::string name;

    bool ActiveSelf() const { return active_; }
    void SetActive(bool on) { active_ = on; }
    bool ActiveInHierarchy() const;  // it and every ancestor active

    // Layout (see the top of this file).
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
    glm::vec2 scale{1.0f};
    // The rectangle on the canvas, with every ancestor's layout and scale applied.
    Rect CanvasRect() const;
    // Product of the scales of this widget and its ancestors (for font sizes).
    glm::vec2 CanvasScale() const;
    // Layout rect in the parent's unscaled space, and the scale/offset that maps it to the canvas.
    struct Transform {
        glm::vec2 scale{1.0f};
        glm::vec2 offset{0.0f};
        glm::vec2 Apply(glm::vec2 p) const { return p * scale + offset; }
    };
    // The rect before any scale, in the space shared with the parent's layout rect.
    Rect LayoutRect() const;
    Transform CanvasTransform() const;  // maps this widget's layout space to the canvas

    // The canvas the tree is laid out in: set on the topmost widget (the screen fit), the
    // reference 1080 x 1920 unless set.
    void SetCanvasSize(glm::vec2 size) { canvasSize_ = size; }
    glm::vec2 CanvasSize() const;

    // The part of the canvas this widget may draw in and take touches in: the intersection of
    // the viewports of the scroll views above it (the whole canvas outside any).
    Rect ClipRect() const;

    float alpha = 1.0f;  // multiplies down the tree; 0 hides the widget and stops its touches
    float EffectiveAlpha() const;
    // Shown on screen: active in the hierarchy and not fully transparent.
    bool Visible() const { return ActiveInHierarchy() && EffectiveAlpha() > 0.0f; }

    // Set while a popup scales or fades in: the buttons under it take no press until it is
    // fully shown, so a tap meant for what lay there before never lands on the new popup.
    bool opening = false;
    bool OpeningInHierarchy() const;  // it or an ancestor is opening

    // Takes touches (before clipping and the mask's hole). Groups and texts default to false
    // so labels never steal a press from the button they sit on.
    bool raycastTarget = false;

    void* owner = nullptr;  // the game object this widget belongs to (a LevelItem, ...)

    // When set, the active children are laid out side by side, this far apart, centred in this
    // widget (a row of prizes stays centred whatever number of them is shown). ArrangeRows
    // applies it.
    std::optional<float> rowSpacing;

    // Hierarchy. A parent owns its children; later children draw on top of earlier ones.
    Widget* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<Widget>>& Children() const { return children_; }
    Widget* AddChild(std::unique_ptr<Widget> child);
    template <class T = Widget>
    T* CreateChild(const std::string& childName) {
        return static_cast<T*>(AddChild(std::make_unique<T>(childName)));
    }
    std::unique_ptr<Widget> Detach(Widget* child);
    Widget* Child(const std::string& childName) const;
    // "Menu/Bottom/LevelMode" relative to this widget; null when absent.
    Widget* Find(const std::string& path) const;
    // First widget named so, depth-first, this widget included.
    Widget* FindDeep(const std::string& widgetName);
    void FindAll(const std::string& widgetName, std::vector<Widget*>& out);
    // Names from the topmost ancestor's child down to this widget ("Menu/Bottom/LevelMode"); the
    // canvas root itself is not part of any path.
    std::string Path() const;
    bool IsAncestorOf(const Widget* w) const;  // true for w == this too
    // Changes whenever a widget is added to or taken out of this subtree, so a walk over the
    // tree (the language refresh) can skip frames where nothing new appeared.
    uint64_t Revision() const { return revision_; }

    template <class T>
    T* As() { return dynamic_cast<T*>(this); }
    template <class T>
    const T* As() const { return dynamic_cast<const T*>(this); }

    // Deep copy of the layout and content, with no parent. Click handlers are not copied: a
    // copied template gets its own handlers from the code that made it.
    std::unique_ptr<Widget> Clone() const;

protected:
    Widget(WidgetKind kind, std::string name) : name(std::move(name)), kind_(kind) {}
    virtual std::unique_ptr<Widget> CloneSelf() const;
    void CopyBaseTo(Widget& to) const;
private:
    std::unique_ptr<Widget> CloneRec() const;
    WidgetKind kind_;
    bool active_ = true;
    Widget* parent_ = nullptr;
    std::vector<std::unique_ptr<Widget>> children_;
    uint64_t revision_ = 0;
    glm::vec2 canvasSize_{kCanvasWidth, kCanvasHeight};
    void BumpRevision();
};

enum class TextAlign { Left, Center, Right };

class TextWidget : public Widget {
public:
    explicit TextWidget(std::string name = "Text") : Widget(WidgetKind::Text, std::move(name)) {}
    std::string text;
    float fontSize = 36.0f;
    glm::vec4 color{1.0f};
    TextAlign align = TextAlign::Center;
    std::string key;  // localisation key; empty = the text is set by code
    std::vector<std::string> args;  // what replaces "{0}", "{1}", ... in the key's text
    std::string icon;  // an icon of the game's family (icons.h) drawn before the text; empty = none
    bool bold = false;  // drawn heavier (a caption)
    // A ring of this colour and width (canvas units) around every glyph; none when width is 0.
    glm::vec4 outline{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;
    // A named sprite drawn in the text's run of spaces (a picture the text leaves room for, as
    // in "Reward:        x1"), in this colour; empty = none.
    std::string gapSprite;
    glm::vec4 gapColor{1.0f};

protected:
    std::unique_ptr<Widget> CloneSelf() const override;
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class ImageWidget : public Widget {
public:
    explicit ImageWidget(std::string name = "Image") : ImageWidget(WidgetKind::Image, std::move(name)) {}
    std::string sprite;  // empty = a solid rectangle in `color`
    glm::vec4 color{1.0f};
    float fillAmount = 1.0f;  // 0..1, used unless fillMethod is None
    FillMethod fillMethod = FillMethod::None;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;  // radial only
    float fillStart = 0.0f;     // radial only: where the fill begins, in turns clockwise from twelve
    float cornerRadius = 0.0f;  // canvas units, for rounded panels
    void SetFill(float amount);  // clamped to 0..1

protected:
    ImageWidget(WidgetKind kind, std::string name) : Widget(kind, std::move(name)) { raycastTarget = true; }
    std::unique_ptr<Widget> CloneSelf() const override;
    void CopyImageTo(ImageWidget& to) const;
};

// A button is drawn as an image (its own sprite and colour; colour alpha 0 for an invisible hit
// area) and dispatches clicks. Its name is the dispatch name.
class ButtonWidget : public ImageWidget {
public:
    explicit ButtonWidget(std::string name = "Button") : ImageWidget(WidgetKind::Button, std::move(name)) {}
    bool interactable = true;
    // Set while the pointer that pressed the button is held over it: the renderer darkens the
    // target image (or the button itself) with pressedTint.
    bool pressed = false;
    glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    ImageWidget* targetImage = nullptr;  // a descendant image that shows the pressed look
    ImageWidget* TargetImage() { return targetImage ? targetImage : this; }

    void AddListener(std::function<void()> handler) { onClick_.push_back(std::move(handler)); }
    void RemoveAllListeners() { onClick_.clear(); }
    // Runs the handlers in the order they were added. A handler may change the tree (close the
    // popup that holds this button) or add handlers; those added run from the next click on.
    void Click();

protected:
    std::unique_ptr<Widget> CloneSelf() const override;

private:
    std::vector<std::function<void()>> onClick_;
};

// A vertical scroll view: its rect is the viewport (drawing and touches of everything below it
// are clipped to it) and one child, the content, moves inside it.
class ScrollWidget : public Widget {
public:
    explicit ScrollWidget(std::string name = "Scroll") : Widget(WidgetKind::Scroll, std::move(name)) {
        raycastTarget = true;
    }
    std::string contentName = "Content";
    Widget* Content() const { return Child(contentName); }
    // 1 = content top at the viewport top, 0 = content bottom at the viewport bottom. Content no
    // taller than the viewport stays at the top and reads 1.
    float NormalizedPosition() const;
    void SetNormalizedPosition(float v);  // clamped to 0..1
    // Moves the content by dy canvas units (+ = down, as the finger moves), clamped to the ends.
    void ScrollBy(float dy);
    float ScrollRange() const;  // content height minus viewport height, at least 0

protected:
    std::unique_ptr<Widget> CloneSelf() const override;
};

// The tutorial overlay: takes every touch inside its rect except inside the hole, so only what
// lies under the hole can be pressed. Drawn in `color` as its rect minus the hole.
class MaskWidget : public Widget {
public:
    explicit MaskWidget(std::string name = "Mask") : Widget(WidgetKind::Mask, std::move(name)) {
        raycastTarget = true;
    }
    glm::vec4 color{0.0f, 0.0f, 0.0f, 0.0f};  // invisible but blocking by default
    // The open rectangle in canvas units, or none (the overlay blocks everything). Set it every
    // frame to follow a moving target.
    void SetHole(std::optional<Rect> hole) { hole_ = hole; }
    const std::optional<Rect>& Hole() const { return hole_; }
    bool BlocksAt(glm::vec2 p) const;  // p inside the rect and outside the hole

protected:
    std::unique_ptr<Widget> CloneSelf() const override;

private:
    std::optional<Rect> hole_;
};

// Lays out every row (Widget::rowSpacing) under root; run once a frame before drawing.
void ArrangeRows(Widget& root);

// Parses "#RRGGBBAA" or "#RRGGBB" (alpha FF); nullopt when malformed.
std::optional<glm::vec4> ParseColor(const std::string& text);

}  // namespace platform
