// Builds the game's fifteen sound clips from code and packs them as in-memory WAV files.
// Called once at start by the audio service; the clip test dumps them for listening.
#include "platform/audio/audio_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace platform {
namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

constexpr std::array<const char*, kClipCount> kNames = {
    "BGM",   "CLICK", "BOXOPEN", "TRANSITION", "TILE", "MATCH", "CREATE", "COLLIDER",
    "POPUP", "LVUP",  "WIN",     "FAIL",       "CHI",  "PENG",  "GANG"};

// A sine table with a 32-bit phase accumulator keeps the music bed cheap to render; the top 12
// bits index the table and the rest interpolate, far below hearing.
constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;
const std::vector<float>& SineTable() {
    static const std::vector<float> table = [] {
        std::vector<float> t(kTableSize + 1);
        for (int i = 0; i <= kTableSize; ++i) t[size_t(i)] = float(std::sin(2.0 * kPi * i / kTableSize));
        return t;
    }();
    return table;
}

constexpr double kPhaseUnit = 4294967296.0;  // one cycle of a uint32 phase

inline float SinPhase(const float* t, uint32_t phase) {
    const uint32_t i = phase >> (32 - kTableBits);
    const float frac = float(phase & ((1u << (32 - kTableBits)) - 1u)) * (1.0f / float(1u << (32 - kTableBits)));
    return t[i] + (t[i + 1] - t[i]) * frac;
}

// Sine of a phase given in cycles.
inline float Sin(double cycles) { return SinPhase(SineTable().data(), uint32_t(int64_t((cycles - std::floor(cycles)) * kPhaseUnit))); }

double Midi(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

// Fixed-seed noise so every run renders the same clip.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }
};

// A mono float buffer; a circular one wraps tails past the end back onto the start, which is
// what makes a loop join without a seam.
struct Buffer {
    std::vector<float> s;
    bool circular = false;
    Buffer(double seconds, bool loop) : s(size_t(std::lround(seconds * kRate)), 0.0f), circular(loop) {}
    void Add(long i, float v) {
        long n = long(s.size());
        if (circular) {
            i %= n;
            if (i < 0) i += n;
        } else if (i < 0 || i >= n) {
            return;
        }
        s[size_t(i)] += v;
    }
};

struct Partial {
    double ratio;
    double amp;
    double decay;  // scales the tone's decay time, so upper partials can die sooner
};

struct Tone {
    double freq = 440.0;
    double start = 0.0;   // seconds
    double length = 0.5;  // seconds, release included
    double amp = 1.0;
    double attack = 0.005;
    double tau = 0.0;  // exponential decay time constant; 0 holds the level
    double release = 0.05;
    std::vector<Partial> partials;  // empty: a pure sine
    double fmRatio = 0.0, fmIndex = 0.0, fmTau = 0.0;  // phase modulation (brassy or metallic colour)
    double vibRate = 0.0, vibDepth = 0.0;             // depth as a fraction of the pitch
    double glide = 0.0;                               // octaves per second
};

void Render(Buffer& buf, const Tone& tone) {
    static const std::vector<Partial> kPure = {{1.0, 1.0, 1.0}};
    const std::vector<Partial>& partials = tone.partials.empty() ? kPure : tone.partials;
    const long n = std::lround(tone.length * kRate);
    const long size = long(buf.s.size());
    long at = std::lround(tone.start * kRate);
    if (buf.circular) at = ((at % size) + size) % size;
    const size_t np = partials.size();
    std::vector<uint32_t> phase(np, 0u);
    std::vector<double> ratio(np);
    std::vector<float> gain(np, 1.0f), step(np, 1.0f), amp(np);
    for (size_t p = 0; p < np; ++p) {
        step[p] = tone.tau > 0.0 ? float(std::exp(-1.0 / (kRate * tone.tau * partials[p].decay))) : 1.0f;
        ratio[p] = partials[p].ratio;
        // Partials that would fold back above Nyquist are dropped.
        amp[p] = partials[p].ratio * tone.freq < 0.45 * kRate ? float(partials[p].amp) : 0.0f;
    }
    const double fmStep = tone.fmTau > 0.0 ? std::exp(-1.0 / (kRate * tone.fmTau)) : 1.0;
    double fmGain = 1.0;
    uint32_t modPhase = 0u;
    const long attackN = std::max(1L, std::lround(tone.attack * kRate));
    const long releaseN = std::max(1L, std::lround(tone.release * kRate));
    const float* table = SineTable().data();
    std::vector<uint32_t> inc(np, 0u);
    double fundamentalInc = 0.0;
    for (long k = 0; k < n; ++k, ++at) {
        if (at >= size) {
            if (!buf.circular) break;
            at -= size;
        }
        // Pitch moves (glide, vibrato) are updated at a control rate of 16 samples.
        if ((k & 15) == 0) {
            const double t = double(k) / kRate;
            double f = tone.freq;
            if (tone.glide != 0.0) f *= std::exp2(tone.glide * t);
            if (tone.vibDepth != 0.0) f *= 1.0 + tone.vibDepth * Sin(tone.vibRate * t);
            fundamentalInc = f / kRate * kPhaseUnit;
            for (size_t p = 0; p < np; ++p) inc[p] = uint32_t(int64_t(ratio[p] * fundamentalInc));
        }
        double env = k < attackN ? 0.5 - 0.5 * std::cos(kPi * double(k) / double(attackN)) : 1.0;
        const long left = n - k;
        if (left < releaseN) env *= double(left) / double(releaseN);
        float v = 0.0f;
        if (tone.fmIndex != 0.0) {
            const double mod = tone.fmIndex * fmGain * SinPhase(table, modPhase) / (2.0 * kPi);  // cycles
            modPhase += uint32_t(int64_t(tone.fmRatio * fundamentalInc));
            fmGain *= fmStep;
            for (size_t p = 0; p < np; ++p) {
                const uint32_t offset = uint32_t(int64_t(mod * ratio[p] * kPhaseUnit));
                v += amp[p] * gain[p] * SinPhase(table, phase[p] + offset);
                phase[p] += inc[p];
                gain[p] *= step[p];
            }
        } else {
            for (size_t p = 0; p < np; ++p) {
                v += amp[p] * gain[p] * SinPhase(table, phase[p]);
                phase[p] += inc[p];
                gain[p] *= step[p];
            }
        }
        if (at >= 0) buf.s[size_t(at)] += float(tone.amp * env * v);
    }
}

// A short burst of noise, brightened by a one-pole high-pass or darkened by a low-pass.
void NoiseBurst(Buffer& buf, Noise& rng, double start, double length, double amp, double tau, double lowpass,
                bool highpass) {
    const long s = std::lround(start * kRate);
    const long n = std::lround(length * kRate);
    const double step = std::exp(-1.0 / (kRate * tau));
    double g = amp, lp = 0.0;
    for (long k = 0; k < n; ++k) {
        const double x = rng.Next();
        lp += lowpass * (x - lp);
        const double y = highpass ? x - lp : lp;
        const double fade = k < 32 ? double(k) / 32 : 1.0;
        buf.Add(s + k, float(y * g * fade));
        g *= step;
    }
}

// One hard-object strike: inharmonic partials that die fast plus a tick of noise.
void Knock(Buffer& buf, Noise& rng, double start, double freq, double amp, double tau, bool soft) {
    Tone t;
    t.freq = freq;
    t.start = start;
    t.length = tau * 6.0;
    t.amp = amp;
    t.attack = soft ? 0.002 : 0.0006;
    t.tau = tau;
    t.release = tau;
    t.partials = {{1.0, 1.0, 1.0}, {2.32, 0.55, 0.6}, {4.17, 0.3, 0.4}, {6.45, soft ? 0.05 : 0.18, 0.25}};
    Render(buf, t);
    NoiseBurst(buf, rng, start, 0.012, amp * (soft ? 0.25 : 0.6), 0.0025, soft ? 0.25 : 0.5, !soft);
}

// A struck bell or glass chime; `bright` adds the upper, inharmonic partials.
Tone Chime(double freq, double start, double length, double amp, double bright) {
    Tone t;
    t.freq = freq;
    t.start = start;
    t.length = length;
    t.amp = amp;
    t.attack = 0.002;
    t.tau = length * 0.3;
    t.release = length * 0.3;
    t.partials = {{1.0, 1.0, 1.0},
                  {2.0, 0.12 + 0.25 * bright, 0.6},
                  {2.76, 0.35 * bright, 0.45},
                  {4.0, 0.2 * bright * bright, 0.35},
                  {5.4, 0.18 * bright * bright, 0.25}};
    return t;
}

// Circular (for loops) or plain one-pole low-pass over the whole buffer.
void LowPass(Buffer& buf, double cutoffHz) {
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate);
    double y = 0.0;
    const int passes = buf.circular ? 2 : 1;  // the first lap only warms the filter up
    for (int pass = 0; pass < passes; ++pass) {
        for (float& x : buf.s) {
            y += a * (x - y);
            if (pass == passes - 1) x = float(y);
        }
    }
}

// Fades the ends of a one-shot (never a loop), scales to the wanted peak and quantises.
SynthClip Finish(int index, Buffer& buf, double peak, double fadeIn = 0.002, double fadeOut = 0.012) {
    SynthClip clip;
    clip.name = kNames[size_t(index)];
    clip.loop = buf.circular;
    const long n = long(buf.s.size());
    if (!buf.circular) {
        const long in = std::min(n, std::max(1L, std::lround(fadeIn * kRate)));
        const long out = std::min(n, std::max(1L, std::lround(fadeOut * kRate)));
        for (long k = 0; k < in; ++k) buf.s[size_t(k)] *= float(0.5 - 0.5 * std::cos(kPi * k / in));
        for (long k = 0; k < out; ++k) buf.s[size_t(n - 1 - k)] *= float(0.5 - 0.5 * std::cos(kPi * k / out));
    }
    float maxAbs = 0.0f;
    for (float x : buf.s) maxAbs = std::max(maxAbs, std::fabs(x));
    const double scale = maxAbs > 0.0f ? peak * 32767.0 / maxAbs : 0.0;
    clip.samples.reserve(buf.s.size());
    for (float x : buf.s) clip.samples.push_back(int16_t(std::clamp(std::lround(x * scale), -32767L, 32767L)));
    return clip;
}

// Gentle pentatonic tune over soft pads, 4 bars at 80 bpm (12 s), rendered circularly.
SynthClip Bgm() {
    constexpr double beat = 0.75;
    Buffer buf(16 * beat, true);
    const std::array<std::array<int, 3>, 4> chords = {{{48, 55, 64}, {45, 52, 60}, {41, 48, 57}, {43, 50, 57}}};
    for (int bar = 0; bar < 4; ++bar) {
        for (int note : chords[size_t(bar)]) {
            Tone pad;
            pad.freq = Midi(note);
            pad.start = bar * 4 * beat;
            pad.length = 4 * beat + 0.9;
            pad.amp = 0.09;
            pad.attack = 0.8;
            pad.release = 1.2;
            // A slightly detuned twin of the fundamental gives the pad its slow beating.
            pad.partials = {{1.0, 1.0, 1.0}, {1.004, 0.8, 1.0}, {2.0, 0.25, 1.0}, {3.0, 0.08, 1.0}};
            pad.vibRate = 0.3;
            pad.vibDepth = 0.0015;
            Render(buf, pad);
        }
        Tone bass;
        bass.freq = Midi(chords[size_t(bar)][0] - 12);
        bass.start = bar * 4 * beat;
        bass.length = 3.5 * beat;
        bass.amp = 0.22;
        bass.attack = 0.02;
        bass.tau = 1.2;
        bass.release = 0.6;
        bass.partials = {{1.0, 1.0, 1.0}, {2.0, 0.3, 0.5}};
        Render(buf, bass);
    }
    struct Step { double beat, note, beats; };
    const Step melody[] = {{0, 76, 1},    {1, 79, 1},  {2, 76, 0.5},  {2.5, 74, 0.5}, {3, 72, 1},
                           {4, 69, 1.5},  {5.5, 72, 0.5}, {6, 76, 1}, {7, 74, 1},
                           {8, 72, 1},    {9, 69, 1},  {10, 72, 0.5}, {10.5, 74, 0.5}, {11, 76, 1},
                           {12, 74, 1.5}, {13.5, 72, 0.5}, {14, 67, 1}, {15, 74, 1}};
    for (const Step& s : melody) {
        Tone t;
        t.freq = Midi(s.note);
        t.start = s.beat * beat;
        t.length = s.beats * beat + 0.7;
        t.amp = 0.3;
        t.attack = 0.012;
        t.tau = 0.55;
        t.release = 0.4;
        t.partials = {{1.0, 1.0, 1.0}, {2.0, 0.22, 0.5}, {3.0, 0.07, 0.3}};
        Render(buf, t);
    }
    LowPass(buf, 3200.0);
    return Finish(0, buf, 0.28);
}

SynthClip Click() {
    Buffer buf(0.07, false);
    Noise rng(11);
    Tone t;
    t.freq = 1800.0;
    t.length = 0.07;
    t.attack = 0.0008;
    t.tau = 0.012;
    t.release = 0.02;
    t.glide = -4.0;
    t.partials = {{1.0, 1.0, 1.0}, {1.7, 0.4, 0.6}};
    Render(buf, t);
    NoiseBurst(buf, rng, 0.0, 0.01, 0.4, 0.002, 0.5, true);
    return Finish(1, buf, 0.5, 0.0008, 0.01);
}

SynthClip BoxOpen() {
    Buffer buf(0.9, false);
    Tone sweep;
    sweep.freq = 420.0;
    sweep.length = 0.3;
    sweep.amp = 0.35;
    sweep.attack = 0.03;
    sweep.tau = 0.15;
    sweep.release = 0.1;
    sweep.glide = 5.0;
    sweep.partials = {{1.0, 1.0, 1.0}, {2.0, 0.3, 1.0}};
    Render(buf, sweep);
    const double notes[] = {79, 84, 88};
    for (int i = 0; i < 3; ++i) Render(buf, Chime(Midi(notes[i]), 0.12 + 0.08 * i, 0.9 - 0.12 - 0.08 * i, 0.5, 0.6));
    return Finish(2, buf, 0.5);
}

// Band-passed noise whose centre sweeps up and back down: the curtain's swish.
SynthClip Transition() {
    constexpr double length = 0.9;
    Buffer buf(length, false);
    Noise rng(23);
    double low = 0.0, band = 0.0;
    const long n = long(buf.s.size());
    for (long k = 0; k < n; ++k) {
        const double u = double(k) / n;
        const double shape = std::sin(kPi * u);
        const double centre = 350.0 + 2600.0 * shape * shape;
        const double f = 2.0 * std::sin(kPi * centre / kRate);
        const double x = rng.Next();
        const double high = x - low - 0.6 * band;
        band += f * high;
        low += f * band;
        buf.s[size_t(k)] = float(band * std::pow(shape, 1.5));
    }
    LowPass(buf, 4500.0);  // takes the hiss off the top of the swish
    return Finish(3, buf, 0.45, 0.01, 0.03);
}

SynthClip TileClip() {
    Buffer buf(0.16, false);
    Noise rng(37);
    Knock(buf, rng, 0.0, 1150.0, 1.0, 0.022, false);
    return Finish(4, buf, 0.5, 0.0006, 0.015);
}

// Quick upward run of glassy notes with a shimmer of high noise.
SynthClip MatchClip() {
    Buffer buf(0.85, false);
    Noise rng(41);
    const double notes[] = {84, 88, 91, 96, 100};
    for (int i = 0; i < 5; ++i) {
        Tone t = Chime(Midi(notes[i]), 0.05 * i, 0.85 - 0.05 * i, 0.45, 0.8);
        t.vibRate = 9.0;
        t.vibDepth = 0.004;
        Render(buf, t);
    }
    NoiseBurst(buf, rng, 0.0, 0.5, 0.08, 0.15, 0.7, true);
    return Finish(5, buf, 0.5);
}

// About one second of tiles clattering together, rendered circularly so it loops cleanly.
SynthClip Create() {
    Buffer buf(1.0, true);
    Noise rng(53);
    constexpr int hits = 12;
    for (int i = 0; i < hits; ++i) {
        const double jitter = rng.Next() * 0.025;
        const double freq = 1500.0 + 550.0 * (rng.Next() + 1.0);
        const double amp = 0.6 + 0.2 * (rng.Next() + 1.0);
        // Clacks sit between grid points so the loop point falls in a quiet gap.
        Knock(buf, rng, (i + 0.5) / hits + jitter, freq, amp, 0.015, false);
    }
    return Finish(6, buf, 0.4);
}

SynthClip Collider() {
    Buffer buf(0.12, false);
    Noise rng(61);
    Knock(buf, rng, 0.0, 760.0, 1.0, 0.018, true);
    LowPass(buf, 2500.0);
    return Finish(7, buf, 0.35, 0.001, 0.012);
}

// Two rising, slightly hollow tones that ask for attention.
SynthClip Popup() {
    Buffer buf(0.55, false);
    const double notes[] = {81, 88};
    for (int i = 0; i < 2; ++i) {
        Tone t;
        t.freq = Midi(notes[i]);
        t.start = 0.14 * i;
        t.length = 0.55 - t.start;
        t.amp = 0.5;
        t.attack = 0.005;
        t.tau = 0.16;
        t.release = 0.1;
        t.partials = {{1.0, 1.0, 1.0}, {3.0, 0.28, 0.6}, {5.0, 0.1, 0.4}};
        Render(buf, t);
    }
    return Finish(8, buf, 0.42);
}

SynthClip LvUp() {
    Buffer buf(1.4, false);
    const double run[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) Render(buf, Chime(Midi(run[i]), 0.07 * i, 0.5, 0.4, 0.7));
    for (double note : {84.0, 88.0, 91.0}) {
        Tone t = Chime(Midi(note), 0.38, 1.02, 0.35, 0.5);
        t.vibRate = 6.0;
        t.vibDepth = 0.003;
        Render(buf, t);
    }
    return Finish(9, buf, 0.5);
}

// Brass-like FM tones: a pickup run into a held major chord.
SynthClip Win() {
    Buffer buf(2.2, false);
    struct Step { double start, note, length, amp; };
    const Step steps[] = {{0.0, 67, 0.17, 0.5},  {0.17, 72, 0.17, 0.5}, {0.34, 76, 0.17, 0.5},
                          {0.51, 79, 0.32, 0.55}, {0.85, 76, 0.17, 0.5}, {1.02, 79, 1.18, 0.6},
                          {1.02, 76, 1.18, 0.3},  {1.02, 72, 1.18, 0.3}};
    for (const Step& s : steps) {
        Tone t;
        t.freq = Midi(s.note);
        t.start = s.start;
        t.length = s.length;
        t.amp = s.amp;
        t.attack = 0.02;
        t.tau = s.length > 0.5 ? 0.8 : 0.0;
        t.release = std::min(0.5, s.length * 0.4);
        t.fmRatio = 1.0;
        t.fmIndex = 2.5;
        t.fmTau = 0.25;
        t.partials = {{1.0, 1.0, 1.0}, {2.0, 0.2, 1.0}};
        if (s.length > 0.5) {
            t.vibRate = 5.0;
            t.vibDepth = 0.004;
        }
        Render(buf, t);
    }
    LowPass(buf, 5000.0);
    return Finish(10, buf, 0.5);
}

// Four falling, dull tones; the last one sags and wobbles.
SynthClip Fail() {
    Buffer buf(1.8, false);
    const double notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        Tone t;
        t.freq = Midi(notes[i]);
        t.start = 0.38 * i;
        t.length = i < 3 ? 0.36 : 1.8 - t.start;
        t.amp = 0.5;
        t.attack = 0.02;
        t.release = i < 3 ? 0.08 : 0.3;
        t.partials = {{1, 1.0, 1.0}, {2, 0.5, 1.0}, {3, 0.33, 1.0}, {4, 0.25, 1.0}, {5, 0.2, 1.0}};
        if (i == 3) {
            t.glide = -0.12;
            t.vibRate = 5.0;
            t.vibDepth = 0.01;
            t.tau = 0.6;
        }
        Render(buf, t);
    }
    LowPass(buf, 1400.0);
    return Finish(11, buf, 0.36);  // sustained tones: a lower peak matches the chimes in loudness
}

// The meld chimes grow with the meld: more notes, higher, and brighter partials.
SynthClip MeldChime(int index, const std::vector<double>& notes, double length, double bright) {
    Buffer buf(length, false);
    for (size_t i = 0; i < notes.size(); ++i) {
        const double start = 0.075 * double(i);
        Render(buf, Chime(Midi(notes[i]), start, length - start, 0.45, bright));
    }
    return Finish(index, buf, 0.5);
}

}  // namespace

const char* ClipName(int clipIndex) {
    return clipIndex >= 0 && clipIndex < kClipCount ? kNames[size_t(clipIndex)] : "";
}

SynthClip SynthesizeClip(int clipIndex) {
    switch (clipIndex) {
        case 0: return Bgm();
        case 1: return Click();
        case 2: return BoxOpen();
        case 3: return Transition();
        case 4: return TileClip();
        case 5: return MatchClip();
        case 6: return Create();
        case 7: return Collider();
        case 8: return Popup();
        case 9: return LvUp();
        case 10: return Win();
        case 11: return Fail();
        case 12: return MeldChime(12, {79, 84}, 0.7, 0.1);
        case 13: return MeldChime(13, {84, 88, 91}, 0.8, 0.5);
        case 14: return MeldChime(14, {84, 88, 91, 96}, 0.95, 1.0);
        default: return {};
    }
}

std::vector<SynthClip> SynthesizeAllClips() {
    std::vector<SynthClip> clips;
    clips.reserve(kClipCount);
    for (int i = 0; i < kClipCount; ++i) clips.push_back(SynthesizeClip(i));
    return clips;
}

std::vector<uint8_t> ToWavBytes(const SynthClip& clip) {
    const uint32_t dataSize = uint32_t(clip.samples.size() * 2);
    std::vector<uint8_t> out(44 + size_t(dataSize));
    size_t at = 0;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at++] = uint8_t(v >> (8 * i));
    };
    auto tag = [&](const char* s) {
        for (int i = 0; i < 4; ++i) out[at++] = uint8_t(s[i]);
    };
    const uint32_t channels = uint32_t(std::max(1, clip.channels));
    const uint32_t rate = uint32_t(clip.sampleRate);
    tag("RIFF");
    put(36 + dataSize, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * 2, 4);
    put(channels * 2, 2);
    put(16, 2);
    tag("data");
    put(dataSize, 4);
    for (int16_t s : clip.samples) put(uint16_t(s), 2);
    return out;
}

bool WriteWav(const std::string& path, const SynthClip& clip) {
    const std::vector<uint8_t> bytes = ToWavBytes(clip);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

}  // namespace platform
