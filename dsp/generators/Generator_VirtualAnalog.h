#pragma once

#include <atomic>

#include "dsp/generators/PostFilteredGenerator.h"
#include "dsp/generators/GeneratorDrive.h"
#include "dsp/generators/SegmentOscillator.h"
#include "foundation/SharedValues.h"
#include "framework/IDSPModule.h"
#include "dsp/primitives/NoiseGenerator.h"

namespace Tarq
{
// The virtual-analog oscillator: noises, a sine, six band-limited piecewise-linear shapes with hard and soft
// sync, and a polygonal waveform, with up to five detuned and panned unison copies.
class Generator_VirtualAnalog final : public PostFilteredGenerator<IDSPModule>
{
  public:
    static constexpr int kNumVoices = 128;
    static constexpr int kMaxCopies = 5;

    enum class Renderer
    {
        none,
        whiteNoise,
        sampleAndHold,
        sine,
        segments,
        polygon
    };

    struct VaVoice
    {
        SegmentOscillator copies[kMaxCopies];
        float heldNoise[kMaxCopies] = {};
        // Each copy's pan angle and its cosine and sine, worked out again only when the angle moves.
        float panAngle[kMaxCopies] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
        float panCos[kMaxCopies] = {}, panSin[kMaxCopies] = {};
        double cachedCents = 0.0;
        float increment = 0.0f;
        float startPhase = 0.0f, phaseSpread = 0.0f;
        float voiceParams[15] = {};
        float rotationPhase = 0.0f;
        float teeth = 0.0f;
        bool stereo = false;
        GeneratorDrive drive;
    };

    Generator_VirtualAnalog();

    bool init() override;
    void reset() override;
    void setParameter(int index, float value) override;
    float getParameter(int index) override { return index == 8 ? params[8] : 0.0f; }
    void noteOn(int voice) noexcept override;
    // Most ticks the pitch has not moved: only a new one is worked out.
    void setNote(int voice, float note) noexcept override
    {
        const VaVoice& v = voices[voice];
        const float c = note + v.voiceParams[3];
        if (100.0 * double(c) != v.cachedCents) retune(voice, note, c);
    }
    void setTuning(double hz) override;
    void setVoiceParameter(int index, int voice, float value) noexcept override;
    // All of a voice's control-tick values at once, values[index] for every index but the pitch offset (3): the
    // stores setVoiceParameter makes, without a branch or a call per value.
    void setVoiceValues(int voice, const float (&values)[15]) noexcept
    {
        float* own = voices[voice].voiceParams;
        for (int i = 0; i < 15; ++i)
            if (i != 3 && (i < 8 || i > 11)) own[i] = values[i];
        postFilter.setVoiceModulation(voice, values + 8);
    }
    // The settings every voice shares that the control tick sends each tick, values[index] for the level (0), pan
    // (1), unison detune and spread (6, 7), drive (8) and the post filter's four (12..15): the stores
    // setParameter makes for them, in one call. The other entries are not read.
    void setSharedValues(const float (&values)[16]) noexcept
    {
        params[0] = values[0];
        params[1] = values[1];
        params[6] = values[6];
        params[7] = values[7];
        params[8] = values[8];
        setPostFilterControls(values + 12);
    }
    float getVoiceParameter(int index, int voice) override;
    void process(float** outputs, int numSamples, int voice) noexcept override;
    // Voices side by side: pairs[j] receives what process(pairs[j], n, voices[j]) adds, the voices' copies
    // running in the lanes of the segment oscillator. Only for the segment shapes (rendersInLanes).
    void processVoices(float** const* pairs, const int* voiceIndices, int count, int n) noexcept;
    bool rendersInLanes() const noexcept { return renderer == Renderer::segments && segments != nullptr; }

    // Selects a shape by name, ignoring case; an unknown name selects silence.
    void setShape(const char* name) noexcept;
    const char* getShapeName() const noexcept { return shapeName; }
    void setStartPhase(int voice, float phase, float spread) noexcept;
    // Safe to read from another thread while the voice plays.
    float getVoiceNote(int voice) const noexcept
    {
        return float(loadShared(voices[voice].cachedCents) * 0.01);
    }
    float getRotationPhase(int voice) const noexcept { return voices[voice].rotationPhase; }
    void setRotationPhase(int voice, float phase) noexcept { voices[voice].rotationPhase = phase; }
    void setNoiseGenerator(NoiseGenerator* generator) noexcept { noise = generator != nullptr ? generator : &ownNoise; }

    VaVoice voices[kNumVoices];
    // 0 level, 1 pan, 2 PWM, 3 unison, 4 random phases, 5 copies, 6 detune, 7 spread, 8 drive, 9 teeth, 10 rot,
    // 11 polygon phase, 16 sync pitch (semitones), 17 sync mode, 18 sync on; 12..15 live in the post filter.
    float params[19] = {};
    char shapeName[16] = {};
    Renderer renderer = Renderer::none;
    float incrementFactor = 0.001f;
    float phaseOffset = 0.0f;
    const SegmentShape* segments = nullptr;
    bool stereoShape = false;
    bool hardSyncable = false;
    float dcTable[128] = {};

  private:
    struct CopySettings
    {
        float morph, syncRatio;
        bool soft;
    };
    CopySettings copySettings(const VaVoice& v) const noexcept;
    void retune(int voice, float note, float c) noexcept;
    // Drive, post filter and the copy's panned gains into the outputs, after its render into `scratch`.
    void finishCopy(VaVoice& v, int voice, int copy, float multiplier, float** scratch, float** outputs, int n,
                    const float* vp) noexcept;
    void renderCopy(VaVoice& v, int copy, float delta, float* left, float* right, int n) noexcept;
    void renderPolygonPiece(VaVoice& v, float phase, float delta, float* left, float* right, int n) noexcept;
    NoiseGenerator ownNoise;
    NoiseGenerator* noise = &ownNoise;
};
} // namespace Tarq
