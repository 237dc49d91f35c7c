// The recording audio device of headless runs and tests.
// SoundMgr plays through it; the automation "events" command drains its clip names.
#include "platform/audio/audio.h"

namespace platform {

std::vector<std::string> RecordingAudio::Drain() {
    std::vector<std::string> out;
    out.swap(played_);
    return out;
}

}  // namespace platform
