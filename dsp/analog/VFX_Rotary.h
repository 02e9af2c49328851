#pragma once

#include "dsp/analog/FX.h"
#include "dsp/analog/VFX_Glide.h"

#include <cstdint>
#include <memory>

template <typename T> class VFX_Rotary;

// Rotating speaker: mono sum, soft clipper and tone network, a crossover into drum and horn; the horn read by
// two moving taps of one delay line (Doppler) and modulated from a rotor-angle table, the drum by its angle.
template <> class VFX_Rotary<float> : public FX<float>
{
  public:
    struct aaRotary
    {
    };

    VFX_Rotary();

    void setSampleRate(float rate) noexcept override;
    void process(float** channels, long numSamples) noexcept override;
    void setParameter(long index, float value) noexcept override;
    int getNumParameters() noexcept override { return 11; }

    float hornAngle = 0, hornSpeed = 0, drumAngle = 0, drumSpeed = 0;
    float hornTarget = 0, drumTarget = 0;

  private:
    void updateLevels() noexcept;
    void controlTick() noexcept;

    std::unique_ptr<float[]> line;
    int N = 0;
    std::int64_t w = 0, r[2] = {};
    float q[2] = {}, d[2] = {};
    int countdown = 1, micOffset = 3;
    float G[2] = {}, Ginc[2] = {}, D[2] = {}, Dinc[2] = {};
    VFX_Glide doppler;
    float s1 = 0, f1 = 0, f2 = 0, f3 = 0, g1 = 0, g2 = 0, e1 = 0, e2 = 0;
    float fc = 0, lc = 0, B = 0, damping = 0, accel = 0;
    VFX_Glide driveA, driveB, shaperCoef, hornShare, xover, boost, outputGain, wet, width;
    float dry = 1, dryTarget = 1;
    float k = 0;
};
