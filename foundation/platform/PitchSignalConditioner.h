#pragma once

namespace Tarq
{
// Prepares audio for pitch tracking: removes what lies below the range, hard-limits, compresses towards an
// even level and gates out the quiet between notes. Offline analysis only.
class PitchSignalConditioner
{
  public:
    struct Config
    {
        float clipDb = -10.0f;
        float compressorThresholdDb = -27.0f;
        float compressorSlope = 1.0f / 6.0f;
        float compressorGain = 10.0f;
        float attackWidth = 0.0005f; // seconds
        float gateOnDb = -45.0f;
        float gateOffDb = -55.0f;
        float gateRelease = 0.01f; // seconds
    };

    PitchSignalConditioner(const Config& config, float lowestHz, float highestHz, float sampleRate);

    float operator()(float sample) noexcept;

  private:
    // High-pass biquad state and coefficients.
    float b0, b1, b2, a1, a2;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    float clip;
    float threshold;
    float slope;
    float makeup;
    float envelope = 0.0f;
    float envelopeRelease;
    float attackEnvelope = 0.0f;
    float attackCoefficient;
    float gateOn, gateOff;
    float gate = 0.0f;
    float gateRelease;
    bool open = false;
};
} // namespace Tarq
