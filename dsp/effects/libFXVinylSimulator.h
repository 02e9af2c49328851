/*
 * Declares the processor together with the noise loops it plays but does not own. Raw settings go
 * into params, while mix, engineAmount and the two limits are running values that follow them
 * during process. The fade fields, slot positions and filter states carry over from one block to
 * the next, so one instance serves one stereo stream.
 */
#pragma once

#include "dsp/effects/CBiquad.h"
#include "dsp/effects/CFXBase.h"
#include "dsp/effects/libFXBitcrusher.h"
#include "dsp/effects/libFXDistortion.h"
#include "dsp/effects/libFXMBDistortion.h"
#include "dsp/primitives/CVibrato.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <memory>

namespace libFX
{
// One recorded noise loop: signed 8-bit frames, one array per channel.
struct NoiseSample
{
    // Playback reads data[0] and data[1] whatever this says, so a mono recording needs both
    // pointers set.
    std::int32_t channels = 2;
    float rate = 44100.0f;
    std::int64_t frames = 0;
    // Borrowed memory, which must stay valid while a slot refers to this sample.
    const std::int8_t* const* data = nullptr;
    // loopEnd is the first frame not played. An end at or before the start, as by default, keeps
    // the slot silent.
    std::int32_t loopStart = 0, loopEnd = 0;
};

// The vinylizer's processor: phono EQ, turntable wobble, tone, age, vintage and groove stages, then
// synthetic and recorded surface noise, with an automatic fade after half a second of quiet input.
class libFXVinylSimulator : public CFXBase
{
  public:
    enum Param
    {
        // The order is the index that setParameter takes and the position in params.
        kMix,
        kAuto,
        kInput,
        kHum,
        kHumType,
        kScratch,
        kScratchCut,
        kScratchType,
        kCrackle,
        kCrackleCut,
        kCrackleType,
        kTone,
        kHorn,
        kDist,
        kVintage,
        kNoise,
        kNoiseType,
        kEngine,
        kEngineSpeed,
        kAge,
        kAgeOffset,
        kRumble,
        kRumbleType,
        kNumParams
    };
    // Slots 0 and 1 hold hum, 2 and 3 rumble, 4 to 7 crackle and 8 to 11 scratch.
    static constexpr int kSlots = 12;
    // Initial buffer length, used until setBlockSize chooses another.
    static constexpr int kWork = 1024;

    struct Slot
    {
        float rate = 44100.0f;
        const NoiseSample* sample = nullptr;
        // Next frame to play, kept between slices.
        std::int32_t position = 0;
    };

    // `randomState` is the program-wide random state it advances once to seed its own generator.
    explicit libFXVinylSimulator(std::uint32_t& randomState);

    void process(float** inputs, float** outputs, int numSamples) noexcept override;
    void setSampleRate(float rate) noexcept override;
    void setParameter(int index, float value) noexcept override;
    void reset() noexcept override;
    void setBlockSize(std::uint32_t samples) noexcept override;

    void setNoiseSlot(int slot, const NoiseSample* sample) noexcept;

    float params[kNumParams] = {};
    bool autoOn = true;
    // All in samples. fadeCounter is the part of the fade still to run, and fadeStart is an offset
    // into the current slice.
    int countdown = 0, hold = 22050, fadeLength = 441, fadeCounter = 441, fadeStart = 0;
    bool fading = false;
    Slot slots[kSlots];
    float mix = 0.0f, engineAmount = 0.0f;
    float lowerLimit = 0.0f, lowerTarget = 0.0f, upperLimit = 20000.0f, upperTarget = 20000.0f;
    // Set when a filter needs its corner applied even though the limit has not moved.
    bool lowerMarked = true, upperMarked = true;
    DSP::FX::CVibrato vibrato;

  private:
    void configureChildren() noexcept;
    void prepareFilters() noexcept;
    void restartAuto() noexcept;
    void updateLimits() noexcept;
    void detectLevel(int n) noexcept;
    void processSlice(float** inputs, float** outputs, int n) noexcept;
    void addNoises(int n) noexcept;
    void addLoop(int slot, float gain, int n, juce::dsp::LinkwitzRileyFilter<float>* highPass, float* cut,
                 float cutTarget) noexcept;
    // Unsigned arithmetic wraps at 32 bits, which is the modulus of this generator.
    std::uint32_t nextRandom() noexcept { return noiseState = noiseState * noiseMultiplier + 1u; }

    juce::AudioBuffer<float> crackleBuffer{2, kWork}, dryBuffer{2, kWork}, wetBuffer{2, kWork};
    libFXMBDistortion toneBands, matchBands;
    // Held by pointer because setSampleRate replaces the object.
    std::unique_ptr<libFXDistortion> ageDistortion;
    libFXDistortion grooveDistortion;
    std::unique_ptr<libFXBitcrusher> bitcrusher;
    CBiquad phono[2], tone[4], horn[4], groove[4];
    juce::dsp::LinkwitzRileyFilter<float> lowerHighPass, lowerAllPass, upperLowPass, upperAllPass;
    juce::dsp::LinkwitzRileyFilter<float> noiseHighPass, crackleHighPass, scratchHighPass;
    float crackleCut = 10.0f, scratchCut = 10.0f;
    // Per channel: six filter states and one delayed share of white noise.
    float pink[2][7] = {}, rumbleState[2] = {}, hissState[2] = {};
    std::uint32_t noiseState = 0, noiseMultiplier = 1;
};
} // namespace libFX
