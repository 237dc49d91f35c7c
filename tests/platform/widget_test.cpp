// Tests of the screen-overlay widgets: layout rects, hit testing and blockers, the tutorial mask,
// the pointer router (click, cancel, scroll drag), the layout loader's errors and Describe.
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/widgets/particles.h"
#include "platform/widgets/widget.h"
#include "platform/widgets/widget_input.h"
#include "platform/widgets/widget_loader.h"

using namespace platform;
using ::testing::HasSubstr;

namespace {

// Anchors and pivot at the top-left make r an offset from the parent's top-left corner; directly
// under the canvas root it is also the canvas rect. The parent owns the new widget, and the
// returned pointer is good only until that widget is destroyed.
template <class T = Widget>
T* Add(Widget& parent, const std::string& name, Rect r) {
    T* w = parent.CreateChild<T>(name);
    w->anchorMin = w->anchorMax = {0, 0};
    w->pivot = {0, 0};
    w->position = {r.x, r.y};
    w->size = {r.w, r.h};
    return w;
}

// Size is added to the span between the anchors, so zero means exactly as large as the parent.
// Position is not reset, so the widget fills its parent only while that is still zero.
void Stretch(Widget& w) {
    w.anchorMin = {0, 0};
    w.anchorMax = {1, 1};
    w.size = {0, 0};
}

// The flags are pressed now, held, and released now. A full tap needs both calls, because the
// click happens on release; a move in between is (false, true, false).
void Tap(Canvas& c, glm::vec2 p) {
    c.HandlePointer(true, true, false, p);
    c.HandlePointer(false, false, true, p);
}

}  // namespace

TEST(WidgetLayout, AnchorsPivotAndSizeGiveCanvasRects) {
    // The rect comes from two sums. The size is the anchor span times the parent's size plus size,
    // and the pivot sits at the anchor point plus pos. For the centred case the anchor is (300,
    // 400), and half of 100x50 back from it gives (250, 375).
    struct Case {
        const char* what;
        glm::vec2 aMin, aMax, pivot, pos, size;
        Rect expect;
    };
    // Parent: a 400x200 panel with its top-left at (100, 300).
    const Case cases[] = {
        {"fixed, centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 375, 100, 50}},
        {"fixed, top-left pivot and offset", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {110, 320, 30, 40}},
        {"fixed, bottom-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50}, {445, 445, 50, 50}},
        {"stretch, filled", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 300, 400, 200}},
        {"stretch, 20 margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {120, 320, 360, 160}},
        {"stretch across, fixed height at top", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 60}, {100, 310, 400, 60}},
    };
    Canvas canvas;
    Widget* panel = Add(canvas.Root(), "Panel", {100, 300, 400, 200});
    for (const Case& c : cases) {
        Widget* w = panel->CreateChild("W");
        w->anchorMin = c.aMin;
        w->anchorMax = c.aMax;
        w->pivot = c.pivot;
        w->position = c.pos;
        w->size = c.size;
        // With the 20 margin the size is 400 - 40 by 200 - 40, and the central pivot shares the
        // loss between both sides, giving (120, 320). In the bottom-right case each edge is 500 -
        // 5 - 50 = 445.
        EXPECT_EQ(w->CanvasRect(), c.expect) << c.what;
        // Detach hands back ownership and the result is dropped, so the widget is destroyed and
        // the next case starts with an empty panel.
        panel->Detach(w);
    }
}

TEST(WidgetLayout, ScaleActsAboutThePivotAndCarriesToChildren) {
    Canvas canvas;
    Widget* panel = Add(canvas.Root(), "Panel", {100, 100, 200, 100});
    panel->pivot = {0.5f, 0.5f};
    panel->position = {200, 150};  // pivot at the same place, so the rect is still (100,100)-(300,200)
    Widget* child = panel->CreateChild("Child");
    Stretch(*child);
    panel->scale = {2, 2};
    // The pivot at (200, 150) stays put while the distances to the edges double: 100 becomes 200
    // across and 50 becomes 100 down, so the rect runs from (0, 50) to (400, 250).
    EXPECT_EQ(panel->CanvasRect(), (Rect{0, 50, 400, 200}));
    EXPECT_EQ(child->CanvasRect(), (Rect{0, 50, 400, 200}));
    EXPECT_EQ(child->CanvasScale(), glm::vec2(2, 2));
}

TEST(WidgetClick, RefusesWithTheReasonAndClicksOtherwise) {
    Canvas canvas;
    Widget* menu = Add(canvas.Root(), "Menu", {0, 0, 1080, 1920});
    auto* ok = Add<ButtonWidget>(*menu, "Start", {100, 100, 200, 100});
    std::vector<int> order;
    ok->AddListener([&] { order.push_back(1); });
    ok->AddListener([&] { order.push_back(2); });
    // ClickButton returns an empty string when the click went through and otherwise the reason it
    // did not.
    EXPECT_EQ(ClickButton(canvas, "Start"), "");
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // Each setup spoils one thing about the group or the button, and the reason is the part of the
    // message that must name it.
    struct Case {
        const char* what;
        std::function<void(Widget& group, ButtonWidget& b)> setup;
        const char* reason;
    };
    const Case cases[] = {
        {"inactive", [](Widget&, ButtonWidget& b) { b.SetActive(false); }, "'Menu/Shop/Buy' is not visible: it is inactive"},
        {"parent inactive", [](Widget& g, ButtonWidget&) { g.SetActive(false); }, "not visible: 'Menu/Shop' is inactive"},
        {"transparent", [](Widget& g, ButtonWidget&) { g.alpha = 0; }, "not visible: it is fully transparent"},
        {"not interactable", [](Widget&, ButtonWidget& b) { b.interactable = false; }, "'Menu/Shop/Buy' is not interactable"},
        {"off screen", [](Widget&, ButtonWidget& b) { b.position = {2000, 100}; }, "not visible: its centre is outside"},
    };
    // The shop is rebuilt for each case, so one case's damage does not reach the next. In the
    // off-screen case the button's centre lands at (2100, 150), past the 1080 width.
    for (const Case& c : cases) {
        Widget* shop = Add(*menu, "Shop", {0, 0, 1080, 1920});
        auto* buy = Add<ButtonWidget>(*shop, "Buy", {500, 500, 200, 100});
        int clicks = 0;
        buy->AddListener([&] { ++clicks; });
        c.setup(*shop, *buy);
        EXPECT_THAT(ClickButton(canvas, "Buy"), HasSubstr(c.reason)) << c.what;
        // A player's tap at the same place does no more than the automation click.
        Tap(canvas, buy->CanvasRect().Center());
        EXPECT_EQ(clicks, 0) << c.what;
        menu->Detach(shop);
    }
    EXPECT_THAT(ClickButton(canvas, "Nope"), HasSubstr("No button named 'Nope'"));
    Add<TextWidget>(*menu, "Caption", {0, 0, 10, 10});
    // A name with a slash is looked up as a path and can reach a widget of another kind, while a
    // bare name is searched for among buttons, as the two different "No ..." messages show.
    EXPECT_EQ(ClickButton(canvas, "Menu/Caption"), "'Menu/Caption' is a text, not a button.");

    // Of two buttons with one dispatch name, the one a player can press is taken, and a hidden one
    // is reported only when none can be pressed.
    Widget* result = Add(*menu, "Result", {0, 0, 1080, 1920});
    // The hidden Home is added before the usable one, so a lookup that simply took the first match
    // would fail here.
    result->SetActive(false);
    Add<ButtonWidget>(*result, "Home", {0, 1000, 100, 100});
    auto* home = Add<ButtonWidget>(*menu, "Home", {0, 1200, 100, 100});
    int homeClicks = 0;
    home->AddListener([&] { ++homeClicks; });
    EXPECT_EQ(ClickButton(canvas, "Home"), "");
    EXPECT_EQ(homeClicks, 1);
    home->interactable = false;
    // Neither can be pressed now. The one that is at least visible is reported, ahead of the one
    // in the hidden group.
    EXPECT_EQ(ClickButton(canvas, "Home"), "Button 'Menu/Home' is not interactable.");
    home->SetActive(false);
    // With both hidden, the message names the one under Result and the ancestor that hides it, not
    // just the button.
    EXPECT_EQ(ClickButton(canvas, "Home"), "Button 'Menu/Result/Home' is not visible: 'Menu/Result' is inactive.");
    EXPECT_THAT(ClickButton(canvas, "Menu/Nope"), HasSubstr("No widget at path 'Menu/Nope'"));
}

TEST(WidgetClick, AFullScreenBackdropBlocksWhatIsUnderIt) {
    Canvas canvas;
    Widget* menu = Add(canvas.Root(), "Menu", {0, 0, 1080, 1920});
    auto* level = Add<ButtonWidget>(*menu, "LevelMode", {400, 1500, 280, 120});
    int clicks = 0;
    level->AddListener([&] { ++clicks; });
    Widget* popup = Add(canvas.Root(), "Setting", {0, 0, 1080, 1920});
    auto* backdrop = popup->CreateChild<ImageWidget>("Backdrop");
    Stretch(*backdrop);
    backdrop->color = {0, 0, 0, 0.7f};
    auto* label = popup->CreateChild<TextWidget>("Title");  // texts take no touches
    Stretch(*label);

    glm::vec2 at = level->CanvasRect().Center();
    // The title lies above the backdrop and covers the same point, but it takes no touches, so the
    // backdrop is the one named.
    EXPECT_EQ(ClickButton(canvas, "LevelMode"), "Button 'Menu/LevelMode' is covered at its centre by 'Setting/Backdrop'.");
    Tap(canvas, at);
    EXPECT_EQ(clicks, 0);
    // The point is far from any button; the backdrop alone makes the pointer count as being over
    // the UI, which keeps the touch from what lies behind.
    EXPECT_TRUE(canvas.PointerOverUi({10, 10}));

    popup->SetActive(false);
    // Menu still spans the whole screen, but a plain widget takes no touches, so it does not
    // count.
    EXPECT_FALSE(canvas.PointerOverUi({10, 10}));
    EXPECT_EQ(ClickButton(canvas, "LevelMode"), "");
    Tap(canvas, at);
    // One click came from ClickButton and one from the tap; the two routes must agree.
    EXPECT_EQ(clicks, 2);
}

TEST(WidgetClick, ATextOnAButtonPassesThePressToIt) {
    Canvas canvas;
    auto* b = Add<ButtonWidget>(canvas.Root(), "Next", {100, 100, 300, 100});
    auto* caption = b->CreateChild<TextWidget>("Label");
    Stretch(*caption);
    caption->raycastTarget = true;  // even a text that takes touches belongs to its button
    int clicks = 0;
    b->AddListener([&] { ++clicks; });
    // (250, 150) is the centre of the button, and the stretched caption is the topmost widget
    // there.
    Tap(canvas, {250, 150});
    EXPECT_EQ(ClickButton(canvas, "Next"), "");
    EXPECT_EQ(clicks, 2);
}

TEST(WidgetMask, PassesTouchesOnlyInsideItsHoleAndTheHoleMoves) {
    Canvas canvas;
    auto* a = Add<ButtonWidget>(canvas.Root(), "UseProp_1", {100, 1600, 150, 150});
    auto* b = Add<ButtonWidget>(canvas.Root(), "UseProp_2", {300, 1600, 150, 150});
    int clicksA = 0, clicksB = 0;
    a->AddListener([&] { ++clicksA; });
    b->AddListener([&] { ++clicksB; });
    // Added last, so it is drawn over both buttons and is met first by a touch.
    auto* mask = canvas.Root().CreateChild<MaskWidget>("GuideMask");
    Stretch(*mask);

    // No hole: everything is blocked.
    EXPECT_THAT(ClickButton(canvas, "UseProp_1"), HasSubstr("covered at its centre by 'GuideMask'"));
    EXPECT_TRUE(canvas.PointerOverUi({540, 500}));

    // The hole is given in canvas coordinates, so a widget's CanvasRect can be passed as it is.
    mask->SetHole(a->CanvasRect());
    // The hole spans x from 100 to 250. The first tap, at x = 175, goes through it; the second, at
    // x = 375, meets the mask.
    Tap(canvas, a->CanvasRect().Center());
    Tap(canvas, b->CanvasRect().Center());
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);
    EXPECT_THAT(ClickButton(canvas, "UseProp_2"), HasSubstr("covered at its centre by 'GuideMask'"));

    // Inside the hole over nothing, the touch reaches the 3D table.
    mask->SetHole(Rect{0, 0, 1080, 1000});
    // The hole ends at y = 1000, so 500 is inside it and 1200 is not.
    EXPECT_FALSE(canvas.PointerOverUi({540, 500}));
    EXPECT_TRUE(canvas.PointerOverUi({540, 1200}));

    // A new hole replaces the old one: the first button is blocked again and its count stays at 1.
    mask->SetHole(b->CanvasRect());
    Tap(canvas, a->CanvasRect().Center());
    EXPECT_EQ(ClickButton(canvas, "UseProp_2"), "");
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 1);
}

TEST(WidgetPointer, ClickNeedsPressAndReleaseOnTheSameButton) {
    Canvas canvas;
    auto* a = Add<ButtonWidget>(canvas.Root(), "A", {100, 100, 200, 100});
    auto* b = Add<ButtonWidget>(canvas.Root(), "B", {100, 400, 200, 100});
    int clicksA = 0, clicksB = 0;
    a->AddListener([&] { ++clicksA; });
    b->AddListener([&] { ++clicksB; });

    canvas.HandlePointer(true, true, false, {200, 150});
    EXPECT_TRUE(a->pressed);
    // The finger is now over B, but the press still belongs to A. The release there clicks
    // neither: A because the finger has left it, B because it was not pressed.
    canvas.HandlePointer(false, true, false, {200, 450});
    EXPECT_FALSE(a->pressed);  // the pressed look follows the finger
    canvas.HandlePointer(false, false, true, {200, 450});
    EXPECT_EQ(clicksA + clicksB, 0);

    // Sliding off and back onto the pressed button still clicks it on release.
    canvas.HandlePointer(true, true, false, {200, 150});
    canvas.HandlePointer(false, true, false, {200, 450});
    canvas.HandlePointer(false, true, false, {210, 160});
    EXPECT_TRUE(a->pressed);
    canvas.HandlePointer(false, false, true, {210, 160});
    EXPECT_FALSE(a->pressed);
    EXPECT_EQ(clicksA, 1);

    // A button that turns non-interactable while held does not click.
    canvas.HandlePointer(true, true, false, {200, 150});
    // Interactability counts at the release as well, so the press accepted a moment earlier is not
    // enough.
    a->interactable = false;
    canvas.HandlePointer(false, false, true, {200, 150});
    EXPECT_EQ(clicksA, 1);
}

TEST(WidgetScroll, DragMovesTheNormalisedPositionClampsAndCancelsThePress) {
    Canvas canvas;
    auto* scroll = Add<ScrollWidget>(canvas.Root(), "Levels", {0, 200, 1080, 1000});
    // The scroll view requires a child named exactly Content. Here it is 3000 tall in a 1000 tall
    // view, which leaves 2000 to scroll.
    Widget* content = scroll->CreateChild("Content");
    content->anchorMin = {0, 0};
    content->anchorMax = {1, 0};
    content->pivot = {0.5f, 0};
    content->size = {0, 3000};
    auto* level = Add<ButtonWidget>(*content, "Level_1", {440, 100, 200, 200});
    auto* deep = Add<ButtonWidget>(*content, "Level_9", {440, 2400, 200, 200});
    int clicks = 0;
    level->AddListener([&] { ++clicks; });

    // Position 1 is the top and 0 the bottom, so a fresh view starts at 1.
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 1.0f);
    EXPECT_THAT(ClickButton(canvas, "Level_9"), HasSubstr("outside the screen or its scroll view"));
    // At the top this button's centre is at y = 200 + 2400 + 100 = 2700, well below the view's
    // bottom edge at 1200.
    EXPECT_EQ(HitTest(canvas.Root(), deep->CanvasRect().Center()), nullptr);  // clipped away

    // Press on a level button and drag up by 1000: half of the 2000 range.
    canvas.HandlePointer(true, true, false, {540, 400});
    EXPECT_TRUE(level->pressed);
    canvas.HandlePointer(false, true, false, {540, 390});  // within the threshold: still a press
    EXPECT_TRUE(level->pressed);
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 1.0f);
    canvas.HandlePointer(false, true, false, {540, -600});
    EXPECT_FALSE(level->pressed);
    // The finger moved from 400 to -600, so the content went up 1000 of its 2000 range: 1 - 0.5 =
    // 0.5.
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 0.5f);
    canvas.HandlePointer(false, false, true, {540, -600});
    // Once the drag passed the threshold the press was cancelled for good, so the release clicks
    // nothing.
    EXPECT_EQ(clicks, 0);

    // Far beyond the end: clamped at the bottom, then at the top.
    canvas.HandlePointer(true, true, false, {540, 1000});
    canvas.HandlePointer(false, true, false, {540, -5000});
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 0.0f);
    // At position 0 the content's bottom edge meets the view's, 200 + 1000 = 1200, with no gap
    // below it.
    EXPECT_FLOAT_EQ(content->CanvasRect().Bottom(), 1200.0f);
    // Still the same held drag, now pulled the other way; the finger does not have to lift for the
    // position to come back from one limit to the other.
    canvas.HandlePointer(false, true, false, {540, 9000});
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 1.0f);
    EXPECT_FLOAT_EQ(content->CanvasRect().y, 200.0f);
    canvas.HandlePointer(false, false, true, {540, 9000});

    scroll->SetNormalizedPosition(0.2f);
    EXPECT_NEAR(scroll->NormalizedPosition(), 0.2f, 1e-5f);
    // At 0.2 the content is scrolled by 0.8 of the range, 1600. That puts the centre of Level_9 at
    // 2700 - 1600 = 1100, inside the view's 200 to 1200.
    EXPECT_NEAR(content->CanvasRect().y, 200.0f - 1600.0f, 1e-3f);
    EXPECT_EQ(ClickButton(canvas, "Level_9"), "");  // now scrolled into view
}

TEST(WidgetDescribe, ListsOnlyVisibleWidgets) {
    Canvas canvas;
    Widget* menu = Add(canvas.Root(), "Menu", {0, 0, 1080, 1920});
    auto* title = Add<TextWidget>(*menu, "Title", {0, 0, 1080, 100});
    title->text = "Quorbel";
    auto* bar = Add<ImageWidget>(*menu, "Fill", {0, 200, 1080, 50});
    bar->fillMethod = FillMethod::Horizontal;
    bar->SetFill(0.25f);
    auto* start = Add<ButtonWidget>(*menu, "Start", {0, 300, 200, 100});
    // Being disabled does not hide a button: it is still listed, with its interactable value set
    // to false.
    start->interactable = false;
    Widget* hidden = Add(*menu, "Hidden", {0, 0, 10, 10});
    hidden->SetActive(false);
    hidden->CreateChild<TextWidget>("Inner");
    Widget* faded = Add(*menu, "Faded", {0, 0, 10, 10});
    // Zero alpha hides the whole subtree, so the button added below it must not be listed either.
    faded->alpha = 0;
    faded->CreateChild<ButtonWidget>("Ghost");

    std::vector<WidgetInfo> list = Describe(canvas.Root());
    std::vector<std::string> paths;
    for (const auto& w : list) paths.push_back(w.path);
    // Parents come before their children and siblings keep their order. The checks below index
    // into this list, so they depend on that order.
    EXPECT_EQ(paths, (std::vector<std::string>{"Menu", "Menu/Title", "Menu/Fill", "Menu/Start"}));
    EXPECT_EQ(list[1].kind, "text");
    EXPECT_EQ(list[1].text, "Quorbel");
    EXPECT_FALSE(list[1].fill.has_value());
    // The fallback of -1 turns a missing fill into a failed comparison instead of a read from an
    // empty optional.
    EXPECT_FLOAT_EQ(list[2].fill.value_or(-1), 0.25f);
    EXPECT_EQ(list[3].interactable, std::optional<bool>(false));
}

TEST(WidgetClone, CopiesContentRelinksTheTargetAndDropsHandlers) {
    ButtonWidget stage("Stage");
    auto* icon = stage.CreateChild<ImageWidget>("Icon");
    icon->sprite = "lock";
    // A raw pointer to a widget inside the button. Copied unchanged, it would make the clone refer
    // to the original's icon and dangle once the original is gone.
    stage.targetImage = icon;
    int clicks = 0;
    stage.AddListener([&] { ++clicks; });
    std::unique_ptr<Widget> copy = stage.Clone();
    auto* b = copy->As<ButtonWidget>();
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->targetImage, nullptr);
    // Checked against the clone's own Icon, found by path, to prove that the pointer was moved
    // over to the copied subtree.
    EXPECT_EQ(b->targetImage, copy->Find("Icon"));
    EXPECT_EQ(b->targetImage->sprite, "lock");
    // The handler was written for the original, so a click on the clone must not reach it.
    b->Click();
    EXPECT_EQ(clicks, 0);
}

TEST(WidgetLoader, BuildsTheTreeFromJson) {
    // One document with every widget kind the loader knows from these tests, giving some fields
    // and leaving others out so that their defaults are exercised too.
    const char* text = R"({
      "kind": "group", "name": "Menu", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
      "children": [
        {"kind": "image", "name": "Back", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0],
         "color": "#10203040", "fill": 0.5, "fillMethod": "radial360", "fillOrigin": 2, "radius": 24},
        {"kind": "button", "name": "LevelMode", "pos": [0, 600], "size": [300, 120], "target": "Icon",
         "interactable": false, "children": [
           {"kind": "image", "name": "Icon", "sprite": "play"},
           {"kind": "text", "name": "Label", "text": "Play", "fontSize": 48, "align": "left", "key": "play"}]},
        {"kind": "scroll", "name": "Map", "children": [{"kind": "group", "name": "Content"}]},
        {"kind": "mask", "name": "Guide", "active": false, "hole": [1, 2, 3, 4], "color": "#000000"},
        {"kind": "particles", "name": "Fx", "capacity": 40},
        {"kind": "text", "name": "Caption", "text": "Pung!", "bold": true, "outline": "#201008", "outlineWidth": 8}
      ]})";
    // The JSON is passed as text; the second argument is the name that error messages show for it.
    UiLoadResult r = LoadWidgetJson(text, "data/ui/menu.json");
    ASSERT_TRUE(r.Ok()) << r.error;
    // Paths start below the widget they are searched from, so the root's own name, Menu, is not
    // part of them.
    auto* back = r.root->Find("Back")->As<ImageWidget>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->CanvasRect(), (Rect{0, 0, 1080, 1920}));
    // The eight digits are red, green, blue and alpha, so 20 is the green byte and 40 the alpha.
    EXPECT_NEAR(back->color.g, 0x20 / 255.0f, 1e-6f);
    EXPECT_NEAR(back->color.a, 0x40 / 255.0f, 1e-6f);
    EXPECT_EQ(back->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(back->fillOrigin, 2);
    auto* button = r.root->Find("LevelMode")->As<ButtonWidget>();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(button->targetImage, r.root->Find("LevelMode/Icon"));
    // No anchors are given, and the result matches centred anchors and pivot on the 1080x1920
    // canvas: 540 - 150 = 390 and 960 + 600 - 60 = 1500.
    EXPECT_EQ(button->CanvasRect(), (Rect{390, 1500, 300, 120}));
    auto* label = r.root->Find("LevelMode/Label")->As<TextWidget>();
    EXPECT_EQ(label->align, TextAlign::Left);
    EXPECT_EQ(label->key, "play");
    auto* mask = r.root->Find("Guide")->As<MaskWidget>();
    auto* fx = r.root->Find("Fx")->As<ParticleWidget>();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->Capacity(), 40);
    auto* caption = r.root->Find("Caption")->As<TextWidget>();
    EXPECT_TRUE(caption->bold);
    EXPECT_FLOAT_EQ(caption->outlineWidth, 8.0f);
    EXPECT_NEAR(caption->outline.r, 0x20 / 255.0f, 1e-6f);
    // Find reaches inactive widgets too, otherwise the mask could not be inspected here.
    EXPECT_FALSE(mask->ActiveSelf());
    EXPECT_EQ(mask->Hole(), std::optional<Rect>(Rect{1, 2, 3, 4}));
    // Six digits carry no alpha, and the colour is then fully opaque.
    EXPECT_FLOAT_EQ(mask->color.a, 1.0f);
}

TEST(WidgetLoader, EveryKindOfErrorNamesTheFileAndPath) {
    // The child is one JSON object placed inside a valid document, so the error must come from it
    // alone.
    struct Case {
        const char* what;
        const char* child;
        const char* expect;
    };
    const Case cases[] = {
        {"unknown kind", R"({"kind": "buton", "name": "LevelMode"})", "menu.json: Menu/Bottom/LevelMode: unknown kind 'buton'"},
        {"missing kind", R"({"name": "LevelMode"})", "menu.json: Menu/Bottom/LevelMode: missing required field 'kind'"},
        {"missing name", R"({"kind": "text"})", "menu.json: Menu/Bottom/children[1]: missing required field 'name'"},
        {"wrong type", R"({"kind": "text", "name": "Count", "fontSize": "36"})", "menu.json: Menu/Bottom/Count: field 'fontSize' must be a number"},
        {"bad vector", R"({"kind": "text", "name": "Count", "pos": [1]})", "Menu/Bottom/Count: field 'pos' must be [x, y]"},
        {"duplicate", R"({"kind": "group", "name": "Home"})", "menu.json: Menu/Bottom/Home: duplicate name among siblings"},
        {"typo field", R"({"kind": "text", "name": "Count", "fontsize": 36})", "Menu/Bottom/Count: unknown field 'fontsize' for a text"},
        {"bad colour", R"({"kind": "image", "name": "Bg", "color": "red"})", "Menu/Bottom/Bg: field 'color' must be a colour"},
        {"fill out of range", R"({"kind": "image", "name": "Bg", "fill": 2})", "Menu/Bottom/Bg: field 'fill' must be between 0 and 1"},
        {"swapped anchors", R"({"kind": "group", "name": "G", "anchorMin": [1, 0], "anchorMax": [0, 1]})", "Menu/Bottom/G: anchorMin must not exceed anchorMax"},
        {"scroll without content", R"({"kind": "scroll", "name": "Map"})", "Menu/Bottom/Map: a scroll view needs a content child named 'Content'"},
        {"bad target", R"({"kind": "button", "name": "Go", "target": "Icon"})", "Menu/Bottom/Go: target 'Icon' is not an image inside the button"},
        {"bad enum", R"({"kind": "image", "name": "Bg", "fillMethod": "spiral"})", "Menu/Bottom/Bg: field 'fillMethod' must be none"},
        {"pool too big", R"({"kind": "particles", "name": "Fx", "capacity": 301})", "Menu/Bottom/Fx: field 'capacity' must be a whole number from 1 to 300"},
        {"pool field on a group", R"({"kind": "group", "name": "G", "capacity": 3})", "Menu/Bottom/G: unknown field 'capacity' for a group"},
        {"bold not a bool", R"({"kind": "text", "name": "T", "bold": 1})", "Menu/Bottom/T: field 'bold' must be true or false"},
        {"bad outline", R"({"kind": "text", "name": "T", "outline": "black"})", "Menu/Bottom/T: field 'outline' must be a colour"},
    };
    for (const Case& c : cases) {
        // Home is already the first child of Bottom, so the tested object has index 1. That
        // explains children[1] for the nameless one and makes a second Home a duplicate.
        std::string text = std::string(R"({"kind": "group", "name": "Menu", "children": [
            {"kind": "group", "name": "Bottom", "children": [{"kind": "button", "name": "Home"}, )") +
                           c.child + "]}]}";
        UiLoadResult r = LoadWidgetJson(text, "data/ui/menu.json");
        EXPECT_FALSE(r.Ok()) << c.what;
        // A failed load hands back no tree at all, so a caller cannot go on with a half-built one.
        EXPECT_EQ(r.root, nullptr) << c.what;
        EXPECT_THAT(r.error, HasSubstr(c.expect)) << c.what;
    }

    // Every problem of a file is reported at once.
    UiLoadResult both = LoadWidgetJson(R"({"kind": "group", "name": "P", "children": [
        {"kind": "what", "name": "A"}, {"kind": "text", "name": "B", "text": 3}]})", "p.json");
    // Two siblings are wrong in different ways; both must be in the one message, so loading
    // carries on past the first problem.
    EXPECT_THAT(both.error, HasSubstr("p.json: P/A: unknown kind 'what'"));
    EXPECT_THAT(both.error, HasSubstr("p.json: P/B: field 'text' must be a string"));

    EXPECT_THAT(LoadWidgetJson("{\"kind\": ", "broken.json").error, HasSubstr("broken.json: not valid JSON"));
    EXPECT_THAT(LoadWidgetFile("/nonexistent/ui/x.json").error, HasSubstr("/nonexistent/ui/x.json: cannot be read"));
}

TEST(WidgetLoader, FolderLoadsInDrawOrderAndRefusesAllOnAnyError) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("quorbel_ui_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // A failed ASSERT leaves the test before the clean-up at its end, so files left by such a run
    // are cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the folder is read.
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    write("a_popup.json", R"({"kind": "group", "name": "Setting", "order": 10})");
    write("b_menu.json", R"({"kind": "group", "name": "Menu"})");
    Widget root("Canvas");
    EXPECT_EQ(LoadUiFolder(dir.string(), root), "");
    ASSERT_EQ(root.Children().size(), 2u);
    // By file name the popup would come first, but its order of 10 puts it after the menu, which
    // gives none, and so draws it on top.
    EXPECT_EQ(root.Children()[0]->name, "Menu");
    EXPECT_EQ(root.Children()[1]->name, "Setting");

    // A fresh root, so that the name clash can only come from the files themselves: b_menu and
    // c_bad both define Menu.
    Widget again("Canvas");
    write("c_bad.json", R"({"kind": "group", "name": "Menu"})");
    std::string err = LoadUiFolder(dir.string(), again);
    EXPECT_THAT(err, HasSubstr("c_bad.json: Menu: another view or popup already has this name"));
    // Two of the three files are fine, yet nothing is added; the folder goes in as a whole or not
    // at all.
    EXPECT_TRUE(again.Children().empty());
    fs::remove_all(dir);
}

TEST(WidgetBinder, ReportsEveryMissingOrMistypedPathAtOnce) {
    UiLoadResult r = LoadWidgetJson(R"({"kind": "group", "name": "Menu", "children": [
        {"kind": "text", "name": "Level"}, {"kind": "image", "name": "Vitality"}]})", "data/ui/menu.json");
    ASSERT_TRUE(r.Ok()) << r.error;
    Widget root("Canvas");
    // The canvas root takes ownership here and r.root is empty afterwards, so the widgets are
    // reached through root from now on.
    root.AddChild(std::move(r.root));
    TextWidget* level = nullptr;
    TextWidget* vitality = nullptr;
    Widget* challenge = nullptr;
    ButtonWidget* arcade = nullptr;
    WidgetBinder bind(root, "data/ui/menu.json");
    // Bind does not stop or throw on a bad path. It notes the problem and goes on, so Ok has to be
    // asked once after the last call, before the pointers are used.
    bind.Bind(level, "Menu/Level");
    bind.Bind(vitality, "Menu/Vitality");
    bind.Bind(challenge, "Menu/Challenge");
    bind.Bind(arcade, "Menu/Bottom/ArcadeMode");
    EXPECT_EQ(level, root.Find("Menu/Level"));
    EXPECT_FALSE(bind.Ok());
    // Missing paths come first as one list and mistyped ones follow, although Vitality was bound
    // before Challenge.
    EXPECT_EQ(bind.Error(),
              "data/ui/menu.json: missing widgets Menu/Challenge, Menu/Bottom/ArcadeMode; "
              "Menu/Vitality is an image, expected a text.");
}

TEST(WidgetPointer, SurvivesTheTreeChangingUnderThePress) {
    Canvas canvas;
    Widget* popup = Add(canvas.Root(), "Gift", {0, 0, 1080, 1920});
    auto* close = Add<ButtonWidget>(*popup, "GiftClose", {100, 100, 200, 100});
    int clicks = 0;
    // The handler destroys the popup that holds the button; the second handler still runs.
    close->AddListener([&] { canvas.Root().Detach(popup); });
    close->AddListener([&] { ++clicks; });
    // The first handler destroys the button whose click is still being delivered, so the list of
    // handlers being run must not die with it.
    EXPECT_EQ(ClickButton(canvas, "GiftClose"), "");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(canvas.Find("Gift"), nullptr);

    // Pressed, then destroyed before the release: nothing is clicked and nothing is touched.
    Widget* again = Add(canvas.Root(), "Gift", {0, 0, 1080, 1920});
    auto* ok = Add<ButtonWidget>(*again, "GiftClose", {100, 100, 200, 100});
    ok->AddListener([&] { ++clicks; });
    canvas.HandlePointer(true, true, false, {150, 150});
    EXPECT_EQ(canvas.Pointer().PressedButton(), ok);
    // The returned owner is dropped, so the button is destroyed while the pointer still has it as
    // the pressed one.
    canvas.Root().Detach(again);
    // Both points lie where the button used to be, so a remembered pointer or a stale hit would
    // show itself here.
    canvas.HandlePointer(false, true, false, {160, 150});
    canvas.HandlePointer(false, false, true, {160, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(canvas.Pointer().PressedButton(), nullptr);
}

TEST(WidgetLoader, TheDocumentedExampleLoadsAndBinds) {
    // Built from this source file's own path, so the test does not depend on the working directory
    // it is started from.
    std::string file = std::filesystem::path(__FILE__).parent_path() / "data/ui/setting.json";
    UiLoadResult r = LoadWidgetFile(file);
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.order, 10);
    Canvas canvas;
    // The order was read before this line because the move takes only the tree; the rest of the
    // result stays in r.
    canvas.Root().AddChild(std::move(r.root));
    TextWidget* title = nullptr;
    ButtonWidget* close = nullptr;
    WidgetBinder bind(canvas.Root(), file);
    bind.Bind(title, "Setting/Panel/Title");
    bind.Bind(close, "Setting/Panel/SettingClose");
    ASSERT_TRUE(bind.Ok()) << bind.Error();
    EXPECT_EQ(title->text, "设置");
    // The popup is loaded inactive. Binding still found its widgets, but a click is refused until
    // it is shown.
    EXPECT_THAT(ClickButton(canvas, "SettingClose"), HasSubstr("'Setting' is inactive"));
    canvas.Find("Setting")->SetActive(true);
    EXPECT_EQ(ClickButton(canvas, "SettingClose"), "");
    // This works out to (850, 430): a 120 square whose right edge stops 20 short of x = 990 and
    // whose top is 20 below y = 410.
    EXPECT_EQ(close->CanvasRect(), (Rect{990 - 20 - 120, 410 + 20, 120, 120}));
}
