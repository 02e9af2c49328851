/*
 * Delays each channel by a short, LFO-swept time and mixes the filtered result back with the
 * input. Parameters become targets that process approaches per sample. The feedback loop taps the
 * delay before the low-pass, so the filter colours the output only. Storage is sized from the
 * sample rate at allocation, and the line length is recomputed and capped when the rate changes
 * later.
 */
#include "dsp/analog/VFX_Flanger.h"

#include "dsp/analog/VFX_PanLaw.h"
#include "dsp/primitives/DspMath.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <sleef.h>

using Tarq::powFloat;

VFX_Flanger<float>::VFX_Flanger()
{
    const float d[10] = {0.2f, 0.005f, 0.17f, 0.531f, 0.016f, 0.99f, 0.5f, 0.725f, 0.5f, 1.0f};
    std::copy(d, d + 10, defaults);
    k = VFX_Glide::coefficient(sampleRate, 300.0);
    lineLength = int(0.07f * sampleRate);
    for (int i = 0; i < 10; ++i)
        setParameter(i, defaults[i]);
}

void VFX_Flanger<float>::allocateBuffers()
{
    freeBuffers();
    // Each line gets 200 ms of storage although 70 ms is used, which leaves room for a higher
    // rate: at 44100 that is 8820 floats for a line of 3087.
    const int n = int(0.1f * sampleRate);
    for (float*& l : line)
        l = new float[size_t(2 * n + 2)];
    // Must be set before the next two calls, since one caps the line by it and the other clears
    // that many floats.
    allocatedLength = 2 * n;
    updateLineLength();
    clearBuffers();
}

void VFX_Flanger<float>::freeBuffers() noexcept
{
    for (float*& l : line)
    {
        delete[] l;
        l = nullptr;
    }
    allocatedLength = 0;
}

void VFX_Flanger<float>::clearBuffers() noexcept
{
    for (float* l : line)
        if (l != nullptr) std::fill_n(l, allocatedLength, 0.0f);
}

// A later rate far above the allocation rate must not run the line past its storage.
void VFX_Flanger<float>::updateLineLength() noexcept
{
    lineLength = int(0.07f * sampleRate);
    // Storage made at 44100 holds 8820 floats, so a rate of 192000 is cut from 13440 to that. Zero
    // means no storage yet, and no cap.
    if (allocatedLength > 0) lineLength = std::min(lineLength, allocatedLength);
    if (writeIndex >= float(lineLength)) writeIndex = 0;
}

void VFX_Flanger<float>::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    phase = 0;
    writeIndex = 0;
    y1[0] = y1[1] = 0;
    k = VFX_Glide::coefficient(rate, 300.0);
    updateLineLength();
    setParameter(-1, 0.0f);
}

void VFX_Flanger<float>::setParameter(long index, float v) noexcept
{
    if (!storeIfChanged(index, v)) return;
    switch (index)
    {
    case -1:
        for (VFX_Glide* g : {&depth, &preDelay, &dry, &wet, &direct, &cross, &leftPan, &rightPan})
            g->snap();
        break;
    case 0:
        // The value is a whole number of samples, and process uses half of it. Depth reaches 50 ms
        // and pre-delay 20 ms at control 1, so the longest delay is about 35 ms, half the line.
        depth.target = std::trunc(v * 0.05f * sampleRate);
        break;
    case 1:
        preDelay.target = std::trunc(v * 0.02f * sampleRate);
        break;
    case 2:
        // The power is taken of the magnitude, as a negative base would give NaN. The 0.95 factor
        // keeps the loop gain below 1 for controls within -1..1; 0.17 gives about -0.47.
        if (v >= 0)
        {
            feedback = -0.95f * powFloat(v, 0.4f);
            polarityTarget = -1.0f;
        }
        else
        {
            feedback = 0.95f * powFloat(-v, 0.4f);
            polarityTarget = 1.0f;
        }
        break;
    case 3:
        vfxOnePoleFromControl(v, sampleRate, a, b);
        break;
    case 4:
        // The factor is 10 pi radians per second, 5 sine cycles at control 1. Since the LFO uses
        // the sine's magnitude, that makes 10 sweeps per second.
        increment = invSampleRate * v * 31.415926f;
        break;
    case 5:
        shapeTarget = 0.9f * v + 0.1f;
        break;
    case 6:
    {
        // Cubing gives fine control near the centre: 0.75 is 90 degrees, m = 0.5, and the offset
        // is 0.125 * pi / 2, about 0.196 radians. A control of 0.5 gives none.
        const double d = 360.0 * double(v) - 180.0;
        const double m = std::fabs(d) / 180.0;
        offsetTarget = float((d > 0 ? 1.0 : d < 0 ? -1.0 : 0.0) * m * m * m * M_PI / 2.0);
        break;
    }
    case 7:
        dry.target = float(std::cos(double(v) * M_PI / 2.0));
        wet.target = float(std::sin(double(v) * M_PI / 2.0));
        break;
    case 8:
        pan = v;
        vfxPanTargets(v, leftPan, rightPan);
        break;
    case 9:
        vfxWidthTargets(v, cross, direct);
        break;
    default:
        break;
    }
}

void VFX_Flanger<float>::skipSamples(int) noexcept
{
    // Skipped time counts as long enough for the smoothing to finish, whatever the count.
    for (VFX_Glide* g : {&depth, &preDelay, &dry, &wet, &direct, &cross, &leftPan, &rightPan})
        g->snap();
    shape = shapeTarget;
    offset = offsetTarget;
    polarity = polarityTarget;
}

void VFX_Flanger<float>::process(float** channels, long numSamples) noexcept
{
    if (line[0] == nullptr || line[1] == nullptr || lineLength < 2) return;
    const int N = lineLength;
    for (long n = 0; n < numSamples; ++n)
    {
        phase += increment;
        if (double(phase) >= 2.0 * M_PI) phase -= float(2.0 * M_PI);
        shape += (shapeTarget - shape) * 0.0075f;
        offset += (offsetTarget - offset) * 0.001f;
        float lfo[2];
        // The sweep peaks at phase 0 and touches 0 at a quarter turn. The clamp stops a rounding
        // error from giving the power a negative base.
        lfo[0] = powFloat(std::max(1.0f - std::fabs(Sleef_sinf_u10(phase)), 0.0f), shape);
        lfo[1] = powFloat(std::max(1.0f - std::fabs(Sleef_sinf_u10(phase + offset)), 0.0f), shape);
        for (VFX_Glide* g : {&depth, &preDelay, &dry, &wet, &direct, &cross, &leftPan, &rightPan})
            g->step(k);

        float s[2], x[2] = {channels[0][n], channels[1][n]};
        for (int c = 0; c < 2; ++c)
        {
            // The extra 1 keeps the tap behind the slot about to be written, which still holds the
            // oldest sample. With N = 3087, writeIndex 10 and a half sum of 20.25, pos is -11.25
            // and wraps to 3075.75.
            float pos = writeIndex - 0.5f * (preDelay.current + lfo[c] * depth.current) - 1.0f;
            while (pos < 0)
                pos += float(N);
            // Adding N to a tiny negative position can round to N itself, so the index is capped.
            int i = std::min(int(pos), N - 1);
            const int j = i + 1 >= N ? 0 : i + 1;
            const double t = double(pos) - std::floor(double(pos));
            s[c] = float(double(line[c][i]) * (1.0 - t) + double(line[c][j]) * t);
        }
        const int w = int(writeIndex);
        // The stored signal is inverted. A positive control pairs this with polarity -1, which
        // turns the wet signal upright again.
        for (int c = 0; c < 2; ++c)
            line[c][w] = -(x[c] + feedback * s[c]);
        writeIndex += 1.0f;
        if (writeIndex >= float(N)) writeIndex = 0;
        // The filter has unity gain at DC, as 2b equals 1 - a.
        for (int c = 0; c < 2; ++c)
            y1[c] = float(double(a) * y1[c] + 2.0 * double(b) * s[c]);

        // A change of feedback sign carries the wet gain slowly through 0 instead of flipping it
        // at once.
        polarity += (polarityTarget - polarity) * 0.0001f;
        const float G = polarity * wet.current;
        const float wL = y1[0] * G, wR = y1[1] * G;
        const float A = direct.current * wL + cross.current * wR;
        const float B = cross.current * wL + direct.current * wR;
        float L, R;
        vfxPanWet(pan, leftPan.current, rightPan.current, 1.0f, A, B, L, R);
        channels[0][n] = x[0] * dry.current + L;
        channels[1][n] = x[1] * dry.current + R;
    }
}
