/*
 * Filters two channels with one shared set of coefficients and a separate history per channel, so
 * a setter changes both channels at once.
 */
#pragma once

namespace libFX
{
// Cookbook biquad section of the vinyl simulator (types 0 low-pass .. 6 peaking, 7 low shelf, 8+ high shelf).
class CBiquad
{
  public:
    enum Type
    {
        kLowPass,
        kHighPass,
        kBandPass,
        kBandPassPeak,
        kNotch,
        kAllPass,
        kPeaking,
        kLowShelf,
        kHighShelf
    };

    void set(int type, float frequency, float q, float gainDb, bool bandwidth, float rate) noexcept;
    void setGain(float gainDb) noexcept;
    void setSampleRate(float rate) noexcept;
    void clear() noexcept;
    float process(int channel, float x) noexcept
    {
        float* s = state[channel];
        // s holds the last two inputs, then the last two outputs. The tiny constant keeps a
        // decaying tail out of denormals.
        const float y = b0 * x + 1e-24f + b1 * s[0] + b2 * s[1] - a1 * s[2] - a2 * s[3];
        // Older slots are filled first, since each takes a value that the next assignment
        // overwrites.
        s[1] = s[0], s[0] = x, s[3] = s[2], s[2] = y;
        return y;
    }

    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float state[2][4] = {};
    float sampleRate = 44100.0f;
    int type = kPeaking;
    float frequency = 1000.0f, q = 1.0f, gain = 0.0f;
    bool bandwidthMode = false;

  private:
    void compute() noexcept;
};
} // namespace libFX
