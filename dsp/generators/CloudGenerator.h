#pragma once

#include "dsp/generators/GeneratorDrive.h"
#include "dsp/generators/PostFilteredGenerator.h"
#include "dsp/generators/SampleGeneratorBase.h"

#include <cstdint>
#include <vector>

namespace Tarq
{
// Turns one zone into a cloud of short overlapping stereo grains spawned from a moving scan position,
// each with randomised position, pitch, direction, pan and level.
class CloudGenerator : public PostFilteredGenerator<SampleGeneratorBase>
{
  public:
    static constexpr int kNumVoices = 128;
    static constexpr int kNumLanes = 128; // two lanes per stereo grain

    struct Lane
    {
        const i16* samples = nullptr;
        float windowPhase = 0.0f;
        float windowPeak = 0.5f;
        float windowIncrement = 0.0f;
        float panOffset = 0.0f;
        float gainLeft = 0.0f, gainRight = 0.0f;
        float lastLeft = 0.0f, lastRight = 0.0f;
    };

    struct Grain
    {
        double position = 0.0, increment = 0.0, end = 256.0, wrap = 256.0;
    };

    struct CloudVoice
    {
        const SampleZone* zone = nullptr;
        GeneratorDrive drive;
        float mixLeft = 0.0f, mixRight = 0.0f;
        float pitch = 0.5f;
        float length = 0.1f, pitchSpread = 0.0f, octaveChance = 0.0f, panSpread = 0.0f, levelSpread = 0.0f,
              positionSpread = 0.0f, reverseChance = 0.0f, positionOffset = 0.0f, windowPeak = 0.5f;
        std::int32_t spawnCounter = 0;
        double scanPhase = 0.0;
        std::uint32_t stealState = 0x92657456u;
        float residualLeft = 0.0f, residualRight = 0.0f;
        std::uint64_t mask[2] = {};
        Lane lanes[kNumLanes];
        Grain grains[kNumLanes / 2];
        float inputs[20] = {};
    };

    struct GrainInfo
    {
        double position;
        float window;
        float pan;
    };

    CloudGenerator();

    bool init() override;
    void release() override {}
    void setParameter(int index, float value) override;
    void noteOn(int voice) noexcept override;
    void setNote(int voice, float note) noexcept override;
    bool isVoiceActive(int) noexcept override { return true; }
    void setVoiceParameter(int index, int voice, float value) noexcept override;
    // Settings first .. first + count - 1 in one call, as setParameter one by one.
    void setParameters(int first, int count, const float* values) noexcept;
    // Voice parameters first .. first + count - 1 in one call, as setVoiceParameter one by one.
    void setVoiceParameters(int voice, int first, int count, const float* values) noexcept;
    void process(float** outputs, int numSamples, int voice) noexcept override;

    const SampleZone* getVoiceZone(int voice) override { return voices[size_t(voice)].zone; }
    int copyPlayPositions(int, i32*, int) const noexcept override { return 0; }
    void updateZones(bool reassign, const SampleZone* zones, int count) override;

    void startVoice(const SampleZone* zone, int voice, float start, float randomRange) noexcept;
    // One entry per sounding lane in lane order, at most `max` (kNumLanes holds them all); returns how many.
    // Allocation-free: the engine publishes them at its control tick for the sample view.
    int copyGrainInfo(int voice, GrainInfo* out, int max) const noexcept;
    // The same as a list (allocates).
    std::vector<GrainInfo> getGrainInfo(int voice) const;

    std::vector<CloudVoice> voices;
    // 0 volume, 1 pan, 2 drive, 7 density, 8 length, 9 window peak, 10 pitch, 11 octave, 12 pan, 13 level,
    // 14 position, 15 reverse randomness, 16 speed, 17 speed mode; 3..6 live in the post filter.
    float params[18] = {};

    // Beat lengths of the tempo-synchronised scan.
    static const float kRateTable[30];

  private:
    void freeLanes(CloudVoice& v) noexcept;
    int takePair(CloudVoice& v) noexcept;
    void spawn(CloudVoice& v, double duration, double timeOffset, float windowOffset) noexcept;
    void renderPair(CloudVoice& v, int pair, float* left, float* right, int n) noexcept;
};

// The focused stream of the grain oscillator: the cloud engine with its own defaults.
class GrainGenerator : public CloudGenerator
{
  public:
    GrainGenerator();
};
} // namespace Tarq
