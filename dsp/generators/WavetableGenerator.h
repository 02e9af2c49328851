#pragma once

#include "dsp/generators/PostFilteredGenerator.h"
#include "dsp/generators/GeneratorDrive.h"
#include "dsp/generators/WavetablePreset.h"
#include "dsp/generators/WavetableRenderer.h"
#include "foundation/SharedValues.h"
#include "framework/IDSPModule.h"
#include "dsp/primitives/NoiseGenerator.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace Tarq
{
// The wavetable oscillator: per-note band-limited copies, frame glide or scan, phase warps, up to five
// unison copies, drive, the post filter and a 10 Hz DC blocker.
class WavetableGenerator final : public PostFilteredGenerator<IDSPModule>
{
  public:
    static constexpr int kNumVoices = 128;
    static constexpr int kMaxCopies = 5;
    // Voices whose DC blockers run side by side.
    static constexpr int kLanes = 4;

    struct WavetableVoice
    {
        float note = 0.0f;
        bool positionMoved = false;
        WavetableUnison unison[kMaxCopies];
        float dcInput = 1.0f, dcFeedback = 0.0f;
        float dcState[2] = {};
        GeneratorDrive drive;
        float voiceParams[13] = {1.0f};
        float scanPhase = 0.0f;
    };

    WavetableGenerator();

    bool init() override;
    void release() override { setWavetable({}); }
    void setParameter(int index, float value) override;
    void noteOn(int voice) noexcept override;
    void setNote(int voice, float note) noexcept override;
    void setPlaybackRatio(int, double) noexcept override {}
    void setVoiceParameter(int index, int voice, float value) noexcept override;
    // All of a voice's control-tick values at once, values[index] for every index but the pitch offset (3): the
    // stores setVoiceParameter makes, without a branch or a call per value.
    void setVoiceValues(int voice, const float (&values)[17]) noexcept
    {
        float* own = voices[voice].voiceParams;
        for (int i = 0; i < 13; ++i)
            if (i != 3) own[i] = values[i];
        postFilter.setVoiceModulation(voice, values + 13);
    }
    // The settings every voice shares that the control tick sends each tick, values[index] for 0..6, 10, 11 and
    // 16 and the post filter's four (12..15): the stores setParameter makes for them, in one call.
    void setSharedValues(const float (&values)[17]) noexcept
    {
        if (!wavetable) return;
        for (int i : {0, 1, 2, 3, 4, 5, 6, 10, 11, 16})
            params[i] = values[i];
        setPostFilterControls(values + 12);
    }
    float getVoiceParameter(int index, int voice) override;
    void process(float** outputs, int numSamples, int voice) noexcept override;
    // Several voices, each into its own pair (the render's pass ahead of the filters). Each voice is rendered as
    // process renders it; the DC blockers of up to four voices then run side by side in lanes.
    void processVoices(float** const* pairs, const int* voiceIndices, int count, int n) noexcept;
    void tick(int voice) noexcept override;

    // Builds a new preset on the calling (loader) thread. False for frames of fewer than 2 samples: the
    // current wavetable is kept. Allocation failures propagate.
    bool loadWavetable(const float* data, int samplesPerFrame, int frameCount);
    std::shared_ptr<WavetablePreset> getWavetable() const { return wavetable; }
    void setWavetable(const std::shared_ptr<WavetablePreset>& preset);
    std::size_t getWavetableMemorySize() const noexcept { return wavetable ? wavetable->memorySize() : 0; }
    void setUnisonPhases(int voice, float phase, float spread) noexcept;
    float getDisplayPosition(int voice) const noexcept;
    void disableDcBlocker() noexcept { dcBlockerOn = false; }
    void setNoiseGenerator(NoiseGenerator* generator) noexcept { noise = generator != nullptr ? generator : &ownNoise; }

    bool dcBlockerOn = true;
    // Raised by the engine on the audio thread when a period of editing the slot's data has ended.
    u8 editEnded = 0;
    WavetableVoice voices[kNumVoices];
    std::shared_ptr<WavetablePreset> wavetable;
    // 0 level, 1 pan, 2 bend, 3 formant, 4 remix, 5 sync, 6 mirror, 7 unison, 8 random phases, 9 copies,
    // 10 detune, 11 spread, 16 drive, 17 scan speed; 12..15 live in the post filter.
    float params[18] = {};
    std::uint32_t frameCount = 0;
    float frameSpan = 1.0f;
    float phaseScratch[WavetableRenderer::kMaxSamples] = {};
    alignas(16) float laneSums[kLanes][2][WavetableRenderer::kMaxSamples] = {};
    float laneDiscard[2][WavetableRenderer::kMaxSamples] = {};

  private:
    // What one process call of a voice keeps for all its chunks.
    struct VoiceCall
    {
        WavetableRenderContext context;
        float amp = 0.0f, drive = 0.0f, coefficient = 0.0f, speed = 0.0f;
        int copies = 1;
        bool warp = false;
    };

    bool canRender(int numSamples) const noexcept
    {
        return wavetable && frameCount != 0 && buffers[2] != nullptr && numSamples > 0;
    }
    int chunkLength() const noexcept { return std::min(bufferLength, WavetableRenderer::kMaxSamples); }
    VoiceCall beginCall(WavetableVoice& v) noexcept;
    // The copies of a voice summed and post-filtered into sum, before the DC blocker.
    void renderSum(WavetableVoice& v, const VoiceCall& call, float* const* sum, int n, int voice) noexcept;
    void renderLanes(float** const* pairs, const int* voiceIndices, int count, int n) noexcept;

    float scanSpeed() const noexcept
    {
        return loadShared(params[17]);
    }
    WavetableRenderContext context(const WavetableVoice& v) noexcept;
    int copyCount() const noexcept;
    NoiseGenerator ownNoise;
    NoiseGenerator* noise = &ownNoise;
    // The tuning's offset in semitones and the reference it was taken for.
    double tuningReference = 440.0;
    float tuningSemitones = 0.0f;
};
} // namespace Tarq
