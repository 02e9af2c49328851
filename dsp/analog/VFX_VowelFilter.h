#pragma once

#include "dsp/analog/FX.h"
#include "dsp/analog/VFX_Smoother.h"

#include <cstdint>

// Stereo formant filter: up to five vowels laid out along a fader, each five peaking resonances plus two
// low-pass sections and a level. Coefficients are tabled for 128 fader positions and interpolated; a change
// of the vowel sequence fades the wet signal out, rebuilds the tables and fades back in.
class VFX_VowelFilter : public FX<float>
{
  public:
    struct aaVowelFilter
    {
    };

    // 1/a0, 1/a0, 0, 0 | a1, a2, a1, a2 | b0, b0, 0, 0 | b1, b2, b1, b2
    struct CoefficientSet
    {
        float c[16];
    };
    struct TableBlock
    {
        float low = 0.0f, high = 1.0f;
        CoefficientSet entries[128];
    };
    static constexpr int kPeaking = 5, kLowPass = 2, kVowels = 7;

    // With both table pointers the filter reads another instance's tables and never builds any.
    explicit VFX_VowelFilter(TableBlock* peakingTables = nullptr, TableBlock* lowPassTables = nullptr);
    ~VFX_VowelFilter() override;
    VFX_VowelFilter(const VFX_VowelFilter&) = delete;
    VFX_VowelFilter& operator=(const VFX_VowelFilter&) = delete;

    void setSampleRate(float rate) noexcept override;
    void process(float** channels, long numSamples) noexcept override;
    void setParameter(long index, float value) noexcept override;
    int getNumParameters() noexcept override { return 9; }

    // The layer module's direct writes of the fader and the brightness (no fade, no clamping).
    void writeFader(float v) noexcept;
    void writeBrightness(float v) noexcept;

    TableBlock* peakingTables() const noexcept { return peaking; }
    TableBlock* lowPassTables() const noexcept { return lowPass; }

    enum FadeState
    {
        Reset,
        Steady,
        FadingOut,
        FadingIn
    };

    std::int64_t pending[5] = {-1, -1, -1, -1, -1};
    std::int64_t current[5] = {-1, -1, -1, -1, -1};
    int lastVowelIndex = 0;
    FadeState state = Steady;
    float fadeGain = 1.0f, fadeTarget = 1.0f, fadeStep = 1.0f / 882.0f;
    float levelGain = 1.0f, stageMix = 1.0f, brightness = 0.0f;

    using Smoother = VFX_Smoother;
    Smoother mix, gain, fader;

  private:
    struct Stage
    {
        CoefficientSet set{};
        float x[4] = {}, y[4] = {}; // left n-1, n-2, right n-1, n-2
        // Cache of the design inputs; a part is redone when its input moved by 1e-5 or more.
        float A = 1, cosw = 1, sinw = 0, alpha = 0, frequency = 0, Q = 0, dB = 0;
        bool dirty = true;

        void designPeaking(float hz, float q, float gainDb, float invRate) noexcept;
        void designLowPass(float hz, float invRate) noexcept;
        void store(float b0, float b1, float b2, float a0, float a1, float a2) noexcept;
        void run(const CoefficientSet& k, float& left, float& right) noexcept;
    };

    void buildTables() noexcept;
    void update() noexcept;
    void vowelPair(float position, int& a, int& b, float& t) const noexcept;

    Stage peakingStages[kPeaking];
    Stage lowPassStages[kLowPass];
    CoefficientSet active[kPeaking + kLowPass];
    TableBlock* peaking = nullptr;
    TableBlock* lowPass = nullptr;
    bool sharedTables = false;
    unsigned interval = 0, countdown = 0;
    float lastFader = 0.0f;
};
