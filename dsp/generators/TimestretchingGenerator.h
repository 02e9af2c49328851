#pragma once

#include "dsp/generators/PostFilteredGenerator.h"
#include "dsp/generators/GeneratorDrive.h"
#include "dsp/generators/SampleGeneratorBase.h"
#include "foundation/platform/TimeStretcher.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

namespace Tarq
{
// Plays a zone through a time-stretcher, so that pitch follows the note and speed the stretch ratio.
// Eight stretcher instances per generator: at most eight voices sound at once.
class TimestretchingGenerator : public PostFilteredGenerator<SampleGeneratorBase>
{
  public:
    static constexpr int kNumVoices = 128;
    static constexpr int kNumEngines = 8;
    static constexpr int kFramesPerCall = 45;

    struct StretchEngine
    {
        bool inUse = false;
        std::unique_ptr<TimeStretcher> instance;
        int framesPerCall = kFramesPerCall;
        juce::AudioBuffer<float> input;
        juce::AudioBuffer<float> output;
        int readOffset = 0;
        int available = 0;
        double displayPosition = 0.0;
        bool sourceEnded = false;
    };

    struct StretchVoice
    {
        const SampleZone* zone = nullptr;
        u8 active = 0;
        StretchEngine* engine = nullptr;
        i32 readPosition = 0;
        float pitch = 69.0f;
        float stretch = 1.0f;
        float inputs[6] = {};
        GeneratorDrive drive;
        float mixLeft = 0.0f, mixRight = 0.0f;
        bool primed = false;
    };

    TimestretchingGenerator();
    ~TimestretchingGenerator() override;

    bool init() override;
    void release() override;
    void setParameter(int index, float value) override;
    void noteOn(int voice) noexcept override;
    void setNote(int voice, float note) noexcept override;
    // Not finite or not positive (a tempo of 0) plays at the sample's own speed.
    void setPlaybackRatio(int voice, double ratio) noexcept override;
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

    // 0 "Solo", 1 "Efficient", 2 "Pro"; re-creates the stretcher instances (not on the audio thread).
    void setStretchMode(int mode);
    void startVoice(const SampleZone* zone, int voice, float start, float randomRange) noexcept;
    void releaseVoice(int voice) noexcept;

    std::vector<StretchVoice> voices;
    std::vector<StretchEngine> engines;
    float volume = 1.0f;
    float pan = 0.5f;
    float drive = 0.0f;
    float factor = 1.0f;
    float order = 128.0f;
    bool octaveFold = false;
    int stretchMode = 2;

  private:
    void destroyEngines() noexcept;
    void feedInput(StretchVoice& v, int frames) noexcept;
    void stretchStep(StretchVoice& v) noexcept;
    void renderStretched(StretchVoice& v, float* const* scratch, int n) noexcept;
    void clampReadPosition(StretchVoice& v) noexcept;
};
} // namespace Tarq
