/*
 * Plays one sample zone per voice as overlapping windowed grains taken from a scan position that
 * moves through the sample. A note needs noteOn first, then startVoice for the zone and scan
 * start, then setNote, which reads that zone. From there process adds voice inputs to settings,
 * spawns grains, renders the sounding lane pairs into scratch buffers and sends the sum through
 * drive, post filter, volume and pan. Each voice owns a fixed pool of lanes tracked by a bitmask:
 * takePair claims a pair, process returns it once its window ends. The scratch buffers are shared,
 * so voices must be processed one after another.
 */
#include "dsp/generators/CloudGenerator.h"

#include "dsp/generators/ZoneHelpers.h"
#include "dsp/primitives/Limit.h"
#include "framework/primitives/MixWithGainRamp.h"
#include "framework/Tolven.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>

namespace Tarq
{
namespace
{

// Free lanes read here: zeros with room for the interpolator on both sides.
const i16 kSilence[264] = {};
// A free grain spans positions 0 to 255 and the interpolator reads from one sample before to two
// after, so offsets -1 to 257 must stay inside the array.
const i16* silentSamples() noexcept
{
    return kSilence + 4;
}

// A grain owns two neighbouring lanes and is named by the even one. Since 64 is even, no pair
// straddles the two mask words.
constexpr std::uint64_t kEvenBits = 0x5555555555555555ull;

struct Defaults
{
    float density, length, pitch, pan, level, position, speed;
};

// Writes past the limits of setParameter, so the values given must already be in range. Settings
// not named here, such as the window peak in 9, keep their value.
void applyDefaults(float* p, const Defaults& d)
{
    p[7] = d.density;
    p[8] = d.length;
    p[10] = d.pitch;
    p[12] = d.pan;
    p[13] = d.level;
    p[14] = d.position;
    p[16] = d.speed;
}
} // namespace

// Three blocks of ten: the second holds two thirds of the first block's values, the third one and
// a half times them. process indexes it with 0 to 29.
const float CloudGenerator::kRateTable[30] = {16,
                                              8,
                                              4,
                                              3,
                                              2,
                                              1,
                                              0.5f,
                                              0.25f,
                                              0.125f,
                                              0.0625f,
                                              10.666666f,
                                              5.333333f,
                                              2.6666665f,
                                              2,
                                              1.3333333f,
                                              0.6666666f,
                                              0.3333333f,
                                              0.16666666f,
                                              0.083333328f,
                                              0.041666664f,
                                              24,
                                              12,
                                              6,
                                              4.5f,
                                              3,
                                              1.5f,
                                              0.75f,
                                              0.375f,
                                              0.1875f,
                                              0.09375f};

// All voices are allocated here, so the audio methods can index them without allocating; they do
// not check the voice number.
CloudGenerator::CloudGenerator()
{
    fixedZones = true;
    postFilter.init();
    params[0] = 1.0f;
    params[1] = 0.5f;
    params[9] = 0.5f;
    applyDefaults(params, {50.0f, 0.1f, 0.001f, 0.4f, 0.2f, 0.01f, 1.0f});
    voices.resize(kNumVoices);
    for (auto& v : voices)
    {
        v.drive.gain.current = v.drive.knee.current = v.drive.makeup.current = 0.0f;
        freeLanes(v);
    }
    CloudGenerator::init();
}

// Runs after the base constructor and replaces only seven settings; volume 1, pan 0.5 and window
// peak 0.5 carry over.
GrainGenerator::GrainGenerator()
{
    applyDefaults(params, {20.0f, 0.16f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f});
}

bool CloudGenerator::init()
{
    IDSPModule::init();
    postFilter.stereo = true;
    return true;
}

// Settings 0 to 2 are stored as given because process limits them after adding the voice inputs.
// An index outside 0 to 17 is ignored.
void CloudGenerator::setParameter(int index, float value)
{
    switch (index)
    {
    case 3:
    case 4:
    case 5:
    case 6:
        setPostFilterControl(index - 3, value);
        break;
    case 7:
        params[7] = limit(value, 1.0f, 200.0f);
        break;
    case 8:
        // The lower limit also keeps process from dividing by zero when it prefills grains.
        params[8] = limit(value, 0.025f, 1.0f);
        break;
    case 9:
        // Staying clear of 0 and 1 matters because the window formula divides by both the peak and
        // one minus the peak.
        params[9] = limit(value, 0.01f, 0.99f);
        break;
    case 16:
        params[16] = limit(value, -1.0f, 1.0f);
        break;
    case 17:
        params[17] = float(int(value));
        break;
    default:
        if (index >= 10 && index <= 15)
            params[index] = limit(value, 0.0f, 1.0f);
        else if (index >= 0 && index <= 2)
            params[index] = value;
        break;
    }
}

// Cuts all grains at once, without a fade. A default Lane has a null sample pointer, so each one
// must be pointed at the silence again.
void CloudGenerator::freeLanes(CloudVoice& v) noexcept
{
    v.mask[0] = v.mask[1] = 0;
    for (auto& lane : v.lanes)
    {
        lane = Lane{};
        lane.samples = silentSamples();
    }
    for (auto& g : v.grains)
        g = Grain{};
}

void CloudGenerator::noteOn(int voice) noexcept
{
    CloudVoice& v = voices[size_t(voice)];
    // A marker rather than a count: the next process call sees it and prefills the cloud.
    v.spawnCounter = INT32_MAX;
    v.scanPhase = 0.0;
    // Starting the mix gains at zero lets the note ramp up from silence.
    v.mixLeft = v.mixRight = 0.0f;
    v.residualLeft = v.residualRight = 0.0f;
    freeLanes(v);
    v.drive.snap(limit(params[2], 0.0f, 1.0f));
    postFilter.noteOn(voice);
    ZoneHelpers::resetNoteInputs(v.inputs, 1.0f);
}

void CloudGenerator::setNote(int voice, float note) noexcept
{
    CloudVoice& v = voices[size_t(voice)];
    // Without a zone the old pitch stays, while the filter still follows the note. Pitch is in
    // units of ten octaves, as spawn shows.
    if (v.zone != nullptr) v.pitch = ZoneHelpers::octavePitch(note, *v.zone, tuningRatio);
    postFilter.setNote(voice, note - 12.0f);
}

void CloudGenerator::setParameters(int first, int count, const float* values) noexcept
{
    for (int i = 0; i < count; ++i)
        CloudGenerator::setParameter(first + i, values[i]);
}

void CloudGenerator::setVoiceParameters(int voice, int first, int count, const float* values) noexcept
{
    for (int i = 0; i < count; ++i)
        CloudGenerator::setVoiceParameter(first + i, voice, values[i]);
}

// Inputs sit at other indices than the settings they modulate: 9 goes with setting 7, 10 with 8,
// 11 to 17 with 10 to 16, and 19 with 9. Input 0 is a plain gain factor and 18 a position offset.
void CloudGenerator::setVoiceParameter(int index, int voice, float value) noexcept
{
    if (index >= 5 && index <= 8)
        postFilter.setVoiceParameter(index - 5, voice, value);
    else if (index >= 0 && index <= 19)
        voices[size_t(voice)].inputs[index] = value;
}

// The start wraps around the sample: start 0.9 with range 0.3 and a random 0.5 gives 1.05, hence
// 0.05, which is 0.1 s into a 2 s zone. An unplayable zone leaves the voice without one, and
// process then returns early.
void CloudGenerator::startVoice(const SampleZone* zone, int voice, float start, float randomRange) noexcept
{
    CloudVoice& v = voices[size_t(voice)];
    v.zone = ZoneHelpers::isPlayable(zone) ? zone : nullptr;
    if (v.zone == nullptr) return;
    const double r = randomSource().nextUnit();
    const double f = r * randomRange + start;
    const double duration = double(ZoneHelpers::playEnd(*zone)) / double(zone->sampleRate);
    double phase = (f - std::floor(f)) * duration;
    v.scanPhase = std::clamp(phase, 0.0, std::max(0.0, duration - 1.0 / zone->sampleRate));
}

// Returns the even lane of a pair already marked as taken. A stolen pair still holds its old
// grain, so the caller must overwrite both lanes and the grain.
int CloudGenerator::takePair(CloudVoice& v) noexcept
{
    for (int word = 0; word < 2; ++word)
    {
        // With lanes 0 to 3 taken, the lowest free even bit is 4. In the second word the same bit
        // means lane 68.
        const std::uint64_t free = ~v.mask[word] & kEvenBits;
        if (free != 0)
        {
            const int bit = std::countr_zero(free);
            v.mask[word] |= std::uint64_t(3) << bit;
            return word * 64 + bit;
        }
    }
    // Every lane sounds: steal the quietest grain and let its last output fade out as a residual.
    std::uint32_t x = v.stealState;
    // This xorshift would stay at zero forever if its state were zero, hence the non-zero initial
    // value.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    v.stealState = x;
    auto loudness = [&v](int pair)
    {
        return std::fabs(v.lanes[pair].lastLeft + v.lanes[pair + 1].lastLeft) +
               std::fabs(v.lanes[pair].lastRight + v.lanes[pair + 1].lastRight);
    };
    // The mask 126 gives a random even lane from 0 to 126. Only a strictly quieter pair replaces
    // it, so it wins ties and equal loudness does not favour lane 0.
    int pair = int((21u * x) & 126u);
    for (int candidate = 0; candidate < kNumLanes; candidate += 2)
        if (loudness(candidate) < loudness(pair)) pair = candidate;
    // Added rather than assigned, because several grains may be stolen before the residual has
    // died away.
    v.residualLeft += v.lanes[pair].lastLeft + v.lanes[pair + 1].lastLeft;
    v.residualRight += v.lanes[pair].lastRight + v.lanes[pair + 1].lastRight;
    return pair;
}

// Needs a zone and the spreads process has just computed. timeOffset shifts the scan position in
// seconds, and windowOffset is the share of the window already elapsed; both are zero for an
// ordinary grain.
void CloudGenerator::spawn(CloudVoice& v, double duration, double timeOffset, float windowOffset) noexcept
{
    const SampleZone& z = *v.zone;
    auto& rng = randomSource();
    auto u = [&rng] { return float(rng.nextUnit()); };
    float jump = 0.0f;
    // In units of ten octaves, 0.1 is exactly one octave up or down.
    if (u() < v.octaveChance) jump = u() < 0.5f ? -0.1f : 0.1f;
    float p = (2.0f * u() - 1.0f) * v.pitchSpread + jump;
    // The result is in octaves: pitch 0.4 on root key 60 gives (0.4 - 0.5 + 0.1) * 10 = 0, the
    // recorded speed.
    const double x = (double(v.pitch) + p - z.rootKey / 120.0 + 0.1) * 10.0;
    const double rate = sampleRate > 0.0f ? sampleRate : 44100.0f;
    const int end = ZoneHelpers::playEnd(z);
    double increment = std::exp2(x) * double(z.sampleRate) / rate;
    if (!std::isfinite(increment)) increment = double(end);
    // renderPair wraps only once per sample, so a step must not exceed the sample's length.
    for (int guard = 0; guard < 64 && increment > double(end); ++guard)
    {
        increment *= 0.5;
        p *= 0.5f;
    }
    const float s = (2.0f * u() - 1.0f) * v.positionSpread;
    const bool backward = u() < v.reverseChance;
    const float length = v.length;
    // Moves a prefilled grain along by what it would have played so far, in its own direction:
    // half of a 0.1 s window without pitch spread is 0.05 s.
    double q = std::exp2(10.0 * p) * length * windowOffset;
    if (backward) q = -q;
    // A backward grain starts one grain length later, so it runs back towards the scan point.
    // Adding the duration lifts moderately negative sums above zero before fmod, which keeps the
    // sign.
    double t0 = std::fmod(v.scanPhase + duration + (backward ? length : 0.0f) +
                              double(s + v.positionOffset) * duration + timeOffset + q,
                          duration);
    // Written as a negation so that NaN also becomes 0.
    if (!(t0 >= 0.0)) t0 = 0.0;
    t0 = std::min(t0, duration - 1.0 / z.sampleRate);
    const float a = (2.0f * u() - 1.0f) * v.panSpread;
    const float level = 1.0f - u() * v.levelSpread;
    // An equal-power pan: a = -1 gives angle 0 and left only, a = 0 gives about 0.707 on both
    // sides, a = 1 gives right only.
    const float angle = (1.0f + a) * 0.78539819f;

    const int pair = takePair(v);
    Grain& g = v.grains[pair / 2];
    g.position = std::clamp(t0 * z.sampleRate, 0.0, double(end - 1));
    g.increment = backward ? -increment : increment;
    g.end = g.wrap = double(end);
    const float windowIncrement = float(1.0 / (rate * length));
    const float phase = windowOffset + 1.0f - std::trunc(windowOffset + 1.0f);
    Lane* lanes = &v.lanes[pair];
    // A stereo zone uses one lane per channel. For mono the first lane feeds both sides and the
    // second has zero gains but the same window, so the two end together.
    if (z.isStereo())
    {
        lanes[0] = {z.data[0], phase, v.windowPeak, windowIncrement, a, level * std::cos(angle), 0.0f, 0.0f, 0.0f};
        lanes[1] = {z.data[1], phase, v.windowPeak, windowIncrement, a, 0.0f, level * std::sin(angle), 0.0f, 0.0f};
    }
    else
    {
        lanes[0] = {
            z.data[0], phase, v.windowPeak, windowIncrement, a, level * std::cos(angle), level * std::sin(angle),
            0.0f,      0.0f};
        lanes[1] = {z.data[0], phase, v.windowPeak, windowIncrement, a, 0.0f, 0.0f, 0.0f, 0.0f};
    }
}

// Adds the grain to the buffers. Sample data must be readable from one sample before the position
// to two after it, even at the ends.
void CloudGenerator::renderPair(CloudVoice& v, int pair, float* left, float* right, int n) noexcept
{
    Grain& g = v.grains[pair / 2];
    Lane* lanes = &v.lanes[pair];
    for (int i = 0; i < n; ++i)
    {
        const int index = int(g.position);
        const float f = float(g.position - index);
        for (int k = 0; k < 2; ++k)
        {
            Lane& lane = lanes[k];
            const i16* s = lane.samples + index;
            const float x0 = s[-1] / 32768.0f, x1 = s[0] / 32768.0f, x2 = s[1] / 32768.0f, x3 = s[2] / 32768.0f;
            // A parabolic interpolation through the middle points: f = 0 gives x1 and f = 1 gives
            // x2.
            const float y = x1 + f * (1.5f * x2 - 0.5f * (x0 + x1 + x3)) + 0.5f * f * f * ((x0 + x3) - (x1 + x2));
            const float e = lane.windowPhase, h = lane.windowPeak;
            // A triangle that peaks at h: with h = 0.5, phases 0.25 and 0.75 both give 0.5. At
            // phase 1 it is zero, so a grain ending mid-block stays silent until its lanes are
            // freed.
            const float w = std::min(e, h) / h + (h - std::max(e, h)) / (1.0f - h);
            lane.lastLeft = y * w * lane.gainLeft;
            lane.lastRight = y * w * lane.gainRight;
            left[i] += lane.lastLeft;
            right[i] += lane.lastRight;
            lane.windowPhase = std::min(e + lane.windowIncrement, 1.0f);
        }
        g.position += g.increment;
        if (g.position >= g.end) g.position -= g.wrap;
        if (g.position < 0.0) g.position += g.wrap;
    }
}

void CloudGenerator::process(float** outputs, int numSamples, int voice) noexcept
{
    CloudVoice& v = voices[size_t(voice)];
    if (v.zone == nullptr || buffers[1] == nullptr || numSamples <= 0) return;
    const SampleZone& z = *v.zone;
    const float* in = v.inputs;
    v.length = limit(in[10] * 0.975f + params[8], 0.025f, 1.0f);
    const float pitchSpread = limit(in[11] + params[10], 0.0f, 1.0f);
    // Squaring gives finer control at low settings, and 0.1 caps the spread at one octave each
    // way. A setting of 0.5 gives 0.025, a quarter octave.
    v.pitchSpread = pitchSpread * pitchSpread * 0.1f;
    v.octaveChance = limit(in[12] + params[11], 0.0f, 1.0f);
    v.panSpread = limit(in[13] + params[12], 0.0f, 1.0f);
    v.levelSpread = limit(in[14] + params[13], 0.0f, 1.0f);
    const float positionSpread = limit(in[15] + params[14], 0.0f, 1.0f);
    v.positionSpread = positionSpread * positionSpread;
    v.reverseChance = limit(in[16] + params[15], 0.0f, 1.0f);
    v.positionOffset = limit(in[18], -1.0f, 1.0f);
    v.windowPeak = limit(in[19] + params[9], 0.01f, 0.99f);

    const double rate = sampleRate > 0.0f ? sampleRate : 44100.0f;
    const double duration = double(ZoneHelpers::playEnd(z)) / double(z.sampleRate);
    double speed;
    if (int(params[17]) == 1)
    {
        // The factor just under 30 keeps a full setting at the last entry, 29.
        const int i = int(limit(in[17] + params[16], 0.0f, 1.0f) * (30.0f - 0.01f));
        const double tempo = timeInfo != nullptr && timeInfo->tempo > 0.0 ? timeInfo->tempo : 120.0;
        speed = duration * 60.0 / (tempo * kRateTable[i]);
    }
    else
        speed = 10.0 * limit(in[17] + params[16], -1.0f, 1.0f);
    const float density = limit(in[9] * 199.0f + params[7], 1.0f, 200.0f);

    // Makes the cloud sound as if it had been running: length 0.1 s at density 50 gives 5 grains,
    // 0.02 s apart, with windows at 0, 0.2, 0.4, 0.6 and 0.8. The counter must leave its marker
    // value first, or the test below would fire and the later addition would overflow.
    if (v.spawnCounter == INT32_MAX)
    {
        v.spawnCounter = 0;
        const int k = int(params[8] * density);
        for (int j = 0; j < k; ++j)
        {
            const double t = double(j) / density;
            spawn(v, duration, -speed * t, float(t / params[8]));
        }
    }
    // Tested once per call, so the interval rounds up to whole blocks: 882 samples at 44100 Hz and
    // density 50 become 896 with blocks of 64.
    if (v.spawnCounter >= int(rate / density))
    {
        v.spawnCounter = 0;
        spawn(v, duration, 0.0, 0.0f);
    }

    float* scratch[2] = {buffers[0], buffers[1]};
    const float vol = limit(params[0] + in[1] + z.volume / 127.0f, 0.0f, 1.0f);
    const float pan = limit(params[1] + in[2] + z.pan / 64.0f, 0.0f, 1.0f);
    // Volume is squared and doubled, so 0.5 gives a factor of 0.5 and 1 gives 2, before input 0
    // scales it.
    const float g = vol * vol * 2.0f * in[0];
    const float theta = pan * 1.5707964f;
    const float coefficient = 0.0075f * rateRatio;
    const float d = limit(in[4] + params[2], 0.0f, 1.0f);
    for (int done = 0; done < numSamples;)
    {
        const int n = std::min(numSamples - done, bufferLength);
        std::fill(scratch[0], scratch[0] + n, 0.0f);
        std::fill(scratch[1], scratch[1] + n, 0.0f);
        for (int pair = 0; pair < kNumLanes; pair += 2)
            if ((v.mask[pair / 64] >> (pair % 64)) & 1u) renderPair(v, pair, scratch[0], scratch[1], n);
        for (int i = 0; i < n; ++i)
        {
            // The stolen grains' last output decays by 1% per sample, to about 0.37 after 100
            // samples, instead of stopping with a click.
            scratch[0][i] += v.residualLeft;
            v.residualLeft *= 0.99f;
            scratch[1][i] += v.residualRight;
            v.residualRight *= 0.99f;
        }
        // Grains whose window has run out give their lanes back.
        for (int pair = 0; pair < kNumLanes; pair += 2)
            if (((v.mask[pair / 64] >> (pair % 64)) & 1u) && v.lanes[pair].windowPhase >= 1.0f)
            {
                v.mask[pair / 64] &= ~(std::uint64_t(3) << (pair % 64));
                for (int k = 0; k < 2; ++k)
                {
                    v.lanes[pair + k] = Lane{};
                    v.lanes[pair + k].samples = silentSamples();
                }
                v.grains[pair / 2] = Grain{};
            }
        v.drive.processStereo(scratch[0], scratch[1], n, d);
        postFilter.process(scratch, n, voice);
        v.mixLeft = mixWithGainRamp(outputs[0] + done, scratch[0], n, v.mixLeft, coefficient, g * std::cos(theta));
        v.mixRight = mixWithGainRamp(outputs[1] + done, scratch[1], n, v.mixRight, coefficient, g * std::sin(theta));
        done += n;
    }
    // Counter and scan move on only after the whole block, so its grains were all placed from the
    // scan position at its start.
    v.spawnCounter += numSamples;
    v.scanPhase = std::fmod(v.scanPhase + duration + speed * numSamples / rate, duration);
    if (!(v.scanPhase >= 0.0)) v.scanPhase = 0.0;
}

// Both lanes of a grain are listed, so a mono grain also appears twice. Positions are in source
// samples.
int CloudGenerator::copyGrainInfo(int voice, GrainInfo* out, int max) const noexcept
{
    const CloudVoice& v = voices[size_t(voice)];
    int count = 0;
    for (int lane = 0; lane < kNumLanes && count < max; ++lane)
        if ((v.mask[lane / 64] >> (lane % 64)) & 1u)
        {
            const Lane& l = v.lanes[lane];
            const float e = l.windowPhase, h = l.windowPeak;
            out[count++] = {v.grains[lane / 2].position, std::min(e, h) / h + (h - std::max(e, h)) / (1.0f - h),
                            l.panOffset};
        }
    return count;
}

std::vector<CloudGenerator::GrainInfo> CloudGenerator::getGrainInfo(int voice) const
{
    std::vector<GrainInfo> info(static_cast<size_t>(kNumLanes));
    info.resize(size_t(copyGrainInfo(voice, info.data(), kNumLanes)));
    return info;
}

// Grains hold raw pointers into sample data, so lanes are cleared even if the voice keeps its
// zone. The spawn counter is left alone, so new grains follow at the usual interval without a
// prefill.
void CloudGenerator::updateZones(bool reassign, const SampleZone* zones, int count)
{
    for (auto& v : voices)
    {
        if (v.zone == nullptr) continue;
        v.zone = ZoneHelpers::reassignedZone(v.zone, reassign, zones, count);
        if (!ZoneHelpers::isPlayable(v.zone)) v.zone = nullptr;
        freeLanes(v);
    }
}
} // namespace Tarq
