/*
 * Runs a stereo wah in place, sample by sample, while its filter sweep moves at a slower control
 * rate. setParameter turns 0..1 values into smoother targets or plain coefficients, process
 * advances the smoothers for each sample, and once per interval it calls controlTick, which moves
 * sweep towards a position taken from the envelope, the pedal or the cosine. The envelope ties the
 * two together: process sums input power, and the next controlTick consumes and clears it.
 */
#include "dsp/analog/VFX_Wahwah.h"

#include <algorithm>
#include <cmath>

VFX_Wahwah<float>::VFX_Wahwah()
{
    const float d[17] = {0, 0.5f, 0, 0.7f, 0, 0.5f, 0, 0.75f, 0.7f, 0.4f, 0.75f, 0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 0};
    std::copy(d, d + 17, defaults);
    for (auto& s : sm)
        s.setRate(sampleRate, 10.0);
    interval = int(0.0005f * sampleRate);
    setParameter(0, 0.0f);
    for (int i = 1; i < 17; ++i)
        setParameter(i, defaults[i]);
}

void VFX_Wahwah<float>::setParameter(long index, float value) noexcept
{
    if (index >= 0 && index < kMaxParameters)
    {
        value = std::max(std::min(value, 1.0f), 0.0f);
        params[index] = value;
    }
    const float v = value;
    const double inv = invSampleRate;
    switch (index)
    {
    // A reset command rather than a parameter: negative indices skip the clamp and the store
    // above. Zeroing countdown makes the next sample run controlTick at once.
    case -1:
        for (auto& s : sm)
            s.snap();
        phase[0] = phase[1] = 0;
        for (int c = 0; c < 2; ++c)
            hp[c] = lp[c] = bp[c] = 0;
        envelope = power = 0;
        sweep[0] = sweep[1] = 0.1f;
        countdown = 0;
        break;
    case 0:
        // The factor stays under 3 so that full scale still gives mode 2: 0.5 gives int(1.45) = 1
        // and 1.0 gives int(2.9) = 2.
        mode = int(2.9f * v);
        break;
    case 1:
    {
        // Squared because it scales power, not amplitude: 0.7 gives 9.6 dB, a gain of about 3.02
        // and a target near 9.1.
        const double g = std::pow(10.0, 24.0 * (2.0 * v - 1.0) / 20.0);
        sm[sEnvelopeGain].target = float(g * g);
        break;
    }
    case 2:
        pedal = v * v;
        break;
    case 3:
        depth = 3.0f * v - 1.5f;
        break;
    case 4:
        attack = float(1.0 - std::exp(-4914.769 * inv));
        release = float(1.0 - std::exp(-std::exp(6.53 - 1.53 * v) * inv));
        falling = float(inv * (3000.0 - 2610.0 * v));
        break;
    case 5:
        phaseIncrement = std::exp(5.991464 * v - 2.995732) * 201.06194 * inv;
        break;
    case 6:
        rightOffset = M_PI * v;
        blend = v;
        break;
    case 7:
        sm[sDamping].target = 0.415f - 0.4f * v;
        break;
    case 8:
        sm[sHighPass].target = float((9900.0 * v + 100.0) * inv);
        break;
    case 9:
        sm[sMinimum].target = float((2900.0 * v + 100.0) * inv);
        break;
    case 10:
        sm[sRange].target = float((14400.0 * v + 3500.0) * inv);
        break;
    case 11:
        sm[sInputGain].target = float(std::pow(10.0, (24.0 * v - 24.0) / 20.0));
        break;
    case 12:
        sm[sCross].target = 0.5f - 0.5f * v;
        sm[sDirect].target = 1.0f - sm[sCross].target;
        break;
    case 13:
        pan = v;
        sm[sLeftPan].target = std::cos(1.5707964f * v);
        sm[sRightPan].target = std::sin(1.5707964f * v);
        break;
    case 14:
        sm[sMix].target = v;
        break;
    case 15:
        sm[sOutputGain].target = float(std::pow(10.0, 24.0 * (2.0 * v - 1.0) / 20.0));
        break;
    case 16:
        // The 0.01 floor matters because process divides by q.
        q = 2.99f * v + 0.01f;
        break;
    default:
        break;
    }
}

void VFX_Wahwah<float>::setSampleRate(float rate) noexcept
{
    sampleRate = rate;
    invSampleRate = 1.0f / rate;
    interval = int(0.0005f * rate);
    countdown = 0;
    for (auto& s : sm)
        s.setRate(rate, 10.0);
    setParameter(-1, 0.0f);
}

void VFX_Wahwah<float>::controlTick() noexcept
{
    // A whole number of turns, so subtracting it leaves the cosine unchanged.
    const double wrap = 2.0 * M_PI * double(interval);
    float pos[2], s;
    // At blend 0 the right side follows the pedal, at blend 1 it mirrors it: pedal 0.25 gives
    // 0.75.
    const float rightBase = blend * (1.0f - pedal) + (1.0f - blend) * pedal;
    if (mode == 2)
    {
        phase[0] += phaseIncrement;
        if (phase[0] > wrap) phase[0] -= wrap;
        phase[1] = phase[0] + rightOffset;
        if (phase[1] > wrap) phase[1] -= wrap;
        for (int c = 0; c < 2; ++c)
            pos[c] = std::max(-0.5f, std::min(0.5f, float(-std::cos(phase[c])))) * depth + pedal;
        s = 1500.0f * invSampleRate;
    }
    else if (mode == 1)
    {
        pos[0] = pedal;
        pos[1] = rightBase;
        s = 1500.0f * invSampleRate;
    }
    else
    {
        const double e = std::log(power + 1.0);
        const bool rising = e > envelope;
        envelope += (e - envelope) * (rising ? attack : release);
        pos[0] = float(envelope) * depth + pedal;
        pos[1] = float(envelope) * depth + rightBase;
        s = rising ? 3000.0f * invSampleRate : falling;
    }
    for (int c = 0; c < 2; ++c)
    {
        pos[c] = std::max(0.0f, std::min(1.0f, pos[c]));
        sweep[c] += (sm[sMinimum].current + sm[sRange].current * pos[c] - sweep[c]) * s;
    }
    power = 0;
}

void VFX_Wahwah<float>::process(float** channels, long numSamples) noexcept
{
    for (long n = 0; n < numSamples; ++n)
    {
        if (countdown <= 0)
        {
            controlTick();
            countdown = interval;
        }
        for (auto& s : sm)
            s.advance();
        const float inputGain = sm[sInputGain].current, mix = sm[sMix].current;
        // Kept aside because the power sum at the end of the loop needs the input after the
        // channels are overwritten.
        const float x[2] = {channels[0][n], channels[1][n]};
        float z[2];
        for (int c = 0; c < 2; ++c)
        {
            const float f = sweep[c];
            const float u = float(0.5 * double(inputGain) * x[c] - hp[c] + 1e-8);
            hp[c] += sm[sHighPass].current * u;
            const float l = lp[c];
            // Bends positive values only: 0.2 becomes 0.16, and above 0.5 it holds at 0.25, where
            // l - l * l peaks, so the curve has no jump.
            const float sat = l <= 0.0f ? l : l > 0.5f ? 0.25f : l - l * l;
            lp[c] = bp[c] * f + sat;
            bp[c] -= (sm[sDamping].current * bp[c] + lp[c] + u) * f;
            const float Y = (hp[c] * (1.0f - mix * mix) + 4.0f * lp[c]) * mix * q;
            z[c] = (q + 1.0f) * Y / ((std::fabs(Y) + 1.0f) * q);
        }
        // Lp leans towards channel 1 and Rp towards channel 0, which is why outL is built from Rp
        // below; with cross at 0 and direct at 1, Rp is exactly z[0].
        const float Lp = sm[sCross].current * z[0] + sm[sDirect].current * z[1];
        const float Rp = sm[sCross].current * z[1] + sm[sDirect].current * z[0];
        const float gl = sm[sLeftPan].current, gr = sm[sRightPan].current;
        float outL, outR;
        // At centre gl and gr both equal kPanConstant and the extra term vanishes. Full left gives
        // gl = 1, so outL becomes Rp + 0.293 * Lp and outR drops to 0.
        if (pan < 0.5f)
        {
            outL = gl * Rp + (gl - kPanConstant) * Lp;
            outR = gr * Lp;
        }
        else
        {
            outL = gl * Rp;
            outR = gr * Lp + (gr - kPanConstant) * Rp;
        }
        const float gain = inputGain > 0.0f ? sm[sOutputGain].current / inputGain : 0.0f;
        const float dry = 1.0f - mix * mix;
        channels[0][n] = outL * gain + x[0] * dry;
        channels[1][n] = outR * gain + x[1] * dry;
        countdown -= 1;
        power += double((x[0] + x[1]) * (x[0] + x[1]) * sm[sEnvelopeGain].current);
    }
}
