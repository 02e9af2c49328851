#pragma once

#include "dsp/generators/PostFilteredGenerator.h"
#include "dsp/generators/GeneratorDrive.h"
#include "dsp/generators/SampleGeneratorBase.h"

#include <vector>

namespace Tarq
{
// Plays a zone as early samplers did: no interpolation, each read held for 1..10 frames, 4..16 bits,
// forward only between the loop points.
class RetroGenerator : public PostFilteredGenerator<SampleGeneratorBase>
{
  public:
    static constexpr int kNumVoices = 128;

    struct RetroVoice
    {
        const SampleZone* zone = nullptr;
        GeneratorDrive drive;
        u8 active = 0;
        float mixLeft = 0.0f, mixRight = 0.0f;
        float pitch = 0.5f;
        double position = 0.0;
        float inputs[11] = {};
    };

    RetroGenerator();

    bool init() override;
    void release() override {}
    void setParameter(int index, float value) override;
    void noteOn(int voice) noexcept override;
    void setNote(int voice, float note) noexcept override;
    bool isVoiceActive(int voice) noexcept override { return voices[size_t(voice)].active != 0; }
    void setVoiceParameter(int index, int voice, float value) noexcept override;
    // Settings first .. first + count - 1 in one call, as setParameter one by one.
    void setParameters(int first, int count, const float* values) noexcept;
    // Voice parameters first .. first + count - 1 in one call, as setVoiceParameter one by one.
    void setVoiceParameters(int voice, int first, int count, const float* values) noexcept;
    void process(float** outputs, int numSamples, int voice) noexcept override;

    const SampleZone* getVoiceZone(int voice) override { return voices[size_t(voice)].zone; }
    int copyPlayPositions(int voice, i32* out, int max) const noexcept override;
    void updateZones(bool reassign, const SampleZone* zones, int count) override;

    void startVoice(const SampleZone* zone, int voice, float start, float randomRange) noexcept;

    std::vector<RetroVoice> voices;
    float volume = 1.0f;
    float pan = 0.5f;
    float drive = 0.0f;
    float bitDepth = 0.0f;
    float rate = 0.0f;
    bool leftOnly = false;

  private:
    void clampPosition(RetroVoice& v) noexcept;
};
} // namespace Tarq
