// SDL2_mixer behind the Audio interface. Channel 0 is reserved for the loop (the deal rattle),
// so one-shots never cut it off; music streams from an in-memory WAV of the synthesised BGM.
#include "platform/audio/audio_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

#include "platform/audio/audio_synth.h"
#include "platform/core/log.h"

namespace platform {

namespace {
constexpr int kLoopChannel = 0;
constexpr int kChannels = 16;

bool OpenDevice(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return false;
    }
    // Mono, as every clip is synthesised: the mixer keeps each clip as it was made instead of a
    // converted stereo copy (a quarter of the memory), and SDL spreads the mix over the speakers.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024) != 0) {
        *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string* notice) {
    std::string error;
    if (!OpenDevice(&error)) {
        // No sound card (or none reachable): play on, silently, with the dummy driver.
        if (notice) *notice = "no sound output (" + error + "); playing without sound";
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string again;
        if (!OpenDevice(&again)) {
            if (notice) *notice += "; the silent driver failed too: " + again;
            return nullptr;
        }
    }
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    const char* drv = SDL_GetCurrentAudioDriver();
    audio->driver_ = drv ? drv : "";
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(1);
    // The silent driver would mix what nobody hears: skip the synthesis altogether.
    if (audio->driver_ != "dummy") {
        audio->synthesis_ = std::async(std::launch::async, [] {
            std::vector<std::pair<std::string, std::vector<uint8_t>>> wavs;
            for (int i = 0; i < kClipCount; ++i) {  // one clip's samples at a time
                const SynthClip clip = SynthesizeClip(i);
                wavs.emplace_back(clip.name, ToWavBytes(clip));
            }
            return wavs;
        });
    }
    return audio;
}

void SdlAudio::EnsureClips() {
    if (synthesis_.valid()) LoadClips();
}

int SdlAudio::ClipsLoaded() {
    EnsureClips();
    return int(chunks_.size() + music_.size());
}

void SdlAudio::LoadClips() {
    std::string error;
    for (auto& [name, wav] : synthesis_.get()) {
        // The music is only ever streamed: it is loaded as music alone, not as a sound too.
        // A stream keeps reading its source, so the file is kept until the music is freed.
        if (name == "BGM") {
            SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
            Mix_Music* m = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
            if (m) {
                music_[name] = m;
                musicSources_.push_back(std::move(wav));
            } else {
                error = "music clip " + name + " did not load: " + Mix_GetError();
            }
            continue;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), int(wav.size()));
        Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (c) chunks_[name] = c;
        else error = "sound clip " + name + " did not load: " + Mix_GetError();
        std::vector<uint8_t>().swap(wav);  // the mixer has its own copy now
    }
    if (!error.empty()) Log::Always(error);
}

SdlAudio::~SdlAudio() {
    if (synthesis_.valid()) synthesis_.wait();  // a synthesis still running ends before the mixer closes
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [name, m] : music_) Mix_FreeMusic(m);
    for (auto& [name, c] : chunks_) Mix_FreeChunk(c);
    musicSources_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::PlayOnce(const std::string& clip) {
    RecordingAudio::PlayOnce(clip);
    EnsureClips();
    auto it = chunks_.find(clip);
    if (it != chunks_.end()) Mix_PlayChannel(-1, it->second, 0);
}

void SdlAudio::PlayLoop(const std::string& clip) {
    RecordingAudio::PlayLoop(clip);
    EnsureClips();
    auto it = chunks_.find(clip);
    if (it == chunks_.end()) return;
    Mix_PlayChannel(kLoopChannel, it->second, -1);
}

void SdlAudio::StopLoop() {
    RecordingAudio::StopLoop();
    Mix_HaltChannel(kLoopChannel);
}

void SdlAudio::PlayMusic(const std::string& clip) {
    RecordingAudio::PlayMusic(clip);
    EnsureClips();
    auto it = music_.find(clip);
    if (it != music_.end()) {
        Mix_PlayMusic(it->second, -1);
        return;
    }
    // The silent driver synthesises nothing, so there is no music to miss.
    if (driver_ != "dummy") Log::Always("music clip " + clip + " is not a music stream");
}

void SdlAudio::SetMusicMuted(bool muted) {
    RecordingAudio::SetMusicMuted(muted);
    if (muted) Mix_PauseMusic();
    else Mix_ResumeMusic();
}

bool SdlAudio::LoopPlaying() const { return Mix_Playing(kLoopChannel) != 0; }

bool SdlAudio::MusicPlaying() const { return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0; }

}  // namespace platform
