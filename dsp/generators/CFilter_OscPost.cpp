/*
 * Applies drive, fold, DC removal and amplitude modulation, in that order, to the samples of one
 * voice in place. Each amount is the sum of a shared setting and a per-voice modulation, limited
 * before use. noteOn prepares the voice's DC filter and clears its modulation, so it comes before
 * setVoiceParameter and process for a new note. DC states, phase and depth stay in the voice
 * between blocks.
 */
#include "dsp/generators/CFilter_OscPost.h"

#include "dsp/primitives/Limit.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Tarq
{
namespace
{
// cos(2 pi phase - pi), that is -cos(2 pi phase), as an even polynomial.
float negCosCycle(float phase) noexcept
{
    // The phase must lie within 0 to 1, which keeps w between -pi and pi, where the short
    // polynomial is accurate. Phase 0 gives about -1 and phase 0.5 gives 1.
    const float w = 6.2831853f * phase - 3.1415927f;
    const float u = w * w;
    return 1.0f + u * (-0.5f + u * (0.0416666418f + u * (-0.00138883968f + u * (2.47609005e-5f + u * -2.605e-7f))));
}

// Drive and fold run four lanes at a time; the scalar tail performs the same operations in the same order.
void driveChannel(float* x, int n, float a) noexcept
{
    // Inputs 0 and 1 stay where they are at any amount, and values between them rise: with a = 1,
    // 0.5 becomes 0.9375. Far below 0 the fourth power dominates, so -1 would give -15 and is held
    // at -1.5.
    int i = 0;
#if defined(__SSE2__)
    const __m128 va = _mm_set1_ps(a), one = _mm_set1_ps(1.0f), lowest = _mm_set1_ps(-1.5f);
    for (; i + 4 <= n; i += 4)
    {
        const __m128 v = _mm_loadu_ps(x + i);
        const __m128 t = _mm_sub_ps(v, one);
        const __m128 t2 = _mm_mul_ps(t, t);
        const __m128 r = _mm_add_ps(v, _mm_mul_ps(va, _mm_sub_ps(_mm_sub_ps(one, v), _mm_mul_ps(t2, t2))));
        _mm_storeu_ps(x + i, _mm_max_ps(lowest, r));
    }
#endif
    for (; i < n; ++i)
    {
        const float t = x[i] - 1.0f;
        const float t2 = t * t;
        x[i] = std::max(-1.5f, x[i] + a * (1.0f - x[i] - t2 * t2));
    }
}

void foldChannel(float* x, int n, float threshold) noexcept
{
    // Between the thresholds max and min cancel and the sample passes. Beyond them it is mirrored
    // once: with a threshold of 1.5, 2 becomes 1 and -2 becomes -1.
    int i = 0;
#if defined(__SSE2__)
    const __m128 hi = _mm_set1_ps(threshold), lo = _mm_set1_ps(-threshold), two = _mm_set1_ps(2.0f);
    for (; i + 4 <= n; i += 4)
    {
        const __m128 v = _mm_loadu_ps(x + i);
        const __m128 folded = _mm_mul_ps(two, _mm_add_ps(_mm_max_ps(v, hi), _mm_min_ps(v, lo)));
        _mm_storeu_ps(x + i, _mm_sub_ps(v, folded));
    }
#endif
    for (; i < n; ++i)
        x[i] -= 2.0f * (std::max(x[i], threshold) + std::min(x[i], -threshold));
}

void blockDC(float* x, int n, float input, float feedback, float& state) noexcept
{
    float s = state;
    for (int i = 0; i < n; ++i)
    {
        // The state is a slow average of the signal, and subtracting it leaves a high-pass. It
        // must carry over between blocks to avoid a jump at each start.
        s = feedback * s + input * x[i];
        x[i] -= s;
    }
    state = s;
}
} // namespace

CFilter_OscPost::CFilter_OscPost()
{
    for (auto& v : voices)
        v = OscPostVoice{};
    drive = fold = amDepth = amTuning = 0.0f;
    stereo = false;
    init();
}

bool CFilter_OscPost::init()
{
    IDSPModule::init();
    drive = 0.0f;
    reset();
    initialised = true;
    return true;
}

void CFilter_OscPost::reset()
{
    for (auto& v : voices)
        v = OscPostVoice{};
}

void CFilter_OscPost::setParameter(int index, float value)
{
    switch (index)
    {
    case 0:
        drive = value;
        break;
    case 1:
        fold = value;
        break;
    case 2:
        stereo = value > 0.5f;
        break;
    case 3:
        amDepth = value;
        break;
    case 4:
        amTuning = value;
        break;
    default:
        break;
    }
}

void CFilter_OscPost::noteOn(int voice) noexcept
{
    OscPostVoice& v = voices[voice];
    for (float& m : v.modulation)
        m = 0.0f;
    v.dcState0 = v.dcState1 = 0.0f;
    v.note = 60.0f;
    v.amPhase = 0.0f;
    v.amDepth = 0.0f;
    // Coefficient for a 10 Hz corner at the current processing rate. The input weight 1 - e gives
    // the average unity gain at DC, so a constant offset is removed in full.
    const float e = std::exp(-6.2831853f * 10.0f / processingRate());
    v.dcFeedback0 = v.dcFeedback1 = e;
    v.dcInput0 = v.dcInput1 = 1.0f - e;
}

void CFilter_OscPost::setVoiceParameter(int index, int voice, float value) noexcept
{
    // Indices 0 to 3 match drive, fold, AM depth and AM tuning in process; others are ignored.
    if (index >= 0 && index < 4) voices[voice].modulation[index] = value;
}

void CFilter_OscPost::process(float** channels, int numSamples, int voice) noexcept
{
    OscPostVoice& v = voices[voice];
    // Drive, fold and AM all off, as they mostly are: the way out the checks below would take, found first.
    if (v.modulation[0] + drive <= 0.0f && v.modulation[1] + fold <= 0.0f && v.amDepth == 0.0f &&
        v.modulation[2] + amDepth == 0.0f)
        return;
    const int n = numSamples;
    const int numChannels = stereo ? 2 : 1;

    const float g = limit(v.modulation[0] + drive, 0.0f, 1.0f);
    // Squaring gives finer control at the low end: 0.5 becomes 0.25.
    const float a = g * g;
    if (a > 0.0f)
        for (int c = 0; c < numChannels; ++c)
            driveChannel(channels[c], n, a);

    const float b = limit(v.modulation[1] + fold, 0.0f, 1.0f);
    if (b > 0.0f)
    {
        const float u = 1.0f - b;
        // The threshold drops steeply: 1.5 near fold 0, about 0.094 at 0.5 and 0 at 1, where the
        // signal is simply inverted.
        const float threshold = 1.5f * u * u * u * u;
        for (int c = 0; c < numChannels; ++c)
            foldChannel(channels[c], n, threshold);
    }

    // Drive treats positive and negative samples differently and so creates an offset. With both
    // stages off the DC states hold.
    if ((a > 0.0f || b > 0.0f) && n > 0)
    {
        blockDC(channels[0], n, v.dcInput0, v.dcFeedback0, v.dcState0);
        if (stereo) blockDC(channels[1], n, v.dcInput1, v.dcFeedback1, v.dcState1);
    }

    const float target = limit(v.modulation[2] + amDepth, -1.0f, 1.0f);
    // A target of 0 is not enough to leave, because an earlier depth must first glide down.
    if ((v.amDepth == 0.0f && target == 0.0f) || n <= 0) return;
    const float tuning = limit(v.modulation[3] + amTuning, -1.0f, 1.0f);
    const float rate = processingRate();
    // Note 60 with tuning 0 gives 261.6 Hz, and the tuning range of -1 to 1 shifts that by two
    // octaves either way.
    const float frequency = 16.3515987f * std::exp2(v.note / 12.0f - 1.0f + 2.0f * tuning);
    float increment = frequency / rate;
    if (!std::isfinite(increment)) increment = 0.0f;
    // Dividing by the rate keeps the glide time the same at different rates; at 44100 Hz the
    // factor is 0.0075.
    const float smoothing = 330.75f / rate;
    float phase = v.amPhase, depth = v.amDepth;
    for (int c = 0; c < numChannels; ++c)
    {
        float* x = channels[c];
        // Each channel starts from the stored values, so both get the same modulation and the
        // block advances the phase only once.
        phase = v.amPhase;
        depth = v.amDepth;
        for (int i = 0; i < n; ++i)
        {
            depth += (target - depth) * smoothing;
            // Positive depth starts a cycle at full level and dips to 1 - depth halfway; negative
            // depth starts at the dip and peaks halfway.
            const float sigma = depth < 0.0f ? -1.0f : 1.0f;
            x[i] *= 1.0f - std::fabs(depth) * (1.0f + sigma * negCosCycle(phase)) * 0.5f;
            phase += increment;
            // floor also handles an increment above 1 and keeps the phase in the range negCosCycle
            // needs.
            phase -= std::floor(phase);
        }
    }
    // Without flush-to-zero the glide would stop on a denormal and never reach 0.
    if (target == 0.0f && std::fabs(depth) < 1e-30f) depth = 0.0f;
    v.amPhase = phase;
    v.amDepth = depth;
}
} // namespace Tarq
