// The SDL2_mixer device on the silent driver: every clip loads, the three channels start, stop,
// pause and resume, and a driver that cannot open falls back to silence instead of failing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio_sdl.h"

using platform::SdlAudio;

TEST(SdlAudio, ThreeChannelsOnTheSilentDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string notice;
    auto audio = SdlAudio::Open(&notice);
    ASSERT_NE(audio, nullptr) << notice;
    EXPECT_EQ(audio->Driver(), "dummy");
    EXPECT_EQ(audio->ClipsLoaded(), 15) << notice;

    audio->PlayLoop("CREATE");
    EXPECT_TRUE(audio->LoopPlaying());
    audio->PlayOnce("CLICK");  // one-shots never take the loop's channel
    audio->PlayOnce("TILE");
    EXPECT_TRUE(audio->LoopPlaying());
    audio->StopLoop();
    EXPECT_FALSE(audio->LoopPlaying());

    audio->PlayMusic("BGM");
    EXPECT_TRUE(audio->MusicPlaying());
    audio->SetMusicMuted(true);
    EXPECT_FALSE(audio->MusicPlaying());
    audio->SetMusicMuted(false);
    EXPECT_TRUE(audio->MusicPlaying());

    // The names still reach the automation "events" command.
    EXPECT_EQ(audio->Drain(), (std::vector<std::string>{"CREATE", "CLICK", "TILE", "BGM"}));

    audio->PlayOnce("NO_SUCH_CLIP");  // ignored, not a crash
    audio->PlayLoop("NO_SUCH_CLIP");
    EXPECT_FALSE(audio->LoopPlaying());
}

TEST(SdlAudio, UnusableDriverFallsBackToSilence) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    std::string notice;
    auto audio = SdlAudio::Open(&notice);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->Driver(), "dummy");
    EXPECT_NE(notice.find("without sound"), std::string::npos) << notice;
    EXPECT_EQ(audio->ClipsLoaded(), 15);
}
