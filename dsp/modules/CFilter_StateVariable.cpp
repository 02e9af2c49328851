#include "dsp/modules/CFilter_StateVariable.h"

#include "dsp/primitives/DspMath.h"

#include <cstring>

namespace Tarq
{
namespace
{

template <bool Saturating>
struct Slew
{
    Float4 dry, depth;
    Float4 operator()(Float4 d) const noexcept
    {
        if constexpr (Saturating)
            return dry + depth * abs4(d);
        else
            return splat4(1.0f);
    }
};

template <int Mode, bool Saturating>
void runSvf(CFilter_StateVariable::SvfVoice& v, float* left, float* right, int n, float gt, float qt, float sigma,
            float k) noexcept
{
    using M = CFilter_StateVariable;
    constexpr bool onePole = Mode == M::LP6 || Mode == M::HP6 || Mode == M::BP6 || Mode == M::NOTCH6;
    const Slew<Saturating> F{splat4(1.0f - sigma), splat4(sigma)};
    Float4 s0 = v.s[0], s1 = v.s[1], s2 = v.s[2], s3 = v.s[3], s4 = v.s[4], s5 = v.s[5];
    float g = v.g, q = v.q;

    for (int i = 0; i < n; ++i)
    {
        const Float4 x = stereo4(left[i], right != nullptr ? right[i] : 0.0f);
        Float4 y;
        if constexpr (onePole)
        {
            if constexpr (Mode == M::LP6 || Mode == M::HP6)
            {
                const Float4 d = x - s0;
                s0 = s0 + g * d * F(d);
                y = Mode == M::LP6 ? s0 : x - s0;
            }
            else
            {
                const Float4 e = x - s0;
                s0 = s0 + g * e * F(e);
                Float4 h;
                if constexpr (Mode == M::NOTCH6 && !Saturating)
                    h = x - s0 - s1;
                else
                    h = e - s1;
                s1 = s1 + g * h * F(h);
                y = Mode == M::BP6 ? 2.0f * s1 : x - s1;
            }
        }
        else
        {
            // Stage A: s0 low-pass, s1 high-pass, s2 the negated band-pass.
            const Float4 b = s2 - g * s1;
            s2 = b;
            const Float4 f = F(b);
            s0 = s0 - g * b * f;
            s1 = q * b + x - s0;
            auto stageB = [&](Float4 u2, float d2) noexcept
            {
                const Float4 b2 = s5 - g * s4;
                s5 = b2;
                s3 = s3 - g * b2 * f;
                s4 = d2 * b2 + u2 - s3;
                return b2;
            };
            switch (Mode)
            {
            case M::LP12: y = s0; break;
            case M::LP24: stageB(s0, 1.05f); y = s3; break;
            case M::HP12: y = s1; break;
            case M::HP24: stageB(s1, 1.0f); y = s4; break;
            case M::BP12: y = b; break;
            case M::BP24: y = stageB(b, 1.0f); break;
            case M::NOTCH12: y = x - b; break;
            default: y = x - stageB(x - b, 1.0f); break;
            }
        }
        left[i] = y[0];
        if (right != nullptr)
            right[i] = y[1];
        g += (gt - g) * k;
        if constexpr (!onePole)
            q += (qt - q) * k;
    }
    v.s[0] = s0;
    v.s[1] = s1;
    v.s[2] = s2;
    v.s[3] = s3;
    v.s[4] = s4;
    v.s[5] = s5;
    v.g = g;
    v.q = q;
}

template <bool Saturating>
void dispatch(unsigned mode, CFilter_StateVariable::SvfVoice& v, float* l, float* r, int n, float gt, float qt,
              float sigma, float k) noexcept
{
    using M = CFilter_StateVariable;
    switch (mode)
    {
    case M::LP6: runSvf<M::LP6, Saturating>(v, l, r, n, gt, qt, sigma, k); break;
    case M::LP12: runSvf<M::LP12, Saturating>(v, l, r, n, gt, qt, sigma, k); break;
    case M::LP24: runSvf<M::LP24, Saturating>(v, l, r, n, gt, qt, sigma, k); break;
    case M::HP6: runSvf<M::HP6, Saturating>(v, l, r, n, gt, qt, sigma, k); break;
    case M::HP12: runSvf<M::HP12, Saturating>(v, l, r, n, gt, qt, sigma, k); break;
    case M::HP24: runSvf<M::HP24, Saturating>(v, l, r, n, gt, qt, sigma, k); break;
    case M::BP6: runSvf<M::BP6, Saturating>(v, l, r, n, gt, qt, sigma, k); break;
    case M::BP12: runSvf<M::BP12, Saturating>(v, l, r, n, gt, qt, sigma, k); break;
    case M::BP24: runSvf<M::BP24, Saturating>(v, l, r, n, gt, qt, sigma, k); break;
    case M::NOTCH6: runSvf<M::NOTCH6, Saturating>(v, l, r, n, gt, qt, sigma, k); break;
    case M::NOTCH12: runSvf<M::NOTCH12, Saturating>(v, l, r, n, gt, qt, sigma, k); break;
    default: runSvf<M::NOTCH24, Saturating>(v, l, r, n, gt, qt, sigma, k); break;
    }
}
} // namespace

CFilter_StateVariable::CFilter_StateVariable()
{
    init();
}

bool CFilter_StateVariable::init() noexcept
{
    IDSPModule::init();
    reset();
    params = FilterParameters{};
    mode = LP24;
    initialised = true;
    return true;
}

void CFilter_StateVariable::reset() noexcept
{
    std::memset(static_cast<void*>(voices), 0, sizeof(voices));
}

void CFilter_StateVariable::setSampleRate(float rate) noexcept
{
    IDSPModule::setSampleRate(rate);
    for (int v = 0; v < 128; ++v)
        noteOn(v);
}

void CFilter_StateVariable::noteOn(int voice) noexcept
{
    std::memset(static_cast<void*>(&voices[voice]), 0, sizeof(SvfVoice));
}

void CFilter_StateVariable::process(float** channels, int n, int voice) noexcept
{
    auto& v = voices[voice];
    const float c = v.modulation.effective[0], r = v.modulation.effective[1], s = v.modulation.effective[2];
    const float product = c * c * rateRatio;
    const float gt = (product < 0.0f ? 0.0f : std::min(1.0f, product)) + 1e-12f;
    const float qt = 1.05f - (0.8f + 0.2f * c) * r;
    if (!v.primed)
    {
        v.g = gt;
        v.q = qt;
        v.primed = true;
    }
    if (mode >= kNumModes)
        return;
    const float sigma = (1.0f - 2.0f * std::min(0.5f, gt)) * s;
    const float k = 0.01f * rateRatio;
    if (n <= 0 || channels == nullptr || channels[0] == nullptr)
        return;
    if (s > 0.01f)
        dispatch<true>(mode, v, channels[0], channels[1], n, gt, qt, sigma, k);
    else
        dispatch<false>(mode, v, channels[0], channels[1], n, gt, qt, sigma, k);
}
} // namespace Tarq
