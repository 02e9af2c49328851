#pragma once

#include "dsp/modules/FilterParameters.h"
#include "framework/IDSPModule.h"
#include "dsp/primitives/Float4.h"

namespace Tarq
{
// The economical layer filter: one-pole, two-pole and cascaded state-variable responses with per-sample
// coefficient smoothing and an optional slew-dependent ("saturating") integrator.
class CFilter_StateVariable : public IDSPModule
{
public:
    enum Mode
    {
        LP6, LP12, LP24, HP6, HP12, HP24, BP6, BP12, BP24, NOTCH6, NOTCH12, NOTCH24, kNumModes
    };

    CFilter_StateVariable();

    bool init() noexcept override;
    void reset() noexcept override;
    void setMode(int newMode) noexcept override { mode = unsigned(newMode); }
    void setParameter(int index, float value) noexcept override { params.set(index, value); }
    float getParameter(int index) noexcept override { return params.get(index); }
    void setSampleRate(float rate) noexcept override;
    void noteOn(int voice) noexcept override;
    void setVoiceParameter(int index, int voice, float value) noexcept override
    {
        voices[voice].modulation.store(index, value);
    }
    const char* getParameterName(int index) noexcept override { return FilterParameters::name(index, "SATURATION"); }
    void process(float** channels, int n, int voice) noexcept override;
    void processTwo(float** a, int voiceA, float** b, int voiceB, int n) noexcept override;
    void processFour(float** const* pairs, const int* voiceIndices, int n) noexcept override;
    void tick(int voice) noexcept override { voices[voice].modulation.tick(params); }
    // What storing the three values and tick make of them, straight from the arguments.
    void tickVoice(int voice, float first, float second, float third) noexcept override
    {
        voices[voice].modulation.tickWith(params, first, second, third);
    }

    unsigned mode = LP24;
    FilterParameters params;

    // A voice's integrators as the block maps carry them: per channel the low and band of each stage, and the
    // input before (left, right, 0, 0).
    struct BlockState
    {
        Float4 state[2];
        Float4 before;
    };

    struct SvfVoice
    {
        float g() const noexcept { return gain; }
        float q() const noexcept { return damping; }
        // Moving them forgets the held pass below.
        void setCoefficients(float newG, float newQ) noexcept
        {
            gain = newG;
            damping = newQ;
            heldLength = 0;
        }
        bool primed;
        unsigned char blockMap; // where its block map was last found
        TickedModulation modulation;

        // The integrators (low, high and band of each stage; left and right in lanes 0 and 1) in one of two
        // layouts: a voice that stays in held block passes keeps the maps' layout between them, which saves a
        // conversion each way per pass. Each accessor brings them into its own layout first.
        Float4 (&integrators() noexcept)[6];
        // The maps' layout, for a block pass in `mode`.
        BlockState& blockState(unsigned passMode) noexcept;

        // Whether a pass of n samples is held for certain: an earlier pass with these settings was, at least as
        // long (the glide moves less in fewer samples), and nothing moved g or q since.
        bool heldAgain(int n, float ratio) const noexcept { return n > 0 && n <= heldLength && heldWith(ratio); }
        void held(int n, float ratio) noexcept
        {
            if (!heldWith(ratio))
            {
                heldLength = 0;
                heldRatio = ratio;
                for (int i = 0; i < 3; ++i)
                    heldFor[i] = modulation.effective[i];
            }
            heldLength = n > heldLength ? n : heldLength;
        }

    private:
        bool heldWith(float ratio) const noexcept
        {
            return ratio == heldRatio && modulation.effective[0] == heldFor[0] &&
                   modulation.effective[1] == heldFor[1] && modulation.effective[2] == heldFor[2];
        }

        float gain, damping;
        Float4 s[6];
        BlockState blocks;
        unsigned char blockMode; // the block pass's mode while `blocks` holds the state; LP6 (none) otherwise
        int heldLength;          // 0: none
        float heldRatio, heldFor[3];
    };

    const SvfVoice& voiceState(int voice) const noexcept { return voices[voice]; }

    // Four or eight samples of a held two-pole pass in one step, for a mode and coefficients: columns of eight
    // floats, a channel's four lanes twice (left and right side by side). Columns 0-3 take the four states (low
    // and band of each stage) to their change over four samples, 4-7 the input before and inputs 0-2 to the
    // states; 8-11 take the states, 12-16 the input before and inputs 0-3 to the four outputs; 17-20 take the
    // states to their change over eight samples and 21-28 the input before and inputs 0-6 to the states; 29-32
    // take the states, 33-41 the input before and inputs 0-7 to the outputs four to seven samples on.
    struct alignas(32) BlockMap
    {
        float columns[42][8];
        float g, q;
        unsigned mode; // LP6 (no block mode) while empty
    };

private:
    // Smoothing targets of a voice for this slice; false when its mode renders nothing.
    struct Targets
    {
        float gt, qt, sigma;
        bool saturating;
    };
    bool prepare(SvfVoice& v, Targets& t) noexcept;
    // Whether the voice's pass of n samples runs through block maps: a linear two-pole mode, and coefficients that
    // the glide leaves as they are.
    bool runsBlocks(const SvfVoice& v, const Targets& t, int n) noexcept;
    // A block map for the voice's mode and coefficients: voices alike share one, and a new one takes the place of
    // the one made longest ago.
    const BlockMap& blockMap(SvfVoice& v) noexcept;
    bool fits(const BlockMap& map, const SvfVoice& v) const noexcept
    {
        return map.mode == mode && map.g == v.g() && map.q == v.q();
    }
    // A held pass of n samples through the map, then the last n % 4 through the recurrence.
    void processHeld(SvfVoice& v, float** channels, int n, const BlockMap& map) noexcept;
    // A lower bound on how far the glide's e shrinks over a pass of n samples; made again when the rate changes
    // or a pass of another length takes its slot (slices of a few lengths take turns, each in a slot of its own).
    float glideFloor(int n) noexcept;
    struct GlideFloor
    {
        int length = -1;
        float ratio = 0.0f, value = 0.0f;
    };
    GlideFloor floors[4];

    SvfVoice voices[128];
    // Kept across notes: a map depends on nothing but its mode and coefficients. Voices alone use them, a few at a
    // time.
    static constexpr int kNumBlockMaps = 16;
    BlockMap blockMaps[kNumBlockMaps] = {};
    int nextBlockMap = 0;
};
} // namespace Tarq
