// Checks the synthesised clips for level, length, clean ends and seamless loops, and that their
// WAV form reads back through SDL. Set QUORBEL_DUMP_CLIPS=dir to also write them out for listening.
#include "platform/audio/audio_synth.h"

#include <unistd.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

// Figures for one clip. rms and peak are in raw 16-bit sample units, while brightness is a plain
// ratio and so does not depend on loudness.
struct Measure {
    double seconds = 0, rms = 0, peak = 0, brightness = 0;
};

// Gathers everything in one pass, in double so that squares of 16-bit samples cannot overflow. For
// the samples 3 and -3, sum is 18 and diff is 36, so rms is 3 and brightness is sqrt(18) / 3,
// about 1.41.
Measure Analyse(const SynthClip& clip) {
    Measure m;
    m.seconds = double(clip.samples.size()) / clip.sampleRate;
    double sum = 0, diff = 0;
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        const double x = clip.samples[i];
        sum += x * x;
        m.peak = std::max(m.peak, std::fabs(x));
        if (i > 0) diff += (x - clip.samples[i - 1]) * (x - clip.samples[i - 1]);
    }
    // An empty clip divides by 1 instead of 0, which gives an rms of 0, and the brightness
    // division is then skipped as well.
    const double n = double(std::max<size_t>(1, clip.samples.size()));
    m.rms = std::sqrt(sum / n);
    // Ratio of slope to level grows with the frequencies a clip carries.
    m.brightness = m.rms > 0 ? std::sqrt(diff / n) / m.rms : 0;
    return m;
}

// Synthesis runs once, on the first call, and the tests in this process share the result. It is
// handed out const so that one test cannot alter what another measures.
const std::vector<SynthClip>& Clips() {
    static const std::vector<SynthClip> clips = SynthesizeAllClips();
    return clips;
}

TEST(AudioSynth, TableIsCompleteAndDeterministic) {
    const char* expected[] = {"BGM", "CLICK", "BOXOPEN", "TRANSITION", "TILE", "MATCH", "CREATE", "COLLIDER",
                              "POPUP", "LVUP", "WIN", "FAIL", "CHI", "PENG", "GANG"};
    // Fatal on purpose, because the loop below indexes Clips() up to kClipCount.
    ASSERT_EQ(Clips().size(), size_t(kClipCount));
    for (int i = 0; i < kClipCount; ++i) {
        EXPECT_STREQ(ClipName(i), expected[i]);
        EXPECT_EQ(Clips()[size_t(i)].name, expected[i]);
        // Just two clips loop: BGM at index 0 and CREATE at index 6.
        EXPECT_EQ(Clips()[size_t(i)].loop, i == 0 || i == 6) << expected[i];
    }
    // Indices just outside either end must yield an empty name or an empty clip, not a read beyond
    // the table.
    EXPECT_STREQ(ClipName(-1), "");
    EXPECT_STREQ(ClipName(kClipCount), "");
    EXPECT_TRUE(SynthesizeClip(kClipCount).samples.empty());
    EXPECT_TRUE(SynthesizeClip(-1).name.empty());
    // A clip made on its own must equal, sample for sample, the one made in the full batch, so no
    // generator state may carry over from one clip to the next.
    EXPECT_EQ(SynthesizeClip(6).samples, Clips()[6].samples);
    EXPECT_EQ(SynthesizeClip(3).samples, Clips()[3].samples);
}

TEST(AudioSynth, EveryClipIsAudibleUnclippedAndClickFree) {
    for (const SynthClip& clip : Clips()) {
        SCOPED_TRACE(clip.name);
        // Must stop here on failure, since front() and back() below are undefined on an empty
        // vector.
        ASSERT_FALSE(clip.samples.empty());
        EXPECT_EQ(clip.sampleRate, 44100);
        EXPECT_EQ(clip.channels, 1);
        const Measure m = Analyse(clip);
        EXPECT_GT(m.rms, 300.0);  // about -40 dBFS: clearly not silent
        EXPECT_LT(m.peak, 32000.0);
        const int first = clip.samples.front(), last = clip.samples.back();
        if (clip.loop) {
            // The wrap is just one more step of the waveform, no bigger than its ordinary steps.
            double maxStep = 0;
            for (size_t i = 1; i < clip.samples.size(); ++i)
                maxStep = std::max(maxStep, std::fabs(double(clip.samples[i]) - clip.samples[i - 1]));
            // Two limits are needed: a clip with steep steps would allow a large jump at the wrap,
            // so the jump must also stay under 2% of the peak, for example under 200 for a peak of
            // 10000.
            EXPECT_LE(std::abs(last - first), maxStep);
            EXPECT_LT(std::abs(last - first), 0.02 * m.peak);
        } else {
            // A one-shot starts from silence and ends in it, so its first and last samples are
            // themselves the size of the jump, and a large one would be heard as a click.
            EXPECT_LT(std::abs(first), 100);
            EXPECT_LT(std::abs(last), 100);
        }
    }
}

TEST(AudioSynth, DurationsAndLevelsSuitTheirUse) {
    struct Range { int clip; double minSeconds, maxSeconds; };
    // Every clip index from 0 to 14 has a row, with its bounds in seconds. A new clip needs its
    // own row, or its length goes unchecked.
    const Range ranges[] = {{0, 8, 16},     {1, 0.02, 0.15}, {2, 0.3, 1.5}, {3, 0.5, 1.6}, {4, 0.05, 0.3},
                            {5, 0.3, 1.5},  {6, 0.5, 1.5},   {7, 0.05, 0.3}, {8, 0.2, 1.0}, {9, 0.8, 2.5},
                            {10, 1.0, 3.0}, {11, 0.8, 3.0},  {12, 0.3, 1.5}, {13, 0.3, 1.5}, {14, 0.3, 1.5}};
    for (const Range& r : ranges) {
        const Measure m = Analyse(Clips()[size_t(r.clip)]);
        EXPECT_GE(m.seconds, r.minSeconds) << ClipName(r.clip);
        EXPECT_LE(m.seconds, r.maxSeconds) << ClipName(r.clip);
    }
    // Effects peak near -6 dBFS; the music bed sits well under them.
    const double bgmPeak = Analyse(Clips()[0]).peak;
    for (int i = 1; i < kClipCount; ++i) {
        const double peak = Analyse(Clips()[size_t(i)]).peak;
        // The band runs from about 9830 to 19660; -6 dBFS is about 16400.
        EXPECT_GT(peak, 0.3 * 32767) << ClipName(i);
        EXPECT_LT(peak, 0.6 * 32767) << ClipName(i);
        EXPECT_LT(bgmPeak, peak) << ClipName(i);
    }
}

TEST(AudioSynth, ClipsAreDistinctAndMeldChimesGrowBrighter) {
    std::vector<Measure> m;
    for (const SynthClip& clip : Clips()) m.push_back(Analyse(clip));
    for (int a = 0; a < kClipCount; ++a)
        for (int b = a + 1; b < kClipCount; ++b) {
            // Two clips count as alike only if all three measures agree: exactly equal length, and
            // rms and brightness within 3% of clip a. Clips may therefore share a length or a
            // loudness as long as something else sets them apart.
            const bool sameLength = Clips()[size_t(a)].samples.size() == Clips()[size_t(b)].samples.size();
            const bool sameRms = std::fabs(m[size_t(a)].rms - m[size_t(b)].rms) < 0.03 * m[size_t(a)].rms;
            const bool sameColour =
                std::fabs(m[size_t(a)].brightness - m[size_t(b)].brightness) < 0.03 * m[size_t(a)].brightness;
            EXPECT_FALSE(sameLength && sameRms && sameColour) << ClipName(a) << " vs " << ClipName(b);
        }
    const Measure& chi = m[12];
    const Measure& peng = m[13];
    const Measure& gang = m[14];
    // Each chime must be more than 10% brighter than the one before, which puts the third more
    // than 21% above the first.
    EXPECT_LT(chi.brightness * 1.1, peng.brightness);
    EXPECT_LT(peng.brightness * 1.1, gang.brightness);
    EXPECT_LT(chi.seconds, peng.seconds);
    EXPECT_LT(peng.seconds, gang.seconds);
}

TEST(AudioSynth, WavBytesCarryAValidHeaderAndReadBackThroughSdl) {
    // One one-shot and one loop, so both kinds pass through the WAV writer.
    for (int index : {1, 6}) {
        const SynthClip& clip = Clips()[size_t(index)];
        const std::vector<uint8_t> wav = ToWavBytes(clip);
        const uint32_t dataSize = uint32_t(clip.samples.size() * 2);
        // Fatal because the fixed offsets read below rely on the 44-byte header being there; each
        // mono sample then takes two bytes.
        ASSERT_EQ(wav.size(), 44 + dataSize);
        // memcpy avoids misaligned reads. The value is taken in the host's byte order, so these
        // checks presume a little-endian machine, as WAV fields are little-endian.
        auto u32 = [&](size_t at) { uint32_t v; std::memcpy(&v, &wav[at], 4); return v; };
        auto u16 = [&](size_t at) { uint16_t v; std::memcpy(&v, &wav[at], 2); return v; };
        EXPECT_EQ(std::memcmp(&wav[0], "RIFF", 4), 0);
        // The RIFF size leaves out its own first 8 bytes: 44 + dataSize - 8.
        EXPECT_EQ(u32(4), 36 + dataSize);
        EXPECT_EQ(std::memcmp(&wav[8], "WAVEfmt ", 8), 0);
        EXPECT_EQ(u32(16), 16u);
        EXPECT_EQ(u16(20), 1u);  // PCM
        EXPECT_EQ(u16(22), 1u);
        EXPECT_EQ(u32(24), 44100u);
        // Bytes per second: 44100 frames of one channel at two bytes each, 88200.
        EXPECT_EQ(u32(28), 44100u * 2);
        EXPECT_EQ(u16(32), 2u);
        EXPECT_EQ(u16(34), 16u);
        EXPECT_EQ(std::memcmp(&wav[36], "data", 4), 0);
        EXPECT_EQ(u32(40), dataSize);

        SDL_AudioSpec format;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        // SDL reads straight from wav without copying it, so the vector must stay alive and
        // unchanged until the load is done.
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
        // The argument 1 makes SDL close rw itself, even when loading fails, so it must not be
        // closed again here.
        ASSERT_NE(SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length), nullptr) << SDL_GetError();
        EXPECT_EQ(format.freq, 44100);
        EXPECT_EQ(format.channels, 1);
        EXPECT_EQ(format.format, AUDIO_S16LSB);
        ASSERT_EQ(length, dataSize);
        EXPECT_EQ(std::memcmp(buffer, clip.samples.data(), dataSize), 0);
        // SDL allocated this buffer, so it goes back through SDL_FreeWAV, and only after the
        // comparison above has read it.
        SDL_FreeWAV(buffer);
    }
}

TEST(AudioSynth, WriteWavStoresTheSameBytesAndReportsFailure) {
    // The process id keeps test processes running at the same time from writing to the same file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("quorbel_audio_synth_click_" + std::to_string(getpid()) + ".wav");
    ASSERT_TRUE(WriteWav(path.string(), Clips()[1]));
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes, ToWavBytes(Clips()[1]));
    std::filesystem::remove(path);
    // The parent folder does not exist: WriteWav must report that by returning false rather than
    // create it.
    EXPECT_FALSE(WriteWav("/nonexistent-quorbel-dir/x.wav", Clips()[1]));
}

// Not a check: writes every clip as NAME.wav into $QUORBEL_DUMP_CLIPS for listening and sox.
TEST(AudioSynth, DumpsClipsWhenAsked) {
    const char* dir = std::getenv("QUORBEL_DUMP_CLIPS");
    // An empty variable counts as unset. The skip also returns from the test, so dir is not null
    // further down.
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "QUORBEL_DUMP_CLIPS not set";
    std::filesystem::create_directories(dir);
    for (const SynthClip& clip : Clips())
        EXPECT_TRUE(WriteWav((std::filesystem::path(dir) / (clip.name + ".wav")).string(), clip)) << clip.name;
}

}  // namespace
}  // namespace platform
