// The overlay walk without GL: what each widget kind records into the draw list, in order.
#include <gtest/gtest.h>

#include "platform/render/text_metrics.h"
#include "platform/render/widget_draw.h"
#include "platform/widgets/widget.h"

using namespace platform;
using render::DrawCommand;
using render::DrawList;
using Type = DrawCommand::Type;

namespace {

// The full canvas, as the game's overlay root is laid out.
struct CanvasRoot : Widget {
    // Anchors at opposite corners with zero size stretch the root over its whole parent area: size
    // adds to the span between the anchors. The mask test below uses the same settings and expects
    // a width of 1080.
    CanvasRoot() : Widget("Canvas") {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        size = {0, 0};
    }
};

// Reduces a list to its command kinds, so a test can compare what was recorded and in which order
// with one expectation, then look at single commands by index.
std::vector<Type> Types(const DrawList& l) {
    std::vector<Type> t;
    for (const DrawCommand& c : l.Commands()) t.push_back(c.type);
    return t;
}

}  // namespace

// A widget's alpha passes down to its children, while the alpha in its colour stays its own. The
// three widgets after the label each vanish for a different reason: inactive, a fully transparent
// colour, and a zero alpha.
TEST(WidgetDraw, HiddenAndTransparentWidgetsDrawNothingAndAlphaMultipliesDown) {
    CanvasRoot root;
    auto* panel = root.CreateChild<ImageWidget>("Panel");
    panel->alpha = 0.5f;
    panel->color = {1, 0, 0, 0.8f};
    auto* label = panel->CreateChild<TextWidget>("Label");
    label->text = "开始游戏";
    label->color = {0.2f, 0.2f, 0.2f, 1};
    auto* off = root.CreateChild<TextWidget>("Off");
    off->text = "hidden";
    off->SetActive(false);
    auto* clear = root.CreateChild<ImageWidget>("HitArea");
    clear->color = {0, 0, 0, 0};
    auto* gone = root.CreateChild<TextWidget>("Gone");
    gone->text = "faded";
    gone->alpha = 0;

    DrawList list;
    render::DrawWidgets(root, list);
    // Fatal on a mismatch, because the lines below index into the list.
    ASSERT_EQ(Types(list), (std::vector<Type>{Type::Image, Type::Text}));
    // The panel's alpha times its colour's alpha: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(list.Commands()[0].color.a, 0.4f);
    // The label takes the panel's 0.5 but not its colour's 0.8, which would give 0.4 here as well.
    EXPECT_FLOAT_EQ(list.Commands()[1].color.a, 0.5f);
    EXPECT_EQ(list.Commands()[1].text, "开始游戏");
}

TEST(WidgetDraw, PressedAndDisabledButtonsTintTheirTargetImage) {
    CanvasRoot root;
    auto* button = root.CreateChild<ButtonWidget>("Next");
    button->color = {0, 0, 0, 0};  // an invisible hit area over its picture
    auto* face = button->CreateChild<ImageWidget>("Face");
    // White, so a tint multiplied in comes out as the tint itself and can be compared directly.
    face->color = {1, 1, 1, 1};
    button->targetImage = face;

    // Walks the tree into a fresh list at each call, so it sees the button's present state. The
    // transparent button records nothing, which leaves the face as the one command. The size check
    // does not stop the lambda, hence the guard before back().
    auto faceColor = [&] {
        DrawList list;
        render::DrawWidgets(root, list);
        EXPECT_EQ(list.Commands().size(), 1u);
        return list.Commands().empty() ? glm::vec4(0) : list.Commands().back().color;
    };
    EXPECT_EQ(faceColor(), glm::vec4(1, 1, 1, 1));
    button->pressed = true;
    EXPECT_EQ(faceColor(), button->pressedTint);
    // Released before disabling, so that the last check sees the disabled state alone.
    button->pressed = false;
    button->interactable = false;
    EXPECT_EQ(faceColor(), button->disabledTint);
}

TEST(WidgetDraw, ScrollViewClipsItsContentAndMaskLeavesItsHole) {
    CanvasRoot root;
    auto* scroll = root.CreateChild<ScrollWidget>("List");
    scroll->size = {600, 400};
    auto* content = scroll->CreateChild("Content");
    auto* row = content->CreateChild<ImageWidget>("Row");
    row->color = {1, 1, 1, 1};
    auto* mask = root.CreateChild<MaskWidget>("Mask");
    mask->anchorMin = {0, 0};
    mask->anchorMax = {1, 1};
    mask->size = {0, 0};
    mask->color = {0, 0, 0, 0.7f};
    mask->SetHole(Rect{100, 200, 300, 150});

    DrawList list;
    render::DrawWidgets(root, list);
    // The first clip pair encloses the scroll view's row, the second the mask. The indexes used
    // below, 0 and 4, rest on this order.
    ASSERT_EQ(Types(list), (std::vector<Type>{Type::PushClip, Type::Image, Type::PopClip, Type::PushClip,
                                              Type::HoleMask, Type::PopClip}));
    const DrawCommand& clip = list.Commands()[0];
    EXPECT_FLOAT_EQ(clip.rect.w, 600);
    // Centred on a canvas 1080 wide: (1080 - 600) / 2 = 240.
    EXPECT_FLOAT_EQ(clip.rect.x, 240);
    const DrawCommand& hole = list.Commands()[4];
    EXPECT_FLOAT_EQ(hole.rect.x, 100);
    EXPECT_FLOAT_EQ(hole.rect.h, 150);
    EXPECT_FLOAT_EQ(hole.color.a, 0.7f);

    // Without a hole the mask shades its whole rectangle.
    mask->SetHole(std::nullopt);
    // Emptied so that index 4 below can only be a command of the second walk.
    list.Clear();
    render::DrawWidgets(root, list);
    EXPECT_EQ(list.Commands()[4].type, Type::Image);
    EXPECT_FLOAT_EQ(list.Commands()[4].rect.w, 1080);
}

TEST(WidgetDraw, FillsKeepTheirMethodAmountAndOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        render::FillMethod drawn;
        bool fromEnd;
    };
    // Origin 1 means filling from the far end for the straight fills only; the radial case has
    // origin 1 too and must leave the flag false.
    for (const Case& c : {Case{FillMethod::Horizontal, 0, render::FillMethod::Horizontal, false},
                          Case{FillMethod::Horizontal, 1, render::FillMethod::Horizontal, true},
                          Case{FillMethod::Vertical, 1, render::FillMethod::Vertical, true},
                          Case{FillMethod::Radial360, 1, render::FillMethod::Radial360, false}}) {
        CanvasRoot root;
        auto* bar = root.CreateChild<ImageWidget>("Bar");
        bar->sprite = "star";  // a filled sprite still shows the fill
        bar->fillMethod = c.method;
        bar->fillOrigin = c.origin;
        bar->SetFill(0.25f);
        DrawList list;
        render::DrawWidgets(root, list);
        ASSERT_EQ(list.Commands().size(), 1u);
        EXPECT_EQ(list.Commands()[0].fill, c.drawn);
        EXPECT_EQ(list.Commands()[0].fillFromEnd, c.fromEnd);
        EXPECT_FLOAT_EQ(list.Commands()[0].fillAmount, 0.25f);
    }
}

// The scale sits on the parent, so the text must inherit it: 30 * 2 = 60.
TEST(WidgetDraw, TextFollowsScaleAndAlignment) {
    CanvasRoot root;
    auto* group = root.CreateChild("Pulse");
    group->scale = {2, 2};
    auto* t = group->CreateChild<TextWidget>("Count");
    t->text = "x3";
    t->fontSize = 30;
    t->align = TextAlign::Right;
    DrawList list;
    render::DrawWidgets(root, list);
    ASSERT_EQ(list.Commands().size(), 1u);
    EXPECT_FLOAT_EQ(list.Commands()[0].fontSize, 60);
    EXPECT_EQ(list.Commands()[0].alignX, render::Align::End);
}

// A text that leaves a run of spaces for a picture gets it there: between the words on both
// sides, in any alignment; a text without such a run gets none.
TEST(WidgetDraw, AGapSpriteSitsInTheTextsRunOfSpaces) {
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        CanvasRoot root;
        auto* t = root.CreateChild<TextWidget>("Line");
        t->size = {700, 80};
        t->position = {540, 500};
        t->text = "Reward:        x1";
        t->fontSize = 48;
        t->align = align;
        t->gapSprite = "prop1";
        DrawList list;
        render::DrawWidgets(root, list);
        ASSERT_GT(list.Commands().size(), 1u);
        const render::Rect box = list.Commands()[0].rect;
        const render::Rect pic = list.Commands()[1].rect;  // the badge's disc
        render::TextMetrics m;
        // Measured with a width limit far beyond the text, so it stays on one line and the widest
        // line is the whole text.
        const float whole = m.Measure(t->text, 48, 1e6f).widest;
        const float left = align == TextAlign::Left ? box.x : align == TextAlign::Center ? box.x + (box.w - whole) / 2 : box.x + box.w - whole;
        // The picture may not begin before the end of the first word, nor, in the next check,
        // reach past the start of the last; one unit of slack absorbs rounding.
        EXPECT_GE(pic.x, left + m.Measure("Reward:", 48, 1e6f).widest - 1.0f);
        EXPECT_LE(pic.x + pic.w, left + whole - m.Measure("x1", 48, 1e6f).widest + 1.0f);
        // A picture of no width would pass both bounds above, so a least width is asked for too.
        EXPECT_GT(pic.w, 30.0f);
    }
    CanvasRoot root;
    auto* t = root.CreateChild<TextWidget>("Line");
    // Single spaces between words do not count as a run, so the text is the only command.
    t->text = "no gap here";
    t->gapSprite = "prop1";
    DrawList list;
    render::DrawWidgets(root, list);
    EXPECT_EQ(list.Commands().size(), 1u);
}

TEST(WidgetDraw, NamedSpritesDrawShapesAndUnknownOnesFallBackToAPanel) {
    for (const char* name : {"star", "heart", "prop1", "prop2", "prop3", "prop4", "switch_on", "switch_off",
                             "box_level", "box_star", "lvmark", "close", "hand", "mdi:trophy", "ingot", "tile_red",
                             "tile_green", "tile_dot"}) {
        // A new list for each name, so shapes recorded for an earlier one cannot hide a name that
        // records nothing.
        DrawList list;
        EXPECT_TRUE(render::DrawSprite(name, {0, 0, 100, 100}, glm::vec4(1), list)) << name;
        EXPECT_FALSE(list.Commands().empty()) << name;
    }
    CanvasRoot root;
    auto* img = root.CreateChild<ImageWidget>("Odd");
    img->sprite = "no_such_sprite";
    img->color = {0.5f, 0.5f, 0.5f, 1};
    DrawList list;
    render::DrawWidgets(root, list);
    ASSERT_EQ(list.Commands().size(), 1u);
    EXPECT_EQ(list.Commands()[0].type, Type::Image);
}
