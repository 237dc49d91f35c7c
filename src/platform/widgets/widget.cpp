// The widget tree: hierarchy, layout of rects in the reference canvas, alpha, copies, and the
// state of each kind (fill, button clicks, scroll position, mask hole). Used by every UI caller.
#include "platform/widgets/widget.h"

#include <algorithm>
#include <cstdio>

namespace platform {

Rect Rect::Intersect(const Rect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(Right(), o.Right()), y1 = std::min(Bottom(), o.Bottom());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

const char* WidgetKindName(WidgetKind kind) {
    switch (kind) {
        case WidgetKind::Group: return "group";
        case WidgetKind::Text: return "text";
        case WidgetKind::Image: return "image";
        case WidgetKind::Button: return "button";
        case WidgetKind::Scroll: return "scroll";
        case WidgetKind::Mask: return "mask";
        case WidgetKind::Particles: return "particles";
    }
    // Reached only by a value outside the enumerators, which reads as a plain group.
    return "group";
}

Widget::~Widget() = default;

bool Widget::ActiveInHierarchy() const {
    for (const Widget* w = this; w; w = w->parent_)
        if (!w->active_) return false;
    return true;
}

bool Widget::OpeningInHierarchy() const {
    for (const Widget* w = this; w; w = w->parent_)
        if (w->opening) return true;
    return false;
}

float Widget::EffectiveAlpha() const {
    float a = 1.0f;
    for (const Widget* w = this; w; w = w->parent_) a *= w->alpha;
    return a;
}

// Recurses up to the topmost widget, the only one whose canvasSize_ counts here. Nothing is
// cached, so a changed field shows in the next call. In a parent 1080 wide at x = 0, anchors 0.5,
// pivot 0.5 and size 100 give a pivot at 540 and a left edge at 490. Anchors 0 and 1 with size -40
// give a width of 1040 starting at 20.
Rect Widget::LayoutRect() const {
    Rect p = parent_ ? parent_->LayoutRect() : Rect{0, 0, canvasSize_.x, canvasSize_.y};
    glm::vec2 a0{p.x + anchorMin.x * p.w, p.y + anchorMin.y * p.h};
    glm::vec2 a1{p.x + anchorMax.x * p.w, p.y + anchorMax.y * p.h};
    glm::vec2 sz = (a1 - a0) + size;
    glm::vec2 pivotAt = a0 + (a1 - a0) * pivot + position;
    glm::vec2 topLeft = pivotAt - pivot * sz;
    return {topLeft.x, topLeft.y, sz.x, sz.y};
}

Widget::Transform Widget::CanvasTransform() const {
    Transform up = parent_ ? parent_->CanvasTransform() : Transform{};
    Rect r = LayoutRect();
    glm::vec2 pivotAt{r.x + pivot.x * r.w, r.y + pivot.y * r.h};
    // Scale about the pivot, then the ancestors' mapping.
    glm::vec2 c = pivotAt * (glm::vec2(1.0f) - scale);
    // This is up.Apply(p * scale + c) multiplied out. With scale 2 about a pivot at 540, c is
    // -540: the pivot maps to 540 again, while 490 moves to 440, twice as far from it.
    return {scale * up.scale, c * up.scale + up.offset};
}

Rect Widget::CanvasRect() const {
    Rect r = LayoutRect();
    Transform t = CanvasTransform();
    glm::vec2 a = t.Apply({r.x, r.y});
    glm::vec2 b = t.Apply({r.Right(), r.Bottom()});
    // A negative scale swaps the two corners, so min and abs keep x, y at the top-left and the
    // size non-negative.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

glm::vec2 Widget::CanvasScale() const { return CanvasTransform().scale; }

glm::vec2 Widget::CanvasSize() const {
    const Widget* top = this;
    while (top->parent_) top = top->parent_;
    return top->canvasSize_;
}

Rect Widget::ClipRect() const {
    const glm::vec2 size = CanvasSize();
    Rect clip{0, 0, size.x, size.y};
    // Starts at the parent: a scroll view is limited by the scroll views above it, not by its own
    // viewport. Nested viewports narrow the result step by step.
    for (const Widget* w = parent_; w; w = w->parent_)
        if (w->kind_ == WidgetKind::Scroll) clip = clip.Intersect(w->CanvasRect());
    return clip;
}

// Takes ownership and returns a plain pointer, valid as long as the child lives. A null child
// changes nothing and returns null.
Widget* Widget::AddChild(std::unique_ptr<Widget> child) {
    if (!child) return nullptr;
    child->parent_ = this;
    children_.push_back(std::move(child));
    BumpRevision();
    return children_.back().get();
}

void Widget::BumpRevision() {
    // Bumps this widget and every ancestor, so a reader that watches only the root still notices a
    // change deep in the tree.
    for (Widget* w = this; w; w = w->parent_) ++w->revision_;
}

// Searches direct children only. Ownership passes to the caller, so dropping the result destroys
// the whole subtree; null means it was not a child here.
std::unique_ptr<Widget> Widget::Detach(Widget* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() == child) {
            // Moved out before the erase, which would otherwise destroy the child along with its
            // slot.
            std::unique_ptr<Widget> out = std::move(*it);
            children_.erase(it);
            out->parent_ = nullptr;
            BumpRevision();
            return out;
        }
    }
    return nullptr;
}

Widget* Widget::Child(const std::string& childName) const {
    for (const auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

// Walks one name at a time, taking the first direct child that matches and never going back to try
// a later sibling of the same name.
Widget* Widget::Find(const std::string& path) const {
    const Widget* at = this;
    size_t start = 0;
    // The test is <= so that a trailing slash gets one more round: for "Menu/" start becomes 5,
    // the part is empty and the result is null. An empty path and a doubled slash end the same
    // way.
    while (at && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty()) return nullptr;
        at = at->Child(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Widget*>(at == this ? nullptr : at);
}

Widget* Widget::FindDeep(const std::string& widgetName) {
    if (name == widgetName) return this;
    for (auto& c : children_)
        if (Widget* w = c->FindDeep(widgetName)) return w;
    return nullptr;
}

// Appends in depth-first order, parents before children, and leaves what is already in out alone.
void Widget::FindAll(const std::string& widgetName, std::vector<Widget*>& out) {
    if (name == widgetName) out.push_back(this);
    for (auto& c : children_) c->FindAll(widgetName, out);
}

std::string Widget::Path() const {
    std::string path;
    // Stops at the widget that has no parent, so the topmost widget itself yields an empty path.
    for (const Widget* w = this; w && w->parent_; w = w->parent_)
        path = path.empty() ? w->name : w->name + "/" + path;
    return path;
}

bool Widget::IsAncestorOf(const Widget* w) const {
    for (; w; w = w->parent_)
        if (w == this) return true;
    return false;
}

// Copies the fields shared by all kinds. Parent, children and revision are left to AddChild, and
// owner is copied as a bare pointer, so the copy refers to the same game object.
void Widget::CopyBaseTo(Widget& to) const {
    to.name = name;
    to.active_ = active_;
    to.anchorMin = anchorMin;
    to.anchorMax = anchorMax;
    to.pivot = pivot;
    to.position = position;
    to.size = size;
    to.scale = scale;
    to.alpha = alpha;
    to.raycastTarget = raycastTarget;
    to.owner = owner;
    to.rowSpacing = rowSpacing;
}

// Creates only the right type with its own fields. CloneRec adds the base fields and the children,
// so an override must not do either.
std::unique_ptr<Widget> Widget::CloneSelf() const { return std::make_unique<Widget>(name); }

namespace {
// The path from `from` down to its descendant `to`, as Find takes it.
std::string RelativePath(const Widget* from, const Widget* to) {
    std::string path;
    for (const Widget* w = to; w && w != from; w = w->Parent()) path = path.empty() ? w->name : w->name + "/" + path;
    return path;
}

// Points each copied button's target image at the copy of the original's target.
void RelinkTargets(const Widget& from, Widget& to) {
    if (auto* fb = from.As<ButtonWidget>()) {
        auto* tb = to.As<ButtonWidget>();
        tb->targetImage = nullptr;
        // A target outside the button's own subtree has no counterpart in the copy and stays null,
        // which makes TargetImage() fall back to the button itself.
        if (fb->targetImage && fb->targetImage != fb && fb->IsAncestorOf(fb->targetImage))
            if (Widget* t = to.Find(RelativePath(fb, fb->targetImage))) tb->targetImage = t->As<ImageWidget>();
    }
    // Pairing by index holds because CloneRec adds the children in order and skips none.
    for (size_t i = 0; i < from.Children().size(); ++i) RelinkTargets(*from.Children()[i], *to.Children()[i]);
}
}  // namespace

std::unique_ptr<Widget> Widget::CloneRec() const {
    std::unique_ptr<Widget> copy = CloneSelf();
    CopyBaseTo(*copy);
    for (const auto& c : children_) copy->AddChild(c->CloneRec());
    return copy;
}

std::unique_ptr<Widget> Widget::Clone() const {
    std::unique_ptr<Widget> copy = CloneRec();
    // Runs after the whole copy is built, since a button's target is one of its descendants and
    // does not exist yet when the button itself is copied.
    RelinkTargets(*this, *copy);
    return copy;
}

std::unique_ptr<Widget> TextWidget::CloneSelf() const {
    auto t = std::make_unique<TextWidget>(name);
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->align = align;
    t->key = key;
    t->args = args;
    t->icon = icon;
    t->bold = bold;
    t->outline = outline;
    t->outlineWidth = outlineWidth;
    t->gapSprite = gapSprite;
    t->gapColor = gapColor;
    return t;
}

void ImageWidget::SetFill(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

// Shared by the image and button copies, so a new image field has to be added only here.
void ImageWidget::CopyImageTo(ImageWidget& to) const {
    to.sprite = sprite;
    to.color = color;
    to.fillAmount = fillAmount;
    to.fillMethod = fillMethod;
    to.fillOrigin = fillOrigin;
    to.fillClockwise = fillClockwise;
    to.fillStart = fillStart;
    to.cornerRadius = cornerRadius;
}

std::unique_ptr<Widget> ImageWidget::CloneSelf() const {
    auto i = std::make_unique<ImageWidget>(name);
    CopyImageTo(*i);
    return i;
}

void ButtonWidget::Click() {
    // A copy, so handlers that add or clear handlers do not disturb this round.
    std::vector<std::function<void()>> handlers = onClick_;
    // The loop touches only the local copy, so a handler may even destroy this button without
    // breaking the handlers still to run.
    for (auto& h : handlers)
        if (h) h();
}

// The copy starts unpressed, and its targetImage is filled in later by RelinkTargets.
std::unique_ptr<Widget> ButtonWidget::CloneSelf() const {
    auto b = std::make_unique<ButtonWidget>(name);
    CopyImageTo(*b);
    b->interactable = interactable;
    b->pressedTint = pressedTint;
    b->disabledTint = disabledTint;
    return b;
}

// Both heights are layout heights, before any scale. Content 1500 high in a viewport of 900 gives
// 600.
float ScrollWidget::ScrollRange() const {
    Widget* c = Content();
    if (!c) return 0.0f;
    return std::max(0.0f, c->LayoutRect().h - LayoutRect().h);
}

float ScrollWidget::NormalizedPosition() const {
    Widget* c = Content();
    float range = ScrollRange();
    // Also keeps the division below from dividing by zero.
    if (!c || range <= 0.0f) return 1.0f;
    float above = LayoutRect().y - c->LayoutRect().y;  // how far the content top sits above the viewport
    return std::clamp(1.0f - above / range, 0.0f, 1.0f);
}

void ScrollWidget::SetNormalizedPosition(float v) {
    Widget* c = Content();
    if (!c) return;
    v = std::clamp(v, 0.0f, 1.0f);
    float desiredTop = LayoutRect().y - (1.0f - v) * ScrollRange();
    // Shifting position.y by some amount moves the layout top by the same amount, so correcting by
    // the difference works for any anchor, pivot or starting position. With a range of 600, v =
    // 0.75 puts the content top 150 above the viewport top.
    c->position.y += desiredTop - c->LayoutRect().y;
}

void ScrollWidget::ScrollBy(float dy) {
    Widget* c = Content();
    if (!c) return;
    float s = CanvasScale().y;
    float view = LayoutRect().y;
    // dy is in canvas units while positions are in layout units: at a scale of 0.5, a finger move
    // of 10 shifts the content by 20. A scale of 0 gives no movement instead of a division by
    // zero.
    float top = c->LayoutRect().y + (s != 0.0f ? dy / s : 0.0f);
    // The lower bound shows the end of the content, the upper bound its start. When everything
    // fits, the two are equal and the content is held at the top.
    top = std::clamp(top, view - ScrollRange(), view);
    c->position.y += top - c->LayoutRect().y;
}

std::unique_ptr<Widget> ScrollWidget::CloneSelf() const {
    auto s = std::make_unique<ScrollWidget>(name);
    s->contentName = contentName;
    return s;
}

bool MaskWidget::BlocksAt(glm::vec2 p) const {
    if (!CanvasRect().Contains(p)) return false;
    return !(hole_ && hole_->Contains(p));
}

std::unique_ptr<Widget> MaskWidget::CloneSelf() const {
    auto m = std::make_unique<MaskWidget>(name);
    m->color = color;
    m->hole_ = hole_;
    return m;
}

std::optional<glm::vec4> ParseColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha starts at 255 and is overwritten only when a fourth pair of digits is present.
    unsigned v[4] = {0, 0, 0, 255};
    // Runs three times for 7 characters and four times for 9, so v is never overrun. "#FF8000"
    // gives 255, 128, 0, 255, or about 1, 0.5, 0, 1 after the division.
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned byte = 0;
        for (size_t k = 1 + i * 2; k < 3 + i * 2; ++k) {
            char ch = text[k];
            int d = (ch >= '0' && ch <= '9') ? ch - '0'
                  : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                  : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10 : -1;
            if (d < 0) return std::nullopt;
            byte = byte * 16 + static_cast<unsigned>(d);
        }
        v[i] = byte;
    }
    return glm::vec4(v[0], v[1], v[2], v[3]) / 255.0f;
}

}  // namespace platform

namespace platform {

// An inactive widget is skipped with everything below it. The row is placed before its children
// are visited, because their layout rects depend on it.
void ArrangeRows(Widget& w) {
    if (!w.ActiveSelf()) return;
    if (w.rowSpacing) {
        std::vector<Widget*> shown;
        float total = 0;
        for (auto& c : w.Children())
            if (c->ActiveSelf()) {
                shown.push_back(c.get());
                total += c->size.x;
            }
        // The guard matters because size() is unsigned, and 0 - 1 would wrap to a huge number.
        if (!shown.empty()) total += *w.rowSpacing * float(shown.size() - 1);
        const Rect box = w.LayoutRect();
        // Two children 100 wide with spacing 20 total 220; in a box of 400 they start at 90 and
        // 210. A row wider than the box starts at a negative x and overhangs equally on both
        // sides.
        float x = (box.w - total) * 0.5f;
        for (Widget* c : shown) {
            // Placed from the row's top-left corner, each centred on the row's middle line.
            c->anchorMin = c->anchorMax = glm::vec2(0.0f);
            c->position = {x + c->pivot.x * c->size.x, box.h * 0.5f + (c->pivot.y - 0.5f) * c->size.y};
            x += c->size.x + *w.rowSpacing;
        }
    }
    for (auto& c : w.Children()) ArrangeRows(*c);
}

}  // namespace platform
