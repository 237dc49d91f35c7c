// Input frames from the scripted queue and from SDL events through the letterbox.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/input.h"

using namespace platform;

namespace {

struct Frame { bool down, held, up; };

void ExpectFrame(Input& in, Frame f) {
    in.BeginFrame();
    EXPECT_EQ(in.Down(), f.down);
    EXPECT_EQ(in.Held(), f.held);
    EXPECT_EQ(in.Up(), f.up);
}

TEST(Input, PressAndReleaseQueuedTogetherShowOnTwoFrames) {
    Input in;
    in.Push(PointerMove{5, 5});
    in.Push(PointerDown{100, 200});
    in.Push(PointerMove{110, 210});
    in.Push(PointerUp{120, 220});
    in.Push(PointerDown{300, 400});
    in.Push(PointerUp{300, 400});
    ExpectFrame(in, {true, true, false});
    EXPECT_EQ(in.Position(), glm::vec2(100, 200));  // events after the press wait
    ExpectFrame(in, {false, false, true});
    EXPECT_EQ(in.Position(), glm::vec2(120, 220));
    ExpectFrame(in, {true, true, false});
    ExpectFrame(in, {false, false, true});
    ExpectFrame(in, {false, false, false});
    EXPECT_EQ(in.Pending(), 0u);
}

TEST(Input, HeldAcrossFramesAndStrayEventsIgnored) {
    Input in;
    in.Push(PointerUp{1, 1});  // a release without a press changes nothing
    ExpectFrame(in, {false, false, false});
    in.Push(PointerDown{1, 1});
    ExpectFrame(in, {true, true, false});
    in.Push(PointerMove{50, 60});
    in.Push(PointerDown{70, 80});  // a second press while held is only a move
    ExpectFrame(in, {false, true, false});
    EXPECT_EQ(in.Position(), glm::vec2(70, 80));
    in.Push(PointerUp{70, 80});
    ExpectFrame(in, {false, false, true});
}

TEST(Input, KeysCountForOneFrame) {
    Input in;
    in.Push(Key::Escape);
    in.Push(Key::Delete);
    in.BeginFrame();
    EXPECT_TRUE(in.KeyPressed(Key::Escape));
    EXPECT_TRUE(in.KeyPressed(Key::Delete));
    in.BeginFrame();
    EXPECT_FALSE(in.KeyPressed(Key::Escape));
}

TEST(Input, OverUiAsksTheWidgetLayer) {
    Input in;
    EXPECT_FALSE(in.PointerOverUi());
    in.SetOverUiQuery([](glm::vec2 p) { return p.y > 1700; });  // a bottom button bar
    in.Push(PointerMove{500, 1800});
    in.BeginFrame();
    EXPECT_TRUE(in.PointerOverUi());
    in.Push(PointerMove{500, 900});
    in.BeginFrame();
    EXPECT_FALSE(in.PointerOverUi());
}

TEST(Input, SdlMouseAndTouchGoThroughTheLetterbox) {
    Input in;
    in.SetCanvasMapping(CanvasMapping(1920, 1080));  // scale 0.5625, canvas from x = 656.25
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 960;
    e.button.y = 540;
    in.HandleSdlEvent(e);
    e.button.which = SDL_TOUCH_MOUSEID;  // SDL's mouse copy of a touch: ignored
    in.HandleSdlEvent(e);
    in.BeginFrame();
    EXPECT_TRUE(in.Down());
    EXPECT_NEAR(in.Position().x, 540, 1e-3f);
    EXPECT_NEAR(in.Position().y, 960, 1e-3f);
    EXPECT_EQ(in.Pending(), 0u);

    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_ESCAPE;
    in.HandleSdlEvent(k);
    k.key.repeat = 1;  // auto-repeat is not a new press
    in.HandleSdlEvent(k);
    in.BeginFrame();
    EXPECT_TRUE(in.KeyPressed(Key::Escape));
    EXPECT_EQ(in.Pending(), 0u);

    SDL_Event f{};
    f.type = SDL_FINGERUP;  // not the pointing finger's: there is none
    f.tfinger.fingerId = 7;
    in.HandleSdlEvent(f);
    EXPECT_EQ(in.Pending(), 0u);
    e.button.which = 0;
    e.type = SDL_MOUSEBUTTONUP;
    in.HandleSdlEvent(e);
    in.BeginFrame();
    EXPECT_TRUE(in.Up());

    f.type = SDL_FINGERDOWN;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    in.HandleSdlEvent(f);
    f.tfinger.fingerId = 8;  // a second finger does not point
    in.HandleSdlEvent(f);
    in.BeginFrame();
    EXPECT_TRUE(in.Down());
    EXPECT_NEAR(in.Position().y, 480, 1e-2f);
    EXPECT_EQ(in.Pending(), 0u);
}

}  // namespace
