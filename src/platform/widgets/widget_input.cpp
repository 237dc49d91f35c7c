// Hit testing, the pointer router and the automation queries over the widget tree. Called by
// the frame loop's input step, the tile picker ("pointer over the UI") and the automation layer.
#include "platform/widgets/widget_input.h"

namespace platform {

namespace {

// Returns the topmost widget that takes a touch at p. Alpha and clip are passed down, so they need
// not be worked out again from the ancestors at each level.
Widget* HitRec(Widget& w, glm::vec2 p, float alphaAbove, const Rect& clip) {
    if (!w.ActiveSelf()) return nullptr;
    float a = alphaAbove * w.alpha;
    if (a <= 0.0f) return nullptr;
    // Only the children are cut to the viewport; the scroll view itself is tested against the clip
    // it was given.
    Rect childClip = w.Kind() == WidgetKind::Scroll ? clip.Intersect(w.CanvasRect()) : clip;
    const auto& kids = w.Children();
    // Goes backwards because later children draw on top. Children come before their parent and are
    // tried even when p lies outside the parent's rect.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Widget* hit = HitRec(**it, p, a, childClip)) return hit;
    if (!w.raycastTarget || !clip.Contains(p)) return nullptr;
    // Inside the hole the mask returns null, so the search carries on with the widgets beneath it.
    if (auto* m = w.As<MaskWidget>()) return m->BlocksAt(p) ? &w : nullptr;
    return w.CanvasRect().Contains(p) ? &w : nullptr;
}

ScrollWidget* ScrollFor(Widget* w) {
    for (; w; w = w->Parent())
        if (auto* s = w->As<ScrollWidget>()) return s;
    return nullptr;
}

}  // namespace

Widget* HitTest(Widget& root, glm::vec2 p) {
    if (!root.Visible()) return nullptr;
    // Leaves out the root's own alpha, which HitRec multiplies in itself. This lets root be any
    // subtree and still respect what lies above it.
    float above = root.Parent() ? root.Parent()->EffectiveAlpha() : 1.0f;
    return HitRec(root, p, above, root.ClipRect());
}

bool PointerOverUi(Widget& root, glm::vec2 p) { return HitTest(root, p) != nullptr; }

// Finds the nearest button at or above w, so a hit on an image inside a button counts as a hit on
// that button.
ButtonWidget* ButtonFor(Widget* w) {
    for (; w; w = w->Parent())
        if (auto* b = w->As<ButtonWidget>()) return b;
    return nullptr;
}

namespace {
// Searches down from the root so a widget destroyed since the press is never dereferenced.
bool Holds(const Widget& at, const Widget* w) {
    if (&at == w) return true;
    for (const auto& c : at.Children())
        if (Holds(*c, w)) return true;
    return false;
}
}  // namespace

bool PointerRouter::InTree(const Widget* w) const { return w && Holds(*root_, w); }

// Ends the press without a click. Later held and up calls are ignored until the next down.
void PointerRouter::Cancel() {
    if (InTree(pressed_)) pressed_->pressed = false;
    pressed_ = nullptr;
    scroll_ = nullptr;
    dragging_ = false;
    down_ = false;
}

// Handles one pointer step; down, held and up may be set together, and are worked through in that
// order.
void PointerRouter::HandlePointer(bool down, bool held, bool up, glm::vec2 point) {
    if (down) {
        Cancel();
        down_ = true;
        pressAt_ = last_ = point;
        Widget* hit = HitTest(*root_, point);
        ButtonWidget* b = ButtonFor(hit);
        // A press on a popup that is still opening is swallowed: it began before the player
        // could see what it would hit.
        if (b && b->interactable && !b->OpeningInHierarchy()) {
            pressed_ = b;
            b->pressed = true;
        }
        // Set even when a button was hit, so a press that starts on a button in a list can still
        // turn into a drag.
        scroll_ = ScrollFor(hit);
    }
    if (!down_) return;
    // The tree may have changed since the press (a popup closed under the finger).
    if (pressed_ && !InTree(pressed_)) pressed_ = nullptr;
    if (scroll_ && !InTree(scroll_)) scroll_ = nullptr;

    if (held || up) {
        glm::vec2 moved = point - pressAt_;
        // Compares squared lengths, which avoids a square root. Without a scroll view under the
        // press no drag begins, and the button stays pressed however far the pointer moves.
        if (scroll_ && !dragging_ && glm::dot(moved, moved) > kDragThreshold * kDragThreshold) {
            dragging_ = true;
            last_ = pressAt_;  // the content follows the finger from where it went down
            // Once a drag begins the button is let go for good, so releasing over it does not
            // click.
            if (pressed_) pressed_->pressed = false;
            pressed_ = nullptr;
        }
        if (dragging_ && scroll_) scroll_->ScrollBy(point.y - last_.y);
        // The pressed look goes off when the pointer slides away from the button and comes back
        // when it returns.
        if (pressed_) pressed_->pressed = ButtonFor(HitTest(*root_, point)) == pressed_;
        last_ = point;
    }
    if (up) {
        ButtonWidget* b = InTree(pressed_) ? pressed_ : nullptr;
        // Clears the router before the click, because a handler may destroy the button or change
        // the tree; b keeps the pointer that Cancel drops.
        Cancel();
        // Checks everything again at release: the button may have been disabled, hidden or covered
        // since the press, or the pointer may have left it.
        if (b && b->interactable && b->Visible() && ButtonFor(HitTest(*root_, point)) == b) b->Click();
    }
}

namespace {

void DescribeRec(Widget& w, std::vector<WidgetInfo>& out, bool isRoot) {
    // Testing the widget's own alpha is enough, because Describe has already checked the root and
    // its ancestors.
    if (!w.ActiveSelf() || w.alpha <= 0.0f) return;
    if (!isRoot) {
        WidgetInfo info;
        info.path = w.Path();
        info.kind = WidgetKindName(w.Kind());
        if (auto* t = w.As<TextWidget>()) info.text = t->text;
        // A button is an image too, so it also reports a fill.
        if (auto* i = w.As<ImageWidget>()) info.fill = i->fillMethod == FillMethod::None ? 1.0f : i->fillAmount;
        if (auto* b = w.As<ButtonWidget>()) info.interactable = b->interactable;
        info.rect = w.CanvasRect();
        out.push_back(std::move(info));
    }
    for (auto& c : w.Children()) DescribeRec(*c, out, false);
}

std::string Quoted(const Widget& w) {
    std::string q = w.Path();
    q.insert(q.begin(), '\'');
    q.push_back('\'');
    return q;
}

// Why the button cannot be clicked by a player right now, or "".
std::string WhyNotClickable(Widget& root, ButtonWidget& b) {
    std::string who = "Button " + Quoted(b);
    // The checks run from the plainest cause to the least plain, so the message names the first
    // reason that applies; the hit test comes last because it fails for the earlier causes as
    // well.
    if (!b.ActiveSelf()) return who + " is not visible: it is inactive.";
    for (Widget* w = b.Parent(); w; w = w->Parent())
        if (!w->ActiveSelf()) return who + " is not visible: " + (w->Parent() ? Quoted(*w) : "the canvas") + " is inactive.";
    if (b.EffectiveAlpha() <= 0.0f) return who + " is not visible: it is fully transparent.";
    if (!b.interactable) return who + " is not interactable.";
    if (b.OpeningInHierarchy()) return who + " is not ready: its popup is still opening.";
    glm::vec2 c = b.CanvasRect().Center();
    if (!b.ClipRect().Contains(c)) return who + " is not visible: its centre is outside the screen or its scroll view.";
    Widget* hit = HitTest(root, c);
    if (!hit) return who + " does not take touches at its centre.";
    // A hit on something inside the button still resolves to the button, so its own contents do
    // not count as covering it.
    if (ButtonFor(hit) != &b) return who + " is covered at its centre by " + Quoted(*hit) + ".";
    return "";
}

}  // namespace

std::vector<WidgetInfo> Describe(Widget& root) {
    std::vector<WidgetInfo> out;
    if (root.ActiveInHierarchy() && root.EffectiveAlpha() > 0.0f) DescribeRec(root, out, true);
    return out;
}

// Returns "" after a click, otherwise the reason there was none. A slash in the argument means a
// path from root; without one, every button of that name is a candidate, in tree order.
std::string ClickButton(Widget& root, PointerRouter& router, const std::string& nameOrPath) {
    std::vector<ButtonWidget*> candidates;
    if (nameOrPath.find('/') != std::string::npos) {
        Widget* w = root.Find(nameOrPath);
        if (!w) return "No widget at path '" + nameOrPath + "'.";
        auto* b = w->As<ButtonWidget>();
        if (!b) return "'" + nameOrPath + "' is " + (w->Kind() == WidgetKind::Image ? "an " : "a ") + WidgetKindName(w->Kind()) + ", not a button.";
        candidates.push_back(b);
    } else {
        std::vector<Widget*> named;
        root.FindAll(nameOrPath, named);
        for (Widget* w : named)
            if (auto* b = w->As<ButtonWidget>()) candidates.push_back(b);
        if (candidates.empty())
            return named.empty() ? "No button named '" + nameOrPath + "'."
                                 : "'" + nameOrPath + "' is " + (named[0]->Kind() == WidgetKind::Image ? "an " : "a ") + WidgetKindName(named[0]->Kind()) + ", not a button.";
    }
    std::string firstError, visibleError;
    for (ButtonWidget* b : candidates) {
        std::string why = WhyNotClickable(root, *b);
        if (why.empty()) {
            glm::vec2 c = b->CanvasRect().Center();
            // Drops a press already under way, so the two calls below act as a fresh tap. Both use
            // the same point, so the tap cannot turn into a drag.
            router.Cancel();
            router.HandlePointer(true, true, false, c);
            router.HandlePointer(false, false, true, c);
            return "";
        }
        if (firstError.empty()) firstError = why;
        if (visibleError.empty() && b->Visible()) visibleError = why;
    }
    // A button the player can see explains the failure better than a hidden one of the same name,
    // so its reason wins even when the hidden one came first.
    return visibleError.empty() ? firstError : visibleError;
}

// Goes through the canvas's own router, so a click made here ends a press in progress on that
// canvas.
std::string ClickButton(Canvas& canvas, const std::string& nameOrPath) {
    return ClickButton(canvas.Root(), canvas.Pointer(), nameOrPath);
}

std::string ClickButton(Widget& root, const std::string& nameOrPath) {
    // This router lives for one call and shares no press state with any other.
    PointerRouter router(root);
    return ClickButton(root, router, nameOrPath);
}

}  // namespace platform
