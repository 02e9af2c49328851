/*
 * Plays the voices of a four-operator FM oscillator, from preset bytes to panned stereo. setPreset
 * turns the record into per-operator constants and wave tables, and noteOn and the voice parameter
 * setters fill each voice's own state and offsets. Every process call first ticks its voices,
 * which merges the two into levels, ratios and envelope tables, then has FMOperatorEngine render
 * them, decimates 4x renders, and passes the result through drive, post filter and pan. All voices
 * share the scratch buffers and one noise sequence, so the order in which they are rendered
 * decides which noise values each gets.
 */
#include "dsp/generators/FMGenerator.h"

#include "dsp/generators/FMOperatorEngine.h"
#include "dsp/generators/HalfBandDesign.h"
#include "foundation/SharedValues.h"
#include "framework/primitives/MixWithGainRamp.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace Tarq
{
namespace
{
constexpr float kHalfPi = 1.5707964f;

// Harmonic numbers of the built-in rows; noise has no partials.
constexpr std::int16_t kHarmonics[FMGenerator::kNumWaveforms][16] = {
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31},
    {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
    {},
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
};

// Signed partial amplitudes of waveform 4, before the constructor scales them. Their absolute
// values add up to 2.788, so the strongest partial ends up at about 0.359.
constexpr float kAah[16] = {0.661f, 1,     -0.122f, 0.04f,  -0.071f, 0.409f, 0.055f, -0.126f,
                            0.096f, 0.03f, 0.064f,  0.008f, 0.054f,  0.018f, 0.034f, 0};
constexpr float kOoh[16] = {-0.451f, 1,      0.3475f, 0.488f,  0.024f, 0.012f, 0.011f, -0.031f,
                            0.014f,  0.008f, -0.002f, -0.003f, 0.002f, 0.006f, 0.003f, 0.003f};

// Signed square root of an amplitude in 1/32768 steps. The engine's partials() multiplies each
// partial by its code and again by the code's magnitude, which squares the root back into the
// amplitude and keeps the sign: -0.25 becomes -16384, half of full scale.
std::int16_t harmonicCode(float a) noexcept
{
    const float c = std::copysign(std::sqrt(std::fabs(a)), a) * 32768.0f;
    // An amplitude of 1 would give 32768, one more than int16 holds. Stopping at -32767 on the
    // other side lets the constructor store the absolute value in an int16 too.
    return std::int16_t(std::trunc(std::clamp(c, -32767.0f, 32767.0f)));
}

// The argument order decides what NaN does: both comparisons are false for it, so it passes
// through. The Row version has to keep the same order to give the same results.
inline float clamp01(float x) noexcept
{
    return std::max(std::min(x, 1.0f), 0.0f);
}

// The voice's pan angle for the generator's pan, with its cosine and sine taken again only when it moved.
void takePanAngle(FMVoice& v, float pan) noexcept
{
    const float p = std::min(1.0f, pan + v.panOffset);
    // Pan 0 to 1 covers a quarter circle, so the squares of the two gains add up to 1. The centre,
    // 0.5, gives about 0.707 on each side.
    const float angle = p < 0.0f ? 0.0f : p * kHalfPi;
    // The angle, cosine and sine are stored together, since an unchanged angle is taken to mean
    // that the other two still fit it.
    if (angle == v.panAngle) return;
    v.panAngle = angle;
    v.panCos = std::cos(angle);
    v.panSin = std::sin(angle);
}

// The four operators of a voice side by side. The selections pick as std::min, std::max and clamp01 pick (NaN
// included), so each element is what the one-operator arithmetic gives.
using Row = float __attribute__((vector_size(16)));

inline Row lesser(Row a, Row b) noexcept
{
    return b < a ? b : a;
}
inline Row greater(Row a, Row b) noexcept
{
    return a < b ? b : a;
}
inline Row clamp01(Row x) noexcept
{
    return greater(lesser(x, Row{} + 1.0f), Row{});
}
inline Row cube(Row x) noexcept
{
    return x * x * x;
}
inline Row loadRow(const float* p) noexcept
{
    Row r;
    std::memcpy(&r, p, sizeof r);
    return r;
}
// Element k from operator k's field at the same place in each FMOperatorVoice.
template <float FMOperatorVoice::*Field>
inline Row gather(const FMOperatorVoice (&ops)[4]) noexcept
{
    return Row{ops[0].*Field, ops[1].*Field, ops[2].*Field, ops[3].*Field};
}
} // namespace

void normalizeFMHarmonics(float* amplitudes) noexcept
{
    float sum = 0.0f;
    for (int k = 0; k < 16; ++k)
        sum += std::fabs(amplitudes[k]);
    // Only scales down: a quieter set keeps its level, and an all-zero one is never divided by its
    // sum. The 1/n row adds up to about 3.38, so its fundamental drops to about 0.296.
    if (sum > 1.0f)
        for (int k = 0; k < 16; ++k)
            amplitudes[k] *= 1.0f / sum;
}

FMGenerator::FMGenerator()
{
    postFilter.init();
    IDSPModule::init();
    for (int n = 1; n <= 16; ++n)
    {
        amplitudes[1][n - 1] = 1.0f / float(n);
        amplitudes[2][n - 1] = 1.0f / float(2 * n - 1);
        // Odd harmonics with alternating signs: 1, -1/9, 1/25 and so on. The row index here must
        // match the same row of kHarmonics, which says which harmonic each amplitude belongs to.
        amplitudes[3][n - 1] = ((n & 1) ? 1.0f : -1.0f) / float((2 * n - 1) * (2 * n - 1));
    }
    // Sine, noise and the user waveform get a lone fundamental here. setPreset gives the first two
    // no partials weight and reads the user waveform's codes from the preset, so these rows do not
    // shape their sound.
    amplitudes[0][0] = amplitudes[6][0] = amplitudes[7][0] = 1.0f;
    std::copy(kAah, kAah + 16, amplitudes[4]);
    std::copy(kOoh, kOoh + 16, amplitudes[5]);
    for (int w = 0; w < kNumWaveforms; ++w)
    {
        // Must come before the codes are taken, as they are made from the scaled amplitudes.
        normalizeFMHarmonics(amplitudes[w]);
        for (int k = 0; k < 16; ++k)
        {
            codes[w][k] = harmonicCode(amplitudes[w][k]);
            magnitudes[w][k] = std::int16_t(std::abs(codes[w][k]));
        }
    }
    double c[2];
    designHalfBand(c, 2, 0.01);
    // The next design call writes into the same array, so the final stage's pair is copied out
    // first.
    const float finalOdd = float(c[0]), finalEven = float(c[1]);
    designHalfBand(c, 2, 0.255);
    for (auto& v : voices)
    {
        v.finalStage.aOdd = finalOdd;
        v.finalStage.aEven = finalEven;
        v.firstStage.aOdd = float(c[0]);
        v.firstStage.aEven = float(c[1]);
        v.drive.snap(0.0f);
        v.drive.gain.current = v.drive.gain.target = 0.0f;
        v.drive.makeup.current = v.drive.makeup.target = 0.0f;
    }
    // Has to follow the loops above: it copies the codes into the operator tables, which would
    // otherwise hold zeros for the built-in partials.
    setPreset(preset);
}

bool FMGenerator::init()
{
    IDSPModule::init();
    return true;
}

void FMGenerator::setParameter(int id, float value)
{
    switch (id)
    {
    case 0:
        level = clamp01(value);
        break;
    case 1:
        pan = clamp01(value);
        break;
    case 2:
        // Read by the editor's views while the audio thread writes it.
        storeShared(drive, clamp01(value));
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        setPostFilterControl(id - 3, value);
        break;
    default:
        break;
    }
}

void FMGenerator::setSharedValues(const float (&values)[7]) noexcept
{
    level = clamp01(values[0]);
    pan = clamp01(values[1]);
    storeShared(drive, clamp01(values[2]));
    setPostFilterControls(values + 3);
}

// Answers for level, pan and drive only; ids 3 to 6, which setParameter hands to the post filter,
// read back as 0 here.
float FMGenerator::getParameter(int id)
{
    switch (id)
    {
    case 0:
        return level;
    case 1:
        return pan;
    case 2:
        return loadShared(drive);
    default:
        return 0.0f;
    }
}

void FMGenerator::setBuffers(float* base, int numSamples)
{
    PostFilteredGenerator::setBuffers(base, numSamples);
    // A 4x render writes up to four times bufferLength samples from this buffer on, which is why
    // the decimated output starts four buffers further along.
    renderBuffer = buffers[0];
    outputBuffer = buffers[4];
}

void FMGenerator::setPreset(const FMPreset& p) noexcept
{
    // Algorithm is kept as given: the engine answers a value outside its table with silence, while
    // Waveform indexes arrays here and so must be clamped below.
    preset = p;
    // tick computes 3 x Oversampling + 1, so 0 and 1 give the factors 1 and 4, the two that the
    // render paths handle.
    preset.Oversampling = std::min<std::uint8_t>(preset.Oversampling, 1);
    for (int k = 0; k < 4; ++k)
    {
        auto& o = preset.op[k];
        o.Waveform = std::int8_t(std::clamp<int>(o.Waveform, 0, kNumWaveforms - 1));
        const int w = o.Waveform;
        auto& c = constants[k];
        c.enabled = o.Enabled != 0;
        c.level = float(o.Level) / 127.0f;
        c.feedback = float(o.Feedback) / 127.0f;
        c.attack = float(o.Attack) / 127.0f;
        c.decay = float(o.Decay) / 127.0f;
        c.release = float(o.Release) / 127.0f;
        c.initial = float(o.Initial) / 127.0f;
        c.peak = float(o.Peak) / 127.0f;
        c.end = float(o.End) / 127.0f;
        c.phase = float(o.Phase) / 127.0f;
        // The record counts ratios in hundredths and offsets in tenths: 150 is a ratio of 1.5 and
        // 25 adds 2.5 to the frequency in Hz.
        c.ratio = float(o.Freqratio) * 0.01f;
        c.offset = float(o.Freqoffset) * 0.1f;
        // The rows repeat some of the constants in a layout that tick loads four at a time. Both
        // copies are written here, and a change to one needs the other.
        rows.level[k] = c.level;
        rows.feedback[k] = c.feedback;
        rows.attack[k] = c.attack;
        rows.decay[k] = c.decay;
        rows.release[k] = c.release;
        rows.ratio[k] = c.ratio;
        rows.offset[k] = c.offset;
        rows.enabled[k] = c.enabled ? 1.0f : 0.0f;
        auto& t = operators[k];
        // One of the three weights is 1 and the others 0; the engine skips the parts of the wave
        // whose weight is 0.
        t.sineWeight = w == 0 ? 1.0f : 0.0f;
        t.noiseWeight = w == 6 ? 1.0f : 0.0f;
        t.partialsWeight = (w != 0 && w != 6) ? 1.0f : 0.0f;
        for (int h = 0; h < 16; ++h)
        {
            t.harmonics[h] = kHarmonics[w][h];
            t.codes[h] = w == 7 ? o.userHarmonicCodes[h] : codes[w][h];
            t.magnitudes[h] = w == 7 ? o.userHarmonicMagnitudes[h] : magnitudes[w][h];
        }
    }
}

#if defined(__x86_64__)
namespace
{
const bool kWideTick = __builtin_cpu_supports("avx2") != 0;
}

// The same arithmetic with the processor's three-operand and blend instructions (no fused multiply-add), about
// a third fewer instructions for the selections and the operators' fields.
[[gnu::target("avx2")]] void FMGenerator::tickWide(int voice) noexcept
{
    // tickVoice is always inlined, so its body is compiled here with AVX2 enabled. An ordinary
    // call would run the baseline build instead.
    tickVoice(voice);
}
#endif

void FMGenerator::tick(int voice) noexcept
{
#if defined(__x86_64__)
    if (kWideTick)
    {
        tickWide(voice);
        return;
    }
#endif
    tickVoice(voice);
}

inline void FMGenerator::tickVoice(int voice) noexcept
{
    FMVoice& v = voices[voice];
    oversampling = 3 * preset.Oversampling + 1;
    const float rate = sampleRate > 0.0f ? sampleRate : 44100.0f;
    oversampledRate = float(oversampling) * rate;
    const float dt = 1.0f / oversampledRate;
    // A left gain of -1 is noteOn's mark for a voice that has not ticked yet. Gains then start at
    // their targets instead of ramping, and the start phases are taken now, so that offsets set
    // between noteOn and the first tick still count.
    if (v.leftGain == -1.0f)
    {
        takePanAngle(v, pan);
        const float g = (level + v.levelOffset) * v.voiceGain;
        v.leftGain = g * v.panCos;
        v.rightGain = g * v.panSin;
        for (int k = 0; k < 4; ++k)
            v.ops[k].phase = clamp01(constants[k].phase + v.ops[k].phaseOffset);
    }
    // The gate steers the envelope position, where 0 to 1 is attack, 1 to 2 decay and 2 to 3
    // release. With gate 1 the engine holds the position at 2; with gate 0 it lifts anything below
    // 2 up to 2 and lets it run on to 3.
    const float gate = v.released ? 0.0f : 1.0f;
    const FMOperatorVoice(&ops)[4] = v.ops;
    // A disabled operator is not skipped: it gets an output level and a sustain of 0 and still
    // takes its turn in the noise sequence.
    const auto enabled = loadRow(rows.enabled) != 0.0f;
    const Row outputLevel =
        enabled ? cube(clamp01(loadRow(rows.level) + gather<&FMOperatorVoice::levelOffset>(ops))) : Row{};
    // The cube gives fine control near zero: a setting of 0.5 yields 0.125. Feedback is added to
    // the phase in cycles, so its factor limits the shift to 0.9 of a cycle per unit of previous
    // output.
    const Row feedbackAmount = 0.9f * cube(clamp01(loadRow(rows.feedback) + gather<&FMOperatorVoice::feedbackOffset>(ops)));
    const Row shortest = Row{} + dt;
    // Times run up to 4 seconds on a cubic scale: a byte of 64 gives about 0.51 s. The floor of
    // one sample keeps the engine's division of dt by the time at 1 or below, so a setting of 0
    // neither divides by zero nor crosses more than one segment per sample.
    auto time = [shortest](Row base, Row offset) { return greater(4.0f * cube(clamp01(base + offset)), shortest); };
    const Row attack = time(loadRow(rows.attack), gather<&FMOperatorVoice::attackOffset>(ops));
    const Row decay = time(loadRow(rows.decay), gather<&FMOperatorVoice::decayOffset>(ops));
    const Row releaseTime = time(loadRow(rows.release), gather<&FMOperatorVoice::releaseOffset>(ops));
    const Row sustain =
        enabled ? clamp01(gather<&FMOperatorVoice::sustainBase>(ops) + gather<&FMOperatorVoice::sustainOffset>(ops))
                : Row{};
    const Row ratio = lesser(greater(loadRow(rows.ratio) + gather<&FMOperatorVoice::ratioOffset>(ops), Row{}),
                             Row{} + 32.0f);
    // Left unclamped here; the engine limits it to 0 to 1000 when it renders.
    const Row offset = loadRow(rows.offset) + gather<&FMOperatorVoice::offsetOffset>(ops);
    for (int k = 0; k < 4; ++k)
    {
        const OperatorConstants& c = constants[k];
        FMOperatorVoice& o = v.ops[k];
        o.outputLevel = outputLevel[k];
        o.feedbackAmount = feedbackAmount[k];
        o.ratio = ratio[k];
        o.offset = offset[k];
        float* e = o.envelope;
        // Table layout the engine reads: gate, sample time, hold position, then four pairs of
        // level and time. The levels sit at 3, 5, 7 and 9, the time to the next level right after
        // each.
        e[0] = gate;
        e[1] = dt;
        e[2] = 2.0f;
        e[3] = c.initial;
        e[4] = attack[k];
        e[5] = c.peak;
        e[6] = decay[k];
        e[7] = sustain[k];
        e[8] = releaseTime[k];
        e[9] = c.end;
        // Dividing by this makes the step of the last segment practically zero, so a finished
        // envelope rests at its end level.
        e[10] = FLT_MAX;
    }
}

void FMGenerator::process(float** outputs, int numSamples, int voice) noexcept
{
    // A voice on its own runs in the lanes too: the lane kernel with one voice is quicker than the one-voice
    // render, whose operators wait on one another sample by sample.
    if (rendersInLanes() && numSamples > 0 && numSamples <= bufferLength)
        processVoices(&outputs, &voice, 1, numSamples);
    else
        processAlone(outputs, numSamples, voice);
}

void FMGenerator::processAlone(float** outputs, int numSamples, int voice) noexcept
{
    // Comes before the early return, so a voice that has nowhere to render still has its values
    // refreshed. It also sets oversampling and oversampledRate, which are read below.
    tick(voice);
    if (renderBuffer == nullptr || outputBuffer == nullptr || numSamples <= 0) return;
    FMVoice& v = voices[voice];
    const float dt = 1.0f / oversampledRate;
    // The scratch layout holds at most bufferLength output samples per pass.
    for (int done = 0; done < numSamples;)
    {
        const int n = std::min(numSamples - done, bufferLength);
        // Without oversampling there is nothing to decimate, so the engine writes straight into
        // the output buffer.
        float* render = oversampling == 4 ? renderBuffer : outputBuffer;
        FMOperatorEngine::render(preset.Algorithm, v, operators, render, n * oversampling, dt, noise->state);
        if (oversampling == 4)
        {
            // Halves the rate in place, then again into the output buffer: for n = 64, 256 samples
            // become 128 and then 64.
            v.firstStage.process(render, render, 2 * n);
            v.finalStage.process(render, outputBuffer, n);
        }
        float* shifted[2] = {outputs[0] + done, outputs[1] + done};
        finishVoice(shifted, outputBuffer, n, voice);
        done += n;
    }
}

void FMGenerator::finishVoice(float** outputs, float* rendered, int n, int voice) noexcept
{
    FMVoice& v = voices[voice];
    const float rate = sampleRate > 0.0f ? sampleRate : 44100.0f;
    // Scaled by the sample rate so that the gain ramp lasts equally long at any rate: 0.0075 per
    // sample at 44100 Hz becomes 0.00375 at 88200 Hz.
    const float coefficient = 0.0075f * 44100.0f / rate;
    const float s = clamp01(level + v.levelOffset) * v.voiceGain;
    takePanAngle(v, pan);
    const float targetLeft = s * v.panCos, targetRight = s * v.panSin;
    v.drive.process(rendered, n, clamp01(drive + v.driveOffset));
    // The voice is mono until the pan, so both channels point at the same samples.
    float* channels[2] = {rendered, rendered};
    postFilter.process(channels, n, voice);
    const float* sources[2] = {rendered, rendered};
    // The ramp goes on from where the voice's last block ended and is stored back below; without
    // that, each block would start with a jump in level.
    float gains[2] = {v.leftGain, v.rightGain};
    const float coefficients[2] = {coefficient, coefficient}, targets[2] = {targetLeft, targetRight};
    mixPairWithGainRamps(outputs, sources, n, gains, coefficients, targets);
    v.leftGain = gains[0];
    v.rightGain = gains[1];
}

void FMGenerator::processVoices(float** const* pairs, const int* voiceIndices, int count, int n) noexcept
{
    constexpr int kLanes = FMOperatorEngine::kLanes;
    // processAlone covers what the lanes cannot: it splits blocks longer than the scratch into
    // passes, and for an empty block it still ticks the voices.
    if (!rendersInLanes() || renderBuffer == nullptr || n <= 0 || n > bufferLength)
    {
        for (int j = 0; j < count; ++j)
            processAlone(pairs[j], n, voiceIndices[j]);
        return;
    }
    // Lane l keeps its output in buffer kLanes + l. Each voice's noise starts where it would after the voices
    // before it: every operator sample advances the sequence once.
    for (int j = 0; j < count; ++j)
        tick(voiceIndices[j]);
    const float dt = 1.0f / oversampledRate;
    // An algorithm out of range renders silence without drawing noise, as in the one-voice path.
    const bool draws = preset.Algorithm >= 0 && preset.Algorithm < FMOperatorEngine::kNumAlgorithms;
    // Four operators each draw once per oversampled sample: 64 samples at 4x make 1024 steps per
    // voice. This count must match what the engine consumes, or the voices' noise would differ
    // from one-by-one rendering.
    const std::uint64_t perVoice = draws ? 4u * std::uint64_t(n) * std::uint64_t(oversampling) : 0u;
    // One voice's advances as a single step of the sequence, taken once per voice.
    const FMOperatorEngine::NoiseJump jump = FMOperatorEngine::noiseJump(perVoice);
    std::uint32_t state = noise->state;
    for (int first = 0; first < count; first += kLanes)
    {
        // Ten voices run as a group of eight and a group of two.
        const int lanes = std::min(kLanes, count - first);
        FMVoice* group[kLanes];
        float* render[kLanes];
        std::uint32_t starts[kLanes];
        for (int l = 0; l < lanes; ++l)
        {
            group[l] = &voices[voiceIndices[first + l]];
            render[l] = buffers[kLanes + l];
            // The lanes render at the same time, so each gets its starting state up front, and the
            // shared state moves past that voice's whole share.
            starts[l] = state;
            state = jump.apply(state);
        }
        FMOperatorEngine::renderLanes(preset.Algorithm, group, lanes, operators, render, n, oversampling, dt, starts);
        for (int l = 0; l < lanes; ++l)
            finishVoice(pairs[first + l], buffers[kLanes + l], n, voiceIndices[first + l]);
    }
    // Written back once, so the next call carries on after the last voice's share.
    noise->state = state;
}

void FMGenerator::noteOn(int voice) noexcept
{
    FMVoice& v = voices[voice];
    v.released = 0;
    v.leftGain = v.rightGain = -1.0f;
    v.voiceGain = 1.0f;
    v.levelOffset = v.panOffset = 0.0f;
    for (int k = 0; k < 4; ++k)
    {
        FMOperatorVoice& o = v.ops[k];
        // Taken when the note starts, so a preset change to Sustain reaches only notes begun after
        // it; the other envelope settings are read on each tick.
        o.sustainBase = float(preset.op[k].Sustain) / 127.0f;
        o.phase = 0.0;
        o.envelopePosition = o.envelopeValue = 0.0f;
        o.previousOutput = 0.0f;
        std::fill(o.offsets(), o.offsets() + 9, 0.0f);
    }
    // Clears what the previous note left in the decimators, which would otherwise sound at the
    // start of this one.
    v.firstStage.clearHistory();
    v.finalStage.clearHistory();
    v.drive.snap(drive);
    postFilter.noteOn(voice);
}

// Lets the release start from the level reached so far. That level replaces the sustain base,
// which the next tick writes, plus any sustain offset, as the level at position 2, where the
// released envelope continues. A note released during its attack at 0.3 thus fades from 0.3 and
// does not leap to the preset's sustain.
void FMGenerator::noteOff(int voice) noexcept
{
    FMVoice& v = voices[voice];
    v.released = 1;
    for (auto& o : v.ops)
        o.sustainBase = o.envelopeValue;
}

void FMGenerator::setNote(int voice, float note) noexcept
{
    PitchKey& key = pitchKeys[voice];
    // The key starts with a NaN note, which equals nothing, so the first call works the frequency
    // out. Tuning is part of the key, so a retune is picked up even when the note stays the same.
    if (note != key.note || tuningHz != key.tuning)
    {
        key = {note, tuningHz};
        // Read by the editor's views while the audio thread writes it.
        storeShared(voices[voice].noteFrequency, float(tuningHz * std::exp2((double(note) - 69.0) / 12.0)));
    }
    postFilter.setNote(voice, note);
}

// Inverts setNote's formula with the present tuning: the tuning frequency itself reads as 69 and
// twice that as 81.
float FMGenerator::getVoiceNote(int voice) const noexcept
{
    const float frequency =
        loadShared(voices[voice].noteFrequency);
    return float(69.0 + 12.0 * std::log2(double(frequency) / tuningHz));
}

void FMGenerator::setVoiceParameter(int index, int voice, float value) noexcept
{
    FMVoice& v = voices[voice];
    if (index == 0)
        v.voiceGain = value;
    else if (index == 1)
        v.levelOffset = value;
    else if (index == 2)
        v.panOffset = value;
    else if (index == 4)
        v.driveOffset = value;
    else if (index >= 5 && index <= 8)
        postFilter.setVoiceParameter(index - 5, voice, value);
    else if (index >= 9 && index <= 44)
    {
        // Indices 9 to 44 are four operators of nine elements each: 29 is element 2 of the third
        // operator, and a value of 0.5 is stored there as 16. The scales must agree with
        // kElementScales and with the inverse ones in getVoiceParameter.
        const int k = (index - 9) / 9, j = (index - 9) % 9;
        const float scale = j == 2 ? 32.0f : j == 3 ? 1000.0f : 1.0f;
        v.ops[k].offsets()[j] = value * scale;
    }
}

namespace
{
// The scale of each of an operator's nine elements as the voice stores it.
constexpr float kElementScales[9] = {1.0f, 1.0f, 32.0f, 1000.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

void storeElements(FMVoice& v, const float* values) noexcept
{
    for (FMOperatorVoice& o : v.ops)
    {
        for (int j = 0; j < 9; ++j)
            o.offsets()[j] = values[j] * kElementScales[j];
        // The input holds nine values per operator, one operator after another, 36 in all.
        values += 9;
    }
}
} // namespace

void FMGenerator::setVoiceValues(int voice, const float (&values)[45]) noexcept
{
    FMVoice& v = voices[voice];
    v.voiceGain = values[0];
    v.levelOffset = values[1];
    v.panOffset = values[2];
    v.driveOffset = values[4];
    postFilter.setVoiceModulation(voice, values + 5);
    storeElements(v, values + 9);
}

void FMGenerator::setVoiceParameters(int voice, int first, int count, const float* values) noexcept
{
    // Within the operators' elements, walk the operator and element along instead of working them out per value.
    if (first == 9 && count == 36)
    {
        storeElements(voices[voice], values);
        return;
    }
    if (first >= 9 && count >= 0 && first + count <= 45)
    {
        FMVoice& v = voices[voice];
        // A range may start inside one operator and end in another: first 20 with count 9 fills
        // elements 2 to 8 of the second operator, then 0 and 1 of the third. The operator index
        // reaches 4 only after index 44, when the loop ends.
        int k = (first - 9) / 9, j = (first - 9) % 9;
        for (int i = 0; i < count; ++i)
        {
            v.ops[k].offsets()[j] = values[i] * kElementScales[j];
            if (++j == 9)
            {
                j = 0;
                ++k;
            }
        }
        return;
    }
    // Reached by ranges that touch the voice or filter values, or run past the last element;
    // setVoiceParameter ignores the indices it does not know.
    for (int i = 0; i < count; ++i)
        FMGenerator::setVoiceParameter(first + i, voice, values[i]);
}

float FMGenerator::getVoiceParameter(int index, int voice)
{
    const FMVoice& v = voices[voice];
    switch (index)
    {
    case 0:
        return v.voiceGain;
    case 1:
        return v.levelOffset;
    case 2:
        return v.panOffset;
    case 4:
        return v.driveOffset;
    default:
        break;
    }
    if (index >= 9 && index <= 44)
    {
        const int k = (index - 9) / 9, j = (index - 9) % 9;
        // Undoes the scaling of setVoiceParameter, so callers read back the value they set. Filter
        // indices 5 to 8 and index 3 fall through to 0.
        const float scale = j == 2 ? 0.03125f : j == 3 ? 0.001f : 1.0f;
        return v.ops[k].offsets()[j] * scale;
    }
    return 0.0f;
}

// The out array needs room for 16 values whatever count is: the first loop fills all of them, and
// count only limits the peak search and the scaling.
void FMGenerator::getWaveformSpectrum(int waveform, float* out, int count) const noexcept
{
    const int w = std::clamp(waveform, 0, kNumWaveforms - 1);
    count = std::clamp(count, 0, 16);
    int next = 0;
    for (int h = 1; h <= 16; ++h)
    {
        // Walks the row's ascending harmonic numbers alongside h: an odd-only row gives 1, 0,
        // next, 0 and so on, and its harmonics above 16 are left out. The zeros of the noise row
        // match no h.
        if (next < 16 && kHarmonics[w][next] == h)
            out[h - 1] = amplitudes[w][next++];
        else
            out[h - 1] = 0.0f;
    }
    float peak = 0.0f;
    for (int i = 0; i < count; ++i)
        peak = std::max(peak, std::fabs(out[i]));
    // Noise has no partials: leave the zeros rather than divide by a zero peak.
    if (peak > 0.0f)
        for (int i = 0; i < count; ++i)
            out[i] /= peak;
}
} // namespace Tarq
