/*
 * Runs a bank of modulated delay lines per channel and blends their average with the dry input.
 * Parameter changes set targets and rates, and process moves the working values toward them sample
 * by sample, so controls do not click. The derived class supplies the start phases, texts and
 * amount rule. Buffers must be allocated before process has an effect, and a new sample rate
 * restarts the phases and empties the lines.
 */
#include "dsp/analog/VFX_EnsembleBase.h"

#include "dsp/analog/ParabolicSine.h"
#include "dsp/analog/VFX_PanLaw.h"

#include <algorithm>
#include <cmath>

namespace
{
// 2^32 / 360, rounded: one degree of a 32-bit phase whose full turn is the natural unsigned wrap.
constexpr float kPhasePerDegree = 11930465.0f;

// Index q samples around base b on the ring.
inline int ringIndex(int b, int q, int size) noexcept
{
    // An offset of 0 means the sample before slot b. The remainder keeps the sign of a negative
    // sum, hence the correction: b = 0 and q = -5 give -6, then 19194.
    int i = (b + q - 1) % size;
    return i < 0 ? i + size : i;
}
} // namespace

template <std::size_t Lines>
VFX_EnsembleBase<Lines>::VFX_EnsembleBase(const std::uint32_t (&slowStart)[Lines],
                                          const std::uint32_t (&fastStart)[Lines], float outputScale,
                                          Texts displayTexts) noexcept
    : texts(displayTexts), outScale(outputScale), k(VFX_Glide::coefficient(44100.0f, 300.0))
{
    for (std::size_t i = 0; i < Lines; ++i)
    {
        // The start phases are kept as well as applied, since setSampleRate returns the LFOs to
        // them.
        slowStarts[i] = lines[i].slowPhase = slowStart[i];
        fastStarts[i] = lines[i].fastPhase = fastStart[i];
    }
    dry.target = dry.current = 0.0f;
    wet.target = wet.current = 1.0f;
}

template <std::size_t Lines> void VFX_EnsembleBase<Lines>::allocateBuffers()
{
    // Releasing first keeps a repeated call from leaking. It also leaves null pointers behind, so
    // an allocation that throws halfway can still be cleaned up.
    freeBuffers();
    for (Line& l : lines)
        for (float*& b : l.buffer)
            b = new float[kLineSize];
    clearBuffers();
}

template <std::size_t Lines> void VFX_EnsembleBase<Lines>::freeBuffers() noexcept
{
    for (Line& l : lines)
        for (float*& b : l.buffer)
        {
            delete[] b;
            b = nullptr;
        }
}

template <std::size_t Lines> void VFX_EnsembleBase<Lines>::clearBuffers() noexcept
{
    for (Line& l : lines)
        for (float* b : l.buffer)
            if (b != nullptr) std::fill_n(b, kLineSize, 0.0f);
}

template <std::size_t Lines> void VFX_EnsembleBase<Lines>::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    for (std::size_t i = 0; i < Lines; ++i)
    {
        Line& l = lines[i];
        // The zero target has to precede the snap at the end, which then drops the depth to 0 so
        // that it glides up from there.
        l.depth.target = 0;
        l.modL = l.modR = 0;
        l.counter = 0;
        l.slowPhase = slowStarts[i];
        l.fastPhase = fastStarts[i];
    }
    clearBuffers();
    // Phase steps per sample for 1 Hz; at 44100 this is about 97391.5.
    phasePerHz = invSampleRate * 4294967296.0f;
    k = VFX_Glide::coefficient(rate, 300.0);
    setParameter(-1, 0.0f);
}

template <std::size_t Lines> void VFX_EnsembleBase<Lines>::setParameter(long index, float v) noexcept
{
    if (index < -1 || !storeIfChanged(index, v)) return;
    // Index bounds that follow the line count. With two lines, 0-1 are depths, 2-3 rates, 4-5
    // amounts, and phase, width, pan and mix take 6 to 9.
    constexpr long lineCount = long(Lines), amounts = lineCount + 2, shared = 2 * lineCount + 2;
    if (index == -1)
        snap();
    else if (index < lineCount)
        lines[size_t(index)].depthMs = 49.996f * v + 0.004f;
    else if (index < amounts)
    {
        // Both rates are rebuilt from the stored values whichever one moved; controls of 0.16 and
        // 0.696 give 0.8 Hz and 6.96 Hz.
        slowRate = 5.0f * params[Lines];
        fastRate = 10.0f * params[Lines + 1];
    }
    else if (index < shared)
        updateAmounts();
    else if (index == shared)
        phaseTarget = 180.0f * v;
    else if (index == shared + 1)
    {
        vfxWidthTargets(v, cross, direct);
    }
    else if (index == shared + 2)
    {
        pan = v;
        vfxPanTargets(v, leftPan, rightPan);
    }
    else if (index == shared + 3)
        mix = v;
}

template <std::size_t Lines> void VFX_EnsembleBase<Lines>::snap() noexcept
{
    // Only the glides jump. The LFO amounts and the phase offset keep their own slower smoothing
    // in process.
    for (Line& l : lines)
        l.depth.snap();
    for (VFX_Glide* g : {&leftPan, &rightPan, &dry, &wet, &direct, &cross})
        g->snap();
}

template <std::size_t Lines> void VFX_EnsembleBase<Lines>::process(float** channels, long numSamples) noexcept
{
    // Without a full set of buffers the channels are left as they came, so the input passes
    // through.
    for (const Line& l : lines)
        if (l.buffer[0] == nullptr || l.buffer[1] == nullptr) return;
    // Increments of 2^31 or more wrap as unsigned values.
    const auto slowInc = std::uint32_t(std::int64_t(slowRate * phasePerHz));
    const auto fastInc = std::uint32_t(std::int64_t(fastRate * phasePerHz));
    for (long n = 0; n < numSamples; ++n)
    {
        // Both gains are 0.75 at mix 0.5, more than a linear fade would give, and reach exactly 0
        // and 1 at the ends.
        dry.target = (2.0f - std::fabs(1.0f - mix)) * (1.0f - mix);
        wet.target = (2.0f - std::fabs(mix)) * mix;
        phaseOffset += (phaseTarget - phaseOffset) * 0.001f;
        for (Line& l : lines)
        {
            l.slow += (l.slowTarget - l.slow) * 0.001f;
            l.fast += (l.fastTarget - l.fast) * 0.001f;
            // The glide works on half the depth in samples, the centre of the sweep: 50 ms at
            // 44100 gives 1102.5. An LFO value of 1 cancels it and -1 doubles it.
            l.depth.target = sampleRate * l.depthMs * 0.0005f;
            l.depth.step(k);
        }
        for (VFX_Glide* g : {&leftPan, &rightPan, &direct, &cross, &dry, &wet})
            g->step(k);
        const auto offs = std::uint32_t(std::int64_t(phaseOffset * kPhasePerDegree)); // half a turn overflows an int

        const float inL = channels[0][n], inR = channels[1][n];
        float sumL = 0, sumR = 0;
        for (Line& l : lines)
        {
            const float lfoL = 4.0f * (l.slow * parabolicSine(l.slowPhase) + l.fast * parabolicSine(l.fastPhase));
            const float lfoR =
                4.0f * (l.slow * parabolicSine(l.slowPhase + offs) + l.fast * parabolicSine(l.fastPhase + offs));
            l.slowPhase += slowInc;
            l.fastPhase += fastInc;

            // The counter is brought into 0..kLineSize - 1 before use, because it is stored as b +
            // 1 and may equal the size.
            const int b = int(((l.counter % kLineSize) + kLineSize) % kLineSize);
            const float* bl = l.buffer[0];
            const float* br = l.buffer[1];
            // The modulation comes from the previous sample. For d = -2.25 the taps sit at offsets
            // -2 and -3, and the weight 0.25 goes to the older one.
            const float d = l.modL - l.depth.current;
            const float td = std::trunc(d);
            const float p0 = bl[ringIndex(b, int(td), kLineSize)];
            const float tapL = p0 + (bl[ringIndex(b, int(std::trunc(d - 1.0f)), kLineSize)] - p0) * std::fabs(td - d);
            // The sign of the modulation is flipped against the left side, so equal LFO values
            // lengthen this delay while they shorten the other.
            const float e = l.depth.current + l.modR;
            const float te = std::trunc(-e);
            const float q0 = br[ringIndex(b, int(te), kLineSize)];
            const float tapR = q0 + (br[ringIndex(b, int(std::trunc(-1.0f - e)), kLineSize)] - q0) * std::fabs(e + te);
            // Only the input is stored, never a tap, so the lines have no feedback to build up.
            l.buffer[0][b] = inL;
            l.buffer[1][b] = inR;
            l.counter = b + 1;
            l.modL = lfoL * l.depth.current;
            l.modR = l.depth.current * lfoR;
            sumL += tapL * wet.current;
            sumR += tapR * wet.current;
        }
        // Width 1 gives direct 1 and cross 0; width 0 gives 0.5 each, which makes both buses the
        // same mono sum.
        const float A = direct.current * sumL + cross.current * sumR;
        const float B = cross.current * sumL + direct.current * sumR;
        float L, R;
        vfxPanWet(pan, leftPan.current, rightPan.current, 1.0f, A, B, L, R);
        // outScale is one over the line count, so adding lines does not raise the wet level.
        channels[0][n] = L * outScale + inL * dry.current;
        channels[1][n] = R * outScale + inR * dry.current;
    }
}

template <std::size_t Lines> void VFX_EnsembleBase<Lines>::getParameterName(long index, char* text) noexcept
{
    // Index -1 asks for the effect's own name; an index out of range leaves the text untouched.
    if (index == -1)
        EnsembleText::name(text, texts.displayName);
    else if (index >= 0 && index < getNumParameters())
        EnsembleText::name(text, texts.names[index]);
}

template <std::size_t Lines> void VFX_EnsembleBase<Lines>::getParameterDisplay(long index, char* text, int size) noexcept
{
    if (index >= 0 && index < getNumParameters())
        EnsembleText::display(texts.formats[index], params[index], text, size);
}

// The member definitions live in this source file, so another line count needs its own
// instantiation here to link.
template class VFX_EnsembleBase<2>;
template class VFX_EnsembleBase<3>;
