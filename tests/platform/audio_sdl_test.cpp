// The SDL2_mixer device: on a driver that mixes (the disk writer here) every clip loads and the
// three channels start, stop, pause and resume; the silent driver synthesises nothing yet still
// reports the sounds asked for, and a driver that cannot open falls back to silence.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/audio/audio_sdl.h"

using platform::SdlAudio;

TEST(SdlAudio, ThreeChannelsOnAMixingDriver) {
    const std::string out = ::testing::TempDir() + "/quorbel_mix_" + std::to_string(getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    std::string notice;
    auto audio = SdlAudio::Open(&notice);
    ASSERT_NE(audio, nullptr) << notice;
    if (audio->Driver() != "disk") GTEST_SKIP() << "no disk audio driver in this SDL: " << notice;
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
    audio.reset();
    std::remove(out.c_str());
}

TEST(SdlAudio, SilentDriverSynthesisesNothingButReportsTheSounds) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string notice;
    auto audio = SdlAudio::Open(&notice);
    ASSERT_NE(audio, nullptr) << notice;
    EXPECT_EQ(audio->Driver(), "dummy");
    audio->PlayMusic("BGM");
    audio->PlayLoop("CREATE");
    audio->PlayOnce("CLICK");
    EXPECT_EQ(audio->ClipsLoaded(), 0);
    EXPECT_FALSE(audio->LoopPlaying());
    EXPECT_EQ(audio->Drain(), (std::vector<std::string>{"BGM", "CREATE", "CLICK"}));
}

TEST(SdlAudio, UnusableDriverFallsBackToSilence) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    std::string notice;
    auto audio = SdlAudio::Open(&notice);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->Driver(), "dummy");
    EXPECT_NE(notice.find("without sound"), std::string::npos) << notice;
    EXPECT_EQ(audio->ClipsLoaded(), 0) << "nothing to mix for the silent driver";
}
