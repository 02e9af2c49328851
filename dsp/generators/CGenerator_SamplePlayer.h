#pragma once

#include "dsp/generators/CFilter_OscPost.h"
#include "dsp/generators/SampleGeneratorBase.h"

namespace Tarq
{
// The multisampled oscillator: cubic-interpolated playback of one zone per voice in four play modes,
// an optional unison of up to five detuned, panned heads, a soft clipper and the post filter.
class CGenerator_SamplePlayer : public SampleGeneratorBase
{
  public:
    enum PlayMode : int
    {
        kForward = 0,
        kReverseLoop = 1,
        kReverseOnce = 2,
        kPingPong = 3
    };

    static constexpr int kNumHeads = 5;

    struct Head
    {
        float mixLeft = 0.0f;
        float mixRight = 0.0f;
        // The pan's cosine and sine, kept while the pan stays where it is.
        float panKey = -1.0f, panCos = 0.0f, panSin = 0.0f;
        bool primed = false;
        double fraction = 0.0;
        i32 position = 0;
        u8 direction = 0;
    };

    struct Smoother
    {
        float coefficient = 0.0075f;
        float current = 0.0f;
        float target = 0.0f;
    };

    struct SampleVoice
    {
        Head heads[kNumHeads];
        double increment = 1.0;
        double cachedPitch = -50000.0;
        const SampleZone* zone = nullptr;
        u8 active = 0;
        float inputs[7] = {};
        Smoother driveGain, driveKnee, driveMakeup;
    };

    CGenerator_SamplePlayer();

    bool init() override;
    void reset() override;
    void setParameter(int index, float value) override;
    void setSampleRate(float rate) override;
    void noteOn(int voice) noexcept override;
    void setNote(int voice, float note) noexcept override;
    void setPlaybackRatio(int voice, double ratio) noexcept override;
    void setTuning(double hz) override;
    bool isVoiceActive(int voice) noexcept override { return voices[voice].active != 0; }
    void setVoiceParameter(int index, int voice, float value) noexcept override;
    // Settings first .. first + count - 1 in one call, as setParameter one by one.
    void setParameters(int first, int count, const float* values) noexcept;
    // The control tick's ten sums of a voice in one call: the stores setVoiceParameter makes for indices 0..2
    // and 4..10 (gain, volume, pan, unison detune and width, the post filter's four), in that order.
    void setVoiceSums(int voice, const float (&sums)[10]) noexcept
    {
        float* in = voices[voice].inputs;
        in[0] = sums[0];
        in[1] = sums[1];
        in[2] = sums[2];
        for (int i = 0; i < 3; ++i)
            in[4 + i] = sums[3 + i];
        postFilter.setVoiceModulation(voice, sums + 6);
    }
    void process(float** outputs, int numSamples, int voice) noexcept override;

    const SampleZone* getVoiceZone(int voice) override { return voices[voice].zone; }
    int copyPlayPositions(int voice, i32* out, int max) const noexcept override;
    void updateZones(bool reassign, const SampleZone* zones, int count) override;

    // Starts a voice on a zone (null silences it); start and randomRange are fractions of the sample.
    void startVoice(const SampleZone* zone, int voice, float start, float randomRange) noexcept;

    SampleVoice voices[128];
    CFilter_OscPost postFilter;
    float volume = 1.0f;
    float pan = 0.5f;
    bool unison = false;
    bool randomStart = false;
    int headCount = 2;
    float detune = 0.2f;
    float width = 0.2f;
    float drive = 0.0f;
    int playMode = kForward;
    // Raised by the engine on the audio thread when a period of editing the slot's sample has ended.
    u8 editEnded = 0;

  private:
    void renderHead(SampleVoice& v, Head& head, double increment, int n, float* const* scratch) noexcept;
    void applyDrive(SampleVoice& v, int n, float* const* scratch, bool bothChannels) noexcept;
    void mixHead(Head& head, float gain, float headPan, int n, float* const* scratch, float** outputs,
                 bool stereoZone) noexcept;
    void clampHeads(SampleVoice& v) noexcept;
    void snapDrive(SampleVoice& v) noexcept;
};
} // namespace Tarq
