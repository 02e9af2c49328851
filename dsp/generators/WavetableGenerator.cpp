#include "dsp/generators/WavetableGenerator.h"

#include "dsp/primitives/Float4.h"
#include "dsp/primitives/Limit.h"
#include "framework/primitives/MixWithGainRamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Tarq
{
namespace
{
inline float frac(float v) noexcept
{
    return v - std::trunc(v);
}

inline void addTo(float* out, Float4 y) noexcept
{
    Float4 o;
    std::memcpy(&o, out, sizeof(o));
    o += y;
    std::memcpy(out, &o, sizeof(o));
}

// What mixWithGainRamp leaves in a destination of zeros, written without reading it: 0 + x is x + 0, which
// keeps every value and turns -0 into +0 as the addition does.
float writeWithGainRamp(float* destination, const float* source, int n, float startGain, float coefficient,
                        float targetGain) noexcept
{
    constexpr float kGainEpsilon = 6.1035156e-5f; // mixWithGainRamp's limit, 2^-14
    if (std::fabs(targetGain - startGain) < kGainEpsilon)
    {
        if (std::fabs(1.0f - targetGain) < kGainEpsilon)
            for (int i = 0; i < n; ++i)
                destination[i] = source[i] + 0.0f;
        else if (targetGain >= kGainEpsilon)
            for (int i = 0; i < n; ++i)
                destination[i] = source[i] * targetGain + 0.0f;
        else
            std::fill(destination, destination + n, 0.0f);
        return targetGain;
    }
    float g = startGain;
    for (int i = 0; i < n; ++i)
    {
        destination[i] = source[i] * g + 0.0f;
        g += (targetGain - g) * coefficient;
    }
    return g;
}

constexpr float kMultipliers[5][5] = {
    {0, 0, 0, 0, 0}, {1, -1, 0, 0, 0}, {0, 1, -1, 0, 0}, {2, -2, 1, -1, 0}, {0, 2, -2, 1, -1}};
} // namespace

WavetableGenerator::WavetableGenerator()
{
    for (auto& v : voices)
        v = WavetableVoice{};
    postFilter.init();
    params[0] = 1.0f;
    params[1] = 0.5f;
    params[2] = 0.5f;
    params[5] = 1.0f;
    params[9] = 2.0f;
    WavetableGenerator::init();
}

bool WavetableGenerator::init()
{
    IDSPModule::init();
    WavetableRenderer::levelLookup();
    postFilter.stereo = true;
    return true;
}

void WavetableGenerator::setParameter(int index, float value)
{
    if (!wavetable) return;
    switch (index)
    {
    case 7:
        params[7] = value > 0.0f ? 1.0f : 0.0f;
        break;
    case 8:
        params[8] = value >= 0.5f ? 1.0f : 0.0f;
        break;
    case 9:
        params[9] = float(int(value * 3.99f) + 2);
        break;
    case 12:
    case 13:
    case 14:
    case 15:
        setPostFilterControl(index - 12, value);
        break;
    case 17:
        // The scan speed is set from the editor while voices play.
        storeShared(params[17], value);
        break;
    default:
        if (index >= 0 && index <= 17) params[index] = value;
        break;
    }
}

bool WavetableGenerator::loadWavetable(const float* data, int samplesPerFrame, int frameCount_)
{
    std::shared_ptr<WavetablePreset> preset;
    try
    {
        preset = std::make_shared<WavetablePreset>(data, samplesPerFrame, frameCount_);
    }
    catch (const std::invalid_argument&)
    {
        return false;
    }
    setWavetable(preset);
    return true;
}

void WavetableGenerator::setWavetable(const std::shared_ptr<WavetablePreset>& preset)
{
    wavetable = preset;
    frameCount = wavetable ? std::uint32_t(wavetable->frames.size()) : 0;
    frameSpan = std::max(float(frameCount) - 1.0f, 1.0f);
}

void WavetableGenerator::noteOn(int voice) noexcept
{
    WavetableVoice& v = voices[voice];
    v.note = 0.0f;
    v.positionMoved = false;
    std::fill(std::begin(v.voiceParams), std::end(v.voiceParams), 0.0f);
    v.voiceParams[0] = 1.0f;
    for (auto& u : v.unison)
        u = WavetableUnison{};
    const float rate = sampleRate > 0.0f ? sampleRate : 44100.0f;
    v.dcFeedback = std::exp(-2.0f * 3.1415927f * 10.0f / rate);
    v.dcInput = 1.0f - v.dcFeedback;
    v.dcState[0] = v.dcState[1] = 0.0f;
    v.drive.snap(limit(params[16], 0.0f, 1.0f));
    v.scanPhase = 0.0f;
    postFilter.noteOn(voice);
}

void WavetableGenerator::setNote(int voice, float note) noexcept
{
    voices[voice].note = note;
    postFilter.setNote(voice, note);
}

void WavetableGenerator::setVoiceParameter(int index, int voice, float value) noexcept
{
    if (index >= 13 && index <= 16)
        postFilter.setVoiceParameter(index - 13, voice, value);
    else if (index >= 0 && index <= 12)
        voices[voice].voiceParams[index] = value;
}

float WavetableGenerator::getVoiceParameter(int index, int voice)
{
    return index >= 0 && index <= 12 ? voices[voice].voiceParams[index] : 0.0f;
}

void WavetableGenerator::setUnisonPhases(int voice, float phase, float spread) noexcept
{
    if (!wavetable) return;
    for (int u = 0; u < kMaxCopies; ++u)
    {
        // Random spreads can pass 1; the renderers expect a phase in [0, 1).
        const float p = params[8] != 0.0f ? phase + spread * float(noise->nextUnit()) : phase + 0.1f * float(u);
        const float wrapped = frac(p);
        voices[voice].unison[u].phase = wrapped < 0.0f ? wrapped + 1.0f : wrapped;
    }
}

float WavetableGenerator::getDisplayPosition(int voice) const noexcept
{
    const WavetableVoice& v = voices[voice];
    if (scanSpeed() == 0.0f) return limit(v.voiceParams[4], 0.0f, 1.0f);
    return limit(WavetableRenderer::tri(std::fmod(v.voiceParams[4] * 0.5f + v.scanPhase, 1.0f)), 0.0f, 1.0f);
}

int WavetableGenerator::copyCount() const noexcept
{
    return params[7] != 0.0f ? std::clamp(int(params[9]), 2, kMaxCopies) : 1;
}

WavetableRenderContext WavetableGenerator::context(const WavetableVoice& v) noexcept
{
    const float* vp = v.voiceParams;
    WavetableRenderContext c;
    c.table = wavetable.get();
    c.frameCount = frameCount;
    c.frameSpan = frameSpan;
    c.rate = sampleRate > 0.0f ? sampleRate : 44100.0f;
    c.position = vp[4];
    c.scanSpeed = scanSpeed();
    c.scanPhase = v.scanPhase;
    c.sync = std::min(vp[5] + params[5], 1.0f);
    c.bend = std::min(vp[6] + params[2], 1.0f);
    c.formant = limit(vp[7] + params[3], -1.0f, 1.0f);
    c.remix = limit(vp[8] + params[4], 0.0f, 1.0f);
    c.mirror = limit(vp[9] + params[6], 0.0f, 1.0f);
    c.phaseScratch = phaseScratch;
    return c;
}

void WavetableGenerator::tick(int voice) noexcept
{
    if (!wavetable || frameCount == 0) return;
    WavetableVoice& v = voices[voice];
    const float* vp = v.voiceParams;
    const int count = copyCount();
    const float detune = limit(vp[10] + params[10], -1.0f, 1.0f);
    const float spread = limit(vp[11] + params[11], -1.0f, 1.0f);
    const float rate = sampleRate > 0.0f ? sampleRate : 44100.0f;
    // The logarithm and the exponential are taken again only when what they depend on moves.
    if (tuningHz != tuningReference)
    {
        tuningReference = tuningHz;
        tuningSemitones = 12.0f * std::log2(float(tuningHz) / 440.0f);
    }
    const float tuning = tuningSemitones;
    const WavetableRenderContext c = context(v);
    for (int u = count - 1; u >= 0; --u)
    {
        WavetableUnison& copy = v.unison[u];
        const float m = count > 1 ? kMultipliers[count - 1][u] : 0.0f;
        const float note = limit(tuning + (1.0f + 0.05f * m * detune) * (v.note + vp[3]), 0.0f, 136.0f);
        copy.noteIndex = int(note);
        copy.level = std::int32_t(wavetable->frames[0].noteLevel[copy.noteIndex]);
        if (note != copy.incrementNote || rate != copy.incrementRate)
        {
            copy.incrementNote = note;
            copy.incrementRate = rate;
            copy.increment = 440.0f * std::exp2((note - 69.0f) / 12.0f) / rate;
        }
        copy.pan = limit(params[1] + m * spread, 0.0f, 1.0f);
        if (!copy.started) WavetableRenderer::cycleRefresh(copy, c);
    }
}

WavetableGenerator::VoiceCall WavetableGenerator::beginCall(WavetableVoice& v) noexcept
{
    const float* vp = v.voiceParams;
    VoiceCall call;
    // One read per block: the editor may move it meanwhile.
    call.speed = scanSpeed();
    if (call.speed != 0.0f)
    {
        v.scanPhase += call.speed * 2e-5f;
        if (v.scanPhase >= 1.0f) v.scanPhase -= 1.0f;
    }
    call.amp = (params[0] + vp[1]) * vp[0];
    call.copies = copyCount();
    call.drive = limit(vp[12] + params[16], 0.0f, 1.0f);
    call.coefficient = 0.0075f * rateRatio;
    call.context = context(v);
    call.warp = WavetableRenderer::anyWarpActive(call.context);
    return call;
}

void WavetableGenerator::renderSum(WavetableVoice& v, const VoiceCall& call, float* const* sum, int n,
                                   int voice) noexcept
{
    const float* vp = v.voiceParams;
    float* scratch = buffers[0];
    for (int u = 0; u < call.copies; ++u)
    {
        WavetableUnison& copy = v.unison[u];
        bool useWarp = call.warp;
        if (!useWarp && call.speed == 0.0f)
        {
            if (std::fabs(vp[4] - copy.position) > 0.1f / frameSpan) v.positionMoved = true;
            useWarp = v.positionMoved;
        }
        if (useWarp)
            WavetableRenderer::renderWarp(copy, call.context, scratch, n);
        else
            WavetableRenderer::renderPlain(copy, call.context, scratch, n);
        v.drive.process(scratch, n, call.drive);
        const float pan = limit(vp[2] + copy.pan, 0.0f, 1.0f);
        if (pan != copy.panKey)
        {
            const float theta = pan * 1.5707964f;
            copy.panKey = pan;
            copy.panCos = std::cos(theta);
            copy.panSin = std::sin(theta);
        }
        const float targetLeft = call.amp * copy.panCos, targetRight = call.amp * copy.panSin;
        if (!copy.gainsStarted)
        {
            copy.gainLeft = targetLeft;
            copy.gainRight = targetRight;
            copy.gainsStarted = true;
        }
        // The first copy is written into the sums instead of added to cleared ones.
        const auto mix = u == 0 ? writeWithGainRamp : mixWithGainRamp;
        copy.gainLeft = mix(sum[0], scratch, n, copy.gainLeft, call.coefficient, targetLeft);
        copy.gainRight = mix(sum[1], scratch, n, copy.gainRight, call.coefficient, targetRight);
    }
    float* filtered[2] = {sum[0], sum[1]};
    postFilter.process(filtered, n, voice);
}

void WavetableGenerator::process(float** outputs, int numSamples, int voice) noexcept
{
    if (!canRender(numSamples)) return;
    WavetableVoice& v = voices[voice];
    const VoiceCall call = beginCall(v);
    float* const sum[2] = {buffers[1], buffers[2]};
    const int chunk = chunkLength();
    for (int done = 0; done < numSamples;)
    {
        const int n = std::min(numSamples - done, chunk);
        renderSum(v, call, sum, n, voice);
        float* const out[2] = {outputs[0] + done, outputs[1] + done};
        if (dcBlockerOn)
        {
            // Both channels' recursions in one loop, so that they overlap instead of running one after the other.
            const float feedback = v.dcFeedback, input = v.dcInput;
            float s0 = v.dcState[0], s1 = v.dcState[1];
            for (int i = 0; i < n; ++i)
            {
                const float x0 = sum[0][i], x1 = sum[1][i];
                s0 = feedback * s0 + input * x0;
                s1 = feedback * s1 + input * x1;
                out[0][i] += x0 - s0;
                out[1][i] += x1 - s1;
            }
            v.dcState[0] = s0;
            v.dcState[1] = s1;
        }
        else
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    out[ch][i] += sum[ch][i];
        done += n;
    }
}

void WavetableGenerator::processVoices(float** const* pairs, const int* voiceIndices, int count, int n) noexcept
{
    for (int j = 0; j < count; j += kLanes)
    {
        const int group = std::min(kLanes, count - j);
        if (group == 1 || !dcBlockerOn || !canRender(n))
            for (int k = j; k < j + group; ++k)
                process(pairs[k], n, voiceIndices[k]);
        else
            renderLanes(pairs + j, voiceIndices + j, group, n);
    }
}

// The DC blocker's recursion is one multiply-add chain per sample and channel; a voice alone waits on it. Four
// voices' chains, one per lane, run in the time of one, each with the operations of the single-voice loop.
void WavetableGenerator::renderLanes(float** const* pairs, const int* voiceIndices, int count,
                                     int numSamples) noexcept
{
    VoiceCall calls[kLanes];
    Float4 feedback{}, input{}, state[2] = {};
    for (int j = 0; j < count; ++j)
    {
        WavetableVoice& v = voices[voiceIndices[j]];
        calls[j] = beginCall(v);
        feedback[j] = v.dcFeedback;
        input[j] = v.dcInput;
        state[0][j] = v.dcState[0];
        state[1][j] = v.dcState[1];
    }
    const int chunk = chunkLength();
    for (int done = 0; done < numSamples;)
    {
        const int n = std::min(numSamples - done, chunk);
        for (int j = 0; j < kLanes; ++j)
        {
            float* const sum[2] = {laneSums[j][0], laneSums[j][1]};
            if (j < count)
                renderSum(voices[voiceIndices[j]], calls[j], sum, n, voiceIndices[j]);
            else
            {
                std::fill(sum[0], sum[0] + n, 0.0f);
                std::fill(sum[1], sum[1] + n, 0.0f);
            }
        }
        // The lanes of a small group go to a pair nobody reads, so that every lane runs the same code.
        float* out[kLanes][2];
        for (int j = 0; j < kLanes; ++j)
            for (int ch = 0; ch < 2; ++ch)
                out[j][ch] = j < count ? pairs[j][ch] + done : laneDiscard[ch];
        // Both channels in one loop, so that their chains overlap too.
        Float4 s0 = state[0], s1 = state[1];
        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            // Rows are voices, columns samples; the transposes turn them into one vector per sample.
            Float4 x0[4], x1[4], y0[4], y1[4];
            for (int j = 0; j < kLanes; ++j)
            {
                std::memcpy(&x0[j], laneSums[j][0] + i, sizeof(Float4));
                std::memcpy(&x1[j], laneSums[j][1] + i, sizeof(Float4));
            }
            transpose4(x0);
            transpose4(x1);
            for (int k = 0; k < 4; ++k)
            {
                s0 = feedback * s0 + input * x0[k];
                s1 = feedback * s1 + input * x1[k];
                y0[k] = x0[k] - s0;
                y1[k] = x1[k] - s1;
            }
            transpose4(y0);
            transpose4(y1);
            for (int j = 0; j < kLanes; ++j)
            {
                addTo(out[j][0] + i, y0[j]);
                addTo(out[j][1] + i, y1[j]);
            }
        }
        for (; i < n; ++i)
        {
            const Float4 x0{laneSums[0][0][i], laneSums[1][0][i], laneSums[2][0][i], laneSums[3][0][i]};
            const Float4 x1{laneSums[0][1][i], laneSums[1][1][i], laneSums[2][1][i], laneSums[3][1][i]};
            s0 = feedback * s0 + input * x0;
            s1 = feedback * s1 + input * x1;
            const Float4 y0 = x0 - s0, y1 = x1 - s1;
            for (int j = 0; j < kLanes; ++j)
            {
                out[j][0][i] += y0[j];
                out[j][1][i] += y1[j];
            }
        }
        state[0] = s0;
        state[1] = s1;
        done += n;
    }
    for (int j = 0; j < count; ++j)
    {
        WavetableVoice& v = voices[voiceIndices[j]];
        v.dcState[0] = state[0][j];
        v.dcState[1] = state[1][j];
    }
}
} // namespace Tarq
