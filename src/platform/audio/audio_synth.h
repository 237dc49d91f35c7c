// Builds the game's fifteen sound clips from code (additive and FM tones, filtered noise) and
// packs them as in-memory PCM16 WAV files; the audio service loads them into the mixer at start.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Number of clips, indexed like the game's `Clips` enumeration (BGM 0 ... GANG 14).
inline constexpr int kClipCount = 15;

struct SynthClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved when channels > 1
    bool loop = false;             // the last sample runs straight into the first
};

// Clip name ("BGM", "CLICK", ... "GANG"); "" for an index outside 0..14.
const char* ClipName(int clipIndex);

// Renders one clip; always the same samples for the same index. An index outside 0..14 gives
// an empty clip (no name, no samples).
SynthClip SynthesizeClip(int clipIndex);

// All fifteen clips in enumeration order.
std::vector<SynthClip> SynthesizeAllClips();

// A complete RIFF/WAVE PCM16 file in memory (what SDL_RWFromConstMem + Mix_LoadWAV_RW read).
std::vector<uint8_t> ToWavBytes(const SynthClip& clip);

// Writes ToWavBytes(clip) to path; false when the file cannot be written.
bool WriteWav(const std::string& path, const SynthClip& clip);

}  // namespace platform
