/*
 * Declares the engine and the state its stages share. Setters keep user values in plain fields,
 * runGroup derives the working values from them, and process only reads those results while
 * advancing delay lines, the ring and the gain ramps. A host checks isValid, then sets sample rate
 * and block size before it calls process. The combs are given pointers into the ring owned here,
 * so resizing it requires handing them out again.
 */
#pragma once

#include "framework/primitives/CBiQuad_32.h"
#include "dsp/primitives/NoiseGenerator.h"
#include "dsp/reverb/CAllpass_32.h"
#include "dsp/reverb/CComb_32.h"
#include "dsp/reverb/CDelay_32.h"
#include "dsp/reverb/CPattern_32.h"
#include "dsp/reverb/CReverbBase.h"
#include "dsp/reverb/CStereoModDelay_32.h"
#include "dsp/reverb/SpectralPitchShifter.h"

#include <memory>
#include <vector>

namespace Tarq
{
// Algorithmic stereo reverb of the room, hall and arena types: pre-delay, input smear, early-reflection
// pattern, tail smear, a bank of damped stereo combs and all-pass pairs, cuts and a shimmer loop.
// Every time constant is computed at 44,100 Hz.
class CReverb_32 : public CReverbBase
{
public:
    static constexpr int kBank = 80;
    static constexpr float kRate = 44100.0f;

    CReverb_32();
    ~CReverb_32() override;
    // A copied engine would share no ring with its combs, whose pointers refer to this object's
    // buffers.
    CReverb_32(const CReverb_32&) = delete;
    CReverb_32& operator=(const CReverb_32&) = delete;

    void process(float** in, float** out, int n) noexcept override;
    void setDecayTime(float seconds) noexcept override;
    // Only the target changes here; process glides towards it, and reset jumps to it.
    void setDryGain(float gain) noexcept override { dryTarget = gain; }
    void setWetGain(float gain) noexcept override { wetTarget = gain; }
    void setMode(int m) noexcept override;
    void setDamping(float hz) noexcept override;
    void setRoomSize(float x) noexcept override;
    void setDirectGain(float) noexcept override;
    void setOnsetSpread(float x) noexcept override;
    void setEarlyLateBalance(float) noexcept override;
    void setDensity(float) noexcept override;
    void setTailSmearTime(float, float ms) noexcept override;
    void setPredelay(float ms) noexcept override;
    void setWidth(float x) noexcept override;
    void setModulation(float x) noexcept override;
    void setFilterFrequencies(float lowHz, float highHz) noexcept override;
    void getFilterFrequencies(float* lowHz, float* highHz) noexcept override;
    void setFilterSwitches(int low, int high) noexcept override;
    void getFilterSwitches(int* low, int* high) noexcept override;
    void setSampleRate(float hz) override;
    bool setBlockSize(int n) override;
    float getSampleRate() noexcept override { return hostRate; }
    int getBlockSize() noexcept override { return blockSize; }
    void reset() noexcept override;
    int getLatency() noexcept override { return 0; }
    float getDecayTime() noexcept override { return decayTime; }
    float getDamping() noexcept override { return dampingHz; }
    float getDryGain() noexcept override { return dryTarget; }
    float getWetGain() noexcept override { return wetTarget; }
    int getMode() noexcept override { return mode; }
    // Undoes the square root taken in setRoomSize.
    float getRoomSize() noexcept override { return roomSize * roomSize; }
    float getPredelay() noexcept override { return predelayMs; }
    // Inverts the 0.9 * v + 0.1 mapping of setModulation; a stored 0.55 reads back as 0.5.
    float getModulation() noexcept override { return modulation * 1.1111112f - 0.11111112f; }
    void setPitchShiftEnabled(float x) noexcept override { shifter->setEnabled(x > 0.5f); }
    void setPitchShiftFeedback(float x) noexcept override { shifter->feedback = 0.8075f * x; }
    void setPitchShiftInterval(float s) noexcept override { shifter->setInterval(s); }
    // Truncates towards zero, so 1.9 selects 1.
    void setPitchShiftMode(float x) noexcept override { shifter->mode = int(x); }
    bool isValid() noexcept override { return valid; }

    // Recomputation groups 0..7, each followed by the level step.
    void runGroup(int group) noexcept;

    std::unique_ptr<CDelay_32> preDelay[2];
    // Filled with kBank entries at construction and not resized later; only the first combCount
    // are processed. The all-passes work alike, with left at even and right at odd indices.
    std::vector<std::unique_ptr<CComb_32>> combs;
    std::vector<std::unique_ptr<CAllpass_32>> allpasses;
    std::unique_ptr<CPattern_32> pattern;
    std::unique_ptr<CStereoModDelay_32> inputSmear, tailSmear;
    CBiQuad_32 highCutL, lowCutL, highCutR, lowCutR;
    std::unique_ptr<SpectralPitchShifter> shifter;

    int combCount = 0;
    float baseTime = 0.0f;
    float spanFactor = 0.0f;
    int allpassPairs = 2;
    float allpassTime = 0.0f;
    float allpassSpan = 1.2f;
    // Mean of the comb and tail smear gains per baseTime, from group 2; levelStep uses it to even
    // out loudness across decay times.
    double averageDecayGain = 1.0;
    float dampCoeff = 0.0f;
    float tailDampCoeff = 0.0f;
    float onsetSlope = 0.0f;
    float decayTime = 1.8f;
    float earlyLateBalance = 0.3f;
    float crossMix = 1.0f;
    // Share of combs whose left and right lengths are drawn separately. Group 1 turns it into
    // lengths.
    float stereoFraction = 0.1f;
    float width = 0.55f;
    float modulation = 0.19f;
    float roomSize = 0.70710677f;
    float predelayMs = 0.0f;
    float tailSmearTime = 200.0f;
    // Matches no real mode, so the constructor's setMode(0) is carried out in full.
    int mode = -1;
    float onsetSpread = 0.0f;
    float dampingHz = 10000.0f;
    // Zero means not ready, and process then returns without writing.
    int blockSize = 0;
    float hostRate = 44100.0f;
    float wetTarget = 1.0f, wet = 1.0f;
    float earlyLevel = 0.42f;
    float dryTarget = 0.0f, dry = 0.0f;
    float inputLevel = 0.0f;
    float lateLevel = 0.0f;
    float lowCutHz = 20.0f, highCutHz = 10000.0f;
    bool lowCutOn = false, highCutOn = false;
    bool valid = false;
    // Last cross-mixed sample of each channel, carried from block to block for the emphasis
    // filter.
    float emphasisState[2] = {};

private:
    void levelStep() noexcept;
    void applyCombRings(int k) noexcept;

    NoiseGenerator noise;
    // work, earlyOut and late hold one block each, while ring keeps the comb input history across
    // blocks.
    std::vector<float> dryCopy[2], work[2], earlyOut[2], late[2], ring[2];
    int ringLength = 0;
    // Next slot to be written in each ring; it moves downwards and wraps to ringLength - 1.
    int ringWrite[2] = {};
};
} // namespace Tarq
