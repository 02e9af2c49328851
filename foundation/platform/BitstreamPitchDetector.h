#pragma once

#include <cstdint>
#include <vector>

namespace Tarq
{
// Pitch tracker over a one-bit picture of the signal: the sign (with hysteresis) of each sample, compared with
// itself at every candidate period by counting mismatched bits. Offline analysis only; not real-time safe.
class BitstreamPitchDetector
{
  public:
    BitstreamPitchDetector(float lowestHz, float highestHz, float sampleRate, float hysteresisDb);

    // Feeds one sample; true when an analysis frame completed with it.
    bool operator()(float sample);

    float getPeriod() const noexcept { return period; }           // samples, -1 when none
    float getPeriodicity() const noexcept { return periodicity; } // 0..1
    float getFrequency() const noexcept { return frequency; }     // smoothed Hz, 0 when none

  private:
    void analyse();
    int mismatches(int lag) const noexcept;

    float rate;
    float hysteresis;
    int minLag, maxLag;
    int windowBits, compareBits;
    std::vector<std::uint64_t> bits;
    int filled = 0;
    bool state = false;
    float period = -1.0f;
    float periodicity = 0.0f;
    float frequency = 0.0f;
};
} // namespace Tarq
