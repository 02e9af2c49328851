#pragma once

#include "dsp/generators/PostFilteredGenerator.h"
#include "state/records/FMPreset.h"
#include "dsp/generators/FMOperatorEngine.h"
#include "dsp/generators/FMVoice.h"
#include "framework/IDSPModule.h"
#include "dsp/primitives/NoiseGenerator.h"

#include <cstdint>

namespace Tarq
{
// Scales 16 partial amplitudes so that their absolute values sum to at most 1.
void normalizeFMHarmonics(float* amplitudes) noexcept;

// The four-operator FM oscillator: eleven algorithms, optional 4x oversampling with half-band decimation,
// drive, the post filter and a constant-power pan into the voice pair.
class FMGenerator final : public PostFilteredGenerator<IDSPModule>
{
  public:
    static constexpr int kNumVoices = 128;
    static constexpr int kNumWaveforms = 8;

    FMGenerator();

    bool init() override;
    void release() override {}
    void setParameter(int id, float value) override;
    // Level, pan, drive and the post filter's four (0..6) in one call, as setParameter stores them.
    void setSharedValues(const float (&values)[7]) noexcept;
    float getParameter(int id) override;
    void setBuffers(float* base, int numSamples) override;
    void noteOn(int voice) noexcept override;
    void noteOff(int voice) noexcept override;
    void setNote(int voice, float note) noexcept override;
    void setVoiceParameter(int index, int voice, float value) noexcept override;
    float getVoiceParameter(int index, int voice) override;
    // Voice parameters first .. first + count - 1 in one call (as setVoiceParameter one by one).
    void setVoiceParameters(int voice, int first, int count, const float* values) noexcept;
    // All of a voice's control-tick values at once, values[index] for every index but 3: the stores
    // setVoiceParameter makes, without a branch or a call per value.
    void setVoiceValues(int voice, const float (&values)[45]) noexcept;
    void process(float** outputs, int numSamples, int voice) noexcept override;
    void tick(int voice) noexcept override;
    using IDSPModule::tickVoice;
    // Voices side by side: pairs[j] receives what process(pairs[j], n, voices[j]) adds, called in list order;
    // the operators and decimators of up to eight voices run in the lanes of one vector.
    void processVoices(float** const* pairs, const int* voiceIndices, int count, int n) noexcept;
    // The scratch holds a group of lanes' outputs in buffers kLanes and up.
    bool rendersInLanes() const noexcept
    {
        return bufferLength >= 4 && buffers[2 * FMOperatorEngine::kLanes - 1] != nullptr;
    }

    // Copies the record; damaged Waveform and Oversampling values are clamped into range.
    void setPreset(const FMPreset& preset) noexcept;
    const FMPreset& getPreset() const noexcept { return preset; }
    // The voice's pitch as a note number; safe to read from another thread while the voice plays.
    float getVoiceNote(int voice) const noexcept;
    // The normalised built-in partials of a waveform by harmonic number, peak-normalised over count values.
    void getWaveformSpectrum(int waveform, float* out, int count) const noexcept;

    void setNoiseGenerator(NoiseGenerator* generator) noexcept { noise = generator != nullptr ? generator : &ownNoise; }

    float amplitudes[kNumWaveforms][16] = {};
    std::int16_t codes[kNumWaveforms][16] = {};
    std::int16_t magnitudes[kNumWaveforms][16] = {};
    FMVoice voices[kNumVoices];
    FMOperatorTables operators[4];
    float* renderBuffer = nullptr;
    float* outputBuffer = nullptr;
    int oversampling = 1;
    float oversampledRate = 44100.0f;
    float level = 1.0f;
    float pan = 0.5f;
    float drive = 0.0f;

  private:
    // tick's work; tickWide is the same built for AVX2, where the processor has it.
    [[gnu::always_inline]] void tickVoice(int voice) noexcept;
    void tickWide(int voice) noexcept;
    // One voice through the one-voice render, for a scratch layout without the lanes' buffers.
    void processAlone(float** outputs, int numSamples, int voice) noexcept;
    // Drive, post filter and the panned gains of one voice whose generator output is in `rendered`.
    void finishVoice(float** outputs, float* rendered, int n, int voice) noexcept;

    // What tick takes from the record per operator, worked out once in setPreset.
    struct OperatorConstants
    {
        bool enabled = false;
        float level = 0.0f, feedback = 0.0f, attack = 0.0f, decay = 0.0f, release = 0.0f;
        float initial = 0.0f, peak = 0.0f, end = 0.0f, phase = 0.0f, ratio = 0.0f, offset = 0.0f;
    };

    // The same per operator, operator k in element k, for tick's arithmetic on the four operators at once.
    struct OperatorRows
    {
        alignas(16) float level[4] = {}, feedback[4] = {}, attack[4] = {}, decay[4] = {}, release[4] = {};
        alignas(16) float ratio[4] = {}, offset[4] = {}, enabled[4] = {}; // enabled: 1 or 0
    };

    // The note and tuning each voice's frequency was last worked out for: most ticks the pitch has not moved.
    struct PitchKey
    {
        float note = __builtin_nanf("");
        double tuning = 0.0;
    };

    FMPreset preset;
    PitchKey pitchKeys[kNumVoices];
    OperatorConstants constants[4];
    OperatorRows rows;
    NoiseGenerator ownNoise;
    NoiseGenerator* noise = &ownNoise;
};
} // namespace Tarq
