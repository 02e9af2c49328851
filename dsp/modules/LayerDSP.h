#pragma once

#include "dsp/modules/CModSource_DAHDSR.h"
#include "dsp/modules/CModSource_LFO.h"
#include "dsp/modules/CModSource_MultistageEnvelope.h"
#include "dsp/modules/CModSource_StepSequencer.h"
#include "framework/IDSPModule.h"
#include "dsp/modules/LayerFilterFactory.h"
#include "dsp/primitives/VisualizerFifo.h"
#include "framework/LinkLists.h"

#include <cstring>
#include <memory>

namespace Tarq
{
class Tolven;

// The per-layer set of modules: two filter slots with every filter kind, the filter and amplitude
// envelopes, the distortion stage, two LFOs with their envelopes, four multi-stage envelopes, two
// step sources and the parameter buffers feeding the modulation matrix. The engine drives it through
// the operations below, which keep the calling order of notes, control ticks and render.
class LayerDSP
{
  public:
    static constexpr int kNumSources = 17;
    static constexpr int kNumMultistage = 4;
    static constexpr int kNumSteps = 2;

    struct FilterKindAndMode
    {
        int kind;
        int mode;
    };
    // Stored layer filter types 0..38 to kind and mode; out-of-range types count as type 0.
    static FilterKindAndMode filterType(int storedType) noexcept;

    // One layer LFO's stored settings (bytes 0..127 unless said otherwise).
    struct LfoSettings
    {
        int shape = 0;
        i8 userSteps[16] = {};
        int sync = 0;    // passed as a plain number
        int trigger = 1; // passed as a plain number; 2 follows the arpeggiator
        int offset = 0;
        int granularity = 0;
        int smooth = 127;
        int rateEnvelopeDelay = 0;
        int rateEnvelopeAttack = 0;
        int depthEnvelopeDelay = 0;
        int depthEnvelopeAttack = 0;
    };

    // An LFO's per-tick inputs: stored values 0..127 with envelope amounts, plus modulation offsets.
    struct LfoDrive
    {
        float storedRate = 0.0f;
        float storedDepth = 127.0f;
        float rateEnvelopeAmount = 0.0f;
        float depthEnvelopeAmount = 0.0f;
        float rateModulation = 0.0f;
        float depthModulation = 0.0f;
    };

    struct EnvelopeSettings
    {
        float attack = 0.0f;
        float decay = 0.0f;
        float sustain = 1.0f;
        float release = 0.5f;
    };

    struct LayerTick
    {
        float drive = 0.0f;
        EnvelopeSettings amp;
        EnvelopeSettings filter[2];
        bool arpeggiatorPlays = false;
        LfoDrive lfo[2];
        float tempo = 120.0f;
        const MULTISTAGE_ENV_PRESET* multistage[kNumMultistage] = {};
        const STEPSEQUENCER_PRESET* steps[kNumSteps] = {};
    };

    struct VoiceValue
    {
        float value = 0.0f;
        float bipolar = -1.0f;
    };

    struct VoiceSources
    {
        VoiceValue values[4];
        float multistageModulation[kNumMultistage][2] = {};
        float stepModulation[kNumSteps][3] = {};
        LfoDrive lfo[2];
    };

    // Any of a few flags set, in one load: most layers use none of their envelopes and steps.
    template <size_t N>
    static bool anyEnabled(const bool (&flags)[N]) noexcept
    {
        static_assert(N <= sizeof(u64));
        u64 word = 0;
        std::memcpy(&word, flags, N);
        return word != 0;
    }

    LayerDSP();
    ~LayerDSP();
    LayerDSP(const LayerDSP&) = delete;
    LayerDSP& operator=(const LayerDSP&) = delete;

    // Engine construction: curved envelopes, filter cutoffs at 0, then registration in the fixed order.
    void applyBuildDefaults();
    void registerModules(Tolven& framework);

    // Preset update. With an owner, the kind switch is a change of its engine lock (made with an open batch's).
    void setupFilter(int slot, int storedType, int delayByte, int holdByte, Tolven* lockOwner);
    void setRouting(bool routingOn, bool filter1On, bool filter2On) noexcept;
    // Audio thread (the control tick), or before rendering starts.
    void setupLfo(int which, const LfoSettings& settings) noexcept;

    void noteOn(int voice) noexcept;
    void noteOff(int voice) noexcept;

    // Control tick, layer part: distortion, envelope settings, arpeggiated LFOs, layer-wide sources.
    void tickLayer(const LayerTick& tick) noexcept;
    // Control tick, voice part before the links run: voice values, per-voice sources, LFOs.
    void tickVoiceSources(int voice, const VoiceSources& sources, bool arpeggiatorPlays) noexcept;
    // After the links: the amplitude envelope (returns the voice's amplitude).
    float tickAmpEnvelope(int voice, const float (&modulation)[5], bool oneShot) noexcept;
    // A filter slot: its envelope, then params (envelope value, float[3]) gives cutoff, resonance and
    // the third value, each already clamped to 0..1, for the current filter. Returns the envelope value.
    template <typename FilterParams>
    float tickFilterSlot(int slot, int voice, const float (&modulation)[5], bool oneShot,
                         FilterParams&& params) noexcept
    {
        CModSource_DAHDSR& env = filterEnvelope[slot];
        const float value = tickEnvelope(env, voice, modulation, oneShot);
        float p[3] = {};
        params(value, p);
        currentFilter[slot]->tickVoice(voice, p[0], p[1], p[2]);
        return value;
    }
    void tickDistortion(int voice, float driveModulation) noexcept
    {
        distortion->setVoiceParameter(0, voice, driveModulation);
    }

    // Render one voice's block slice through the filters and the distortion, in place on voicePair.
    // sparePair (two buffers of n floats) holds the second branch in parallel routing.
    void renderVoice(float** voicePair, float** sparePair, int n, int voice, float mix, bool filter1On,
                     bool filter2On) noexcept;
    // Voices of the layer in serial routing, each in its own pair: the filters take four at a time (the rest in
    // twos and ones), then the distortion each. Every voice comes out as renderVoice alone gives it.
    void renderVoices(float** const* pairs, const int* voiceIndices, int count, int n, bool filter1On,
                      bool filter2On) noexcept;
    // The same for two voices of the layer, each in its own pair; the filters may run both in one pass.
    void renderTwoVoices(float** pairA, int voiceA, float mixA, float** pairB, int voiceB, float mixB,
                         float** sparePair, int n, bool filter1On, bool filter2On) noexcept;

    std::unique_ptr<IDSPModule> filters[2][kNumLayerFilterKinds];
    int currentKind[2] = {-1, -1};
    IDSPModule* currentFilter[2] = {};
    // A filter's mode as the refresh asks for it and as the layer's tick last gave it: the tick sets it on the
    // audio thread, which runs the filter.
    int requestedMode[2] = {-1, -1};
    int appliedMode[2] = {-1, -1};
    IDSPModule* filterByKind[2][kNumLayerFilterKinds] = {};
    CModSource_DAHDSR filterEnvelope[2];
    bool parallelRouting = false; // set by the refresh while the render reads it (loadShared / storeShared)
    float firstBranchGain[2] = {};
    float secondBranchGain[2] = {};
    std::unique_ptr<IDSPModule> distortion;
    CModSource_DAHDSR ampEnvelope;
    bool lfoEnabled[2] = {};
    int lfoTrigger[2] = {1, 1};
    CModSource_LFO lfo[4];
    CModSource_DAHDSR lfoDepthEnvelope[4];
    CModSource_DAHDSR lfoRateEnvelope[4];
    ParamBuffer1 voiceValue[4];
    ParamBuffer functionResult[5];
    ParamBuffer1 lfoOutput[2];
    FunctionLinks functionLinks;
    ModulationLinks modulationLinks;
    bool msegEnabled[kNumMultistage] = {};
    CModSource_MultistageEnvelope multistageEnvelope[kNumMultistage];
    bool stepEnabled[kNumSteps] = {};
    CModSource_StepSequencer stepSource[kNumSteps];
    IDSPModule* modulationSources[kNumSources] = {};
    // The layer's output for its meter and its scope; fed by the render only while the editor shows them.
    float outputPeak[2] = {-1.0f, -1.0f};
    VisualizerFifo outputDisplay{4410};

  private:
    static float tickEnvelope(CModSource_DAHDSR& env, int voice, const float (&modulation)[5], bool oneShot) noexcept;
    void tickLfo(int which, int index, int voice, const LfoDrive& drive) noexcept;
    // The arpeggiated LFOs and the layer-wide envelopes and steps of tickLayer.
    [[gnu::noinline]] void tickLayerSources(const LayerTick& tick) noexcept;
};
} // namespace Tarq
