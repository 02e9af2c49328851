#include "dsp/effects/VinylNoises.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>

namespace Tarq::fx::VinylNoises
{
namespace
{
constexpr double kRate = 44100.0;
constexpr double kTwoPi = 6.283185307179586;
// One turn of a record at 33 1/3 rpm: scratches come round once per turn.
constexpr int kTurn = 79380;

// Its own sequence per noise, so that a noise never depends on which others were made first.
struct Random
{
    std::uint32_t state;
    float uniform() noexcept // -1 .. 1
    {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
    float between(float low, float high) noexcept { return low + (high - low) * 0.5f * (uniform() + 1.0f); }
    int below(int n) noexcept { return int(0.5f * (uniform() + 1.0f) * float(n)) % n; }
};

using Loop = std::vector<float>;

struct Stereo
{
    Loop left, right;
    explicit Stereo(int frames) : left(size_t(frames)), right(size_t(frames)) {}
};

void normalise(Stereo& s, float peak)
{
    float largest = 1.0e-9f;
    for (const auto* c : {&s.left, &s.right})
        for (const float x : *c)
            largest = std::max(largest, std::abs(x));
    for (auto* c : {&s.left, &s.right})
        for (float& x : *c)
            x *= peak / largest;
}

// Mains hum: whole periods in one second, so the loop joins without a step.
Stereo hum(double frequency)
{
    Stereo s(44100);
    for (int i = 0; i < 44100; ++i)
    {
        const double w = kTwoPi * frequency * double(i) / kRate;
        s.left[size_t(i)] = float(0.75 * std::sin(w) + 0.25 * std::sin(2.0 * w + 0.3) + 0.12 * std::sin(3.0 * w + 1.1)
                                  + 0.05 * std::sin(5.0 * w));
    }
    s.right = s.left;
    normalise(s, 0.95f);
    return s;
}

// Two one-pole low-passes over noise, made longer than the loop and cross-faded into its start.
Loop lowNoise(Random& random, int frames, double cutoff)
{
    const int fade = 4410;
    const float a = float(std::exp(-kTwoPi * cutoff / kRate));
    Loop raw(size_t(frames + fade));
    float y1 = 0.0f, y2 = 0.0f;
    for (int i = -8820; i < frames + fade; ++i) // the filters settle before the loop starts
    {
        y1 = a * y1 + (1.0f - a) * random.uniform();
        y2 = a * y2 + (1.0f - a) * y1;
        if (i >= 0)
            raw[size_t(i)] = y2;
    }
    Loop out(raw.begin(), raw.begin() + frames);
    for (int i = 0; i < fade; ++i)
    {
        const float t = float(i) / float(fade);
        out[size_t(i)] = t * raw[size_t(i)] + (1.0f - t) * raw[size_t(frames + i)];
    }
    return out;
}

// The motor's rumble swells once in the two-second loop.
Stereo rumble(std::uint32_t seed, double cutoff, float peak)
{
    Random random{seed};
    const int frames = 88200;
    Stereo s(frames);
    const auto common = lowNoise(random, frames, cutoff);
    const auto side = lowNoise(random, frames, cutoff);
    for (int i = 0; i < frames; ++i)
    {
        const float swell = 0.75f + 0.25f * float(std::sin(kTwoPi * double(i) / double(frames)));
        s.left[size_t(i)] = swell * (common[size_t(i)] + 0.2f * side[size_t(i)]);
        s.right[size_t(i)] = swell * (common[size_t(i)] - 0.2f * side[size_t(i)]);
    }
    normalise(s, peak);
    return s;
}

// A click: a short decaying noise burst, added around the loop's end into its start.
void click(Loop& loop, Random& random, int at, int length, float amplitude)
{
    const float sign = random.uniform() < 0.0f ? -1.0f : 1.0f;
    const auto n = int(loop.size());
    for (int k = 0; k < length; ++k)
    {
        const float decay = std::exp(-4.0f * float(k) / float(length));
        const float body = k == 0 ? 1.0f : 0.6f * random.uniform();
        loop[size_t((at + k) % n)] += sign * amplitude * decay * body;
    }
}

struct CrackleKind
{
    float perSecond, lowAmplitude, highAmplitude;
    int shortest, longest;
    double darkness; // low-pass cutoff in Hz, 0 for none
};

Stereo crackles(std::uint32_t seed, const CrackleKind& kind)
{
    Random random{seed};
    const int frames = 88200;
    Stereo s(frames);
    const int count = int(kind.perSecond * 2.0f);
    for (int e = 0; e < count; ++e)
    {
        const int at = random.below(frames);
        const int length = kind.shortest + random.below(kind.longest - kind.shortest + 1);
        const float amplitude = random.between(kind.lowAmplitude, kind.highAmplitude);
        // Most dust sits in one groove wall; some reaches both channels.
        const int where = random.below(3);
        if (where != 1)
            click(s.left, random, at, length, amplitude);
        if (where != 0)
            click(s.right, random, at, length, amplitude * (where == 2 ? 0.8f : 1.0f));
    }
    if (kind.darkness > 0.0)
    {
        const float a = float(std::exp(-kTwoPi * kind.darkness / kRate));
        for (auto* c : {&s.left, &s.right})
        {
            float y = 0.0f;
            for (int pass = 0; pass < 2; ++pass) // the second pass starts from the state the loop ends in
                for (float& x : *c)
                {
                    y = a * y + (1.0f - a) * x;
                    if (pass == 1)
                        x = y;
                }
        }
    }
    for (auto* c : {&s.left, &s.right})
        for (float& x : *c)
            x = std::clamp(x, -1.0f, 1.0f);
    return s;
}

// One damaged spot per turn of the record.
Stereo scratch(std::uint32_t seed, int kind)
{
    Random random{seed};
    Stereo s(kTurn);
    const int at = int(0.2 * kRate);
    auto burst = [&](int start, int length, double cutoffFrom, double cutoffTo, float amplitude) {
        float y = 0.0f;
        for (int k = 0; k < length; ++k)
        {
            const double t = double(k) / double(length);
            const float a = float(std::exp(-kTwoPi * (cutoffFrom + (cutoffTo - cutoffFrom) * t) / kRate));
            y = a * y + (1.0f - a) * random.uniform();
            const float envelope = float(std::sin(juce::MathConstants<double>::pi * t));
            s.left[size_t(start + k)] += amplitude * envelope * y;
            s.right[size_t(start + k)] += amplitude * envelope * y * 0.9f;
        }
    };
    switch (kind)
    {
    case 0: // scuff: a short rough scrape
        burst(at, int(0.12 * kRate), 2500.0, 1500.0, 1.0f);
        break;
    case 1: // skip: the needle jumps, then scrapes back into the groove
        click(s.left, random, at, 6, 1.0f);
        click(s.right, random, at, 6, 1.0f);
        burst(at + 6, int(0.04 * kRate), 4000.0, 800.0, 0.8f);
        break;
    case 2: // pop: a low thump under a click
        for (int k = 0; k < int(0.03 * kRate); ++k)
        {
            const float v = float(std::sin(kTwoPi * 80.0 * double(k) / kRate) * std::exp(-double(k) / (0.008 * kRate)));
            s.left[size_t(at + k)] += v;
            s.right[size_t(at + k)] += v;
        }
        click(s.left, random, at, 4, 0.9f);
        click(s.right, random, at, 4, 0.9f);
        break;
    default: // swipe: a long swoosh that darkens
        burst(at, int(0.4 * kRate), 6000.0, 300.0, 1.0f);
        break;
    }
    normalise(s, 0.98f);
    return s;
}

std::vector<std::int8_t> quantise(const Loop& loop)
{
    std::vector<std::int8_t> bytes(loop.size());
    for (size_t i = 0; i < loop.size(); ++i)
        bytes[i] = std::int8_t(std::lround(std::clamp(loop[i], -1.0f, 1.0f) * 127.0f));
    return bytes;
}

std::pair<std::vector<std::int8_t>, std::vector<std::int8_t>> makeNoise(const char* name)
{
    const juce::String noise(name);
    std::optional<Stereo> s;
    if (noise == "Hum50Hz") s = hum(50.0);
    else if (noise == "Hum60Hz") s = hum(60.0);
    else if (noise == "LowRumble1") s = rumble(0x52554D31u, 40.0, 0.7f); // soft
    else if (noise == "LowRumble2") s = rumble(0x52554D32u, 25.0, 1.0f); // heavy
    else if (noise == "CracklesNoise4") s = crackles(0x43524B34u, {25.0f, 0.3f, 0.9f, 20, 60, 3000.0}); // warm
    else if (noise == "CracklesNoise2") s = crackles(0x43524B32u, {120.0f, 0.2f, 0.7f, 4, 16, 0.0}); // dusty
    else if (noise == "CracklesNoise3") s = crackles(0x43524B33u, {8.0f, 0.7f, 1.0f, 10, 30, 0.0}); // snap
    else if (noise == "CracklesNoise1") s = crackles(0x43524B31u, {600.0f, 0.1f, 0.5f, 1, 4, 0.0}); // static
    else if (noise.startsWith("ScratchesNoise"))
    {
        const int kind = noise.getTrailingIntValue() - 1;
        if (kind >= 0 && kind < 4) s = scratch(0x53435230u + std::uint32_t(kind), kind);
    }
    if (!s) return {};
    return {quantise(s->left), quantise(s->right)};
}
} // namespace

namespace
{
// The twelve noises in the vinylizer's index order; the crackles are stored 4, 2, 3, 1.
constexpr const char* kNoises[kNumNoises] = {"Hum50Hz",        "Hum60Hz",        "LowRumble1",     "LowRumble2",
                                             "CracklesNoise4", "CracklesNoise2", "CracklesNoise3", "CracklesNoise1",
                                             "ScratchesNoise1", "ScratchesNoise2", "ScratchesNoise3", "ScratchesNoise4"};

struct Made
{
    juce::String names[2 * kNumNoises];
    std::vector<std::int8_t> channels[2 * kNumNoises];
};

// Written once by make, read without a lock after.
std::atomic<const Made*> published{nullptr};
} // namespace

juce::String assetName(int noise, bool right)
{
    return juce::String("Vinylizer/") + kNoises[noise] + (right ? "R.s8x" : "L.s8x");
}

void make()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static Made made;
        for (int i = 0; i < kNumNoises; ++i)
        {
            auto [left, right] = makeNoise(kNoises[i]);
            made.names[2 * i] = assetName(i, false);
            made.names[2 * i + 1] = assetName(i, true);
            made.channels[2 * i] = std::move(left);
            made.channels[2 * i + 1] = std::move(right);
        }
        published.store(&made, std::memory_order_release);
    });
}

const std::vector<std::int8_t>* find(const juce::String& name) noexcept
{
    const Made* made = published.load(std::memory_order_acquire);
    if (made == nullptr) return nullptr;
    for (int i = 0; i < 2 * kNumNoises; ++i)
        if (made->names[i] == name) return made->channels[i].empty() ? nullptr : &made->channels[i];
    return nullptr;
}
} // namespace Tarq::fx::VinylNoises
