#pragma once

#include "framework/IEffect.h"

#include <memory>

namespace Tarq::fx
{
// Echo: two filtered feedback lines, each followed by a short 4 Hz modulated delay, in one of five
// routings; the time is free or a note value of the host tempo.
class Delay : public IEffect
{
public:
    enum Mode
    {
        kMono,
        kStereo,
        kCross,
        kPingPong,
        kWidener
    };
    enum Parameter
    {
        kDry,
        kWet,
        kMix,
        kMode,
        kTime,
        kStretch,
        kUnused,
        kFeedback,
        kHighCut,
        kLowCut,
        kModulation,
        kNumParameters
    };

    // The chain's delay has a 5 s capacity and the 18-entry note table; the long form 10 s and 27 entries.
    explicit Delay(bool shortCapacity = true);
    ~Delay() override;

    bool isAllocated() noexcept override { return allocated && allocationRequested; }
    bool needsLockToAllocate() override { return true; }
    void allocate() override;
    void release() override;
    void reset() noexcept override;
    std::int32_t getTailSamples() noexcept override;
    void setSync(std::uint8_t mode) noexcept override;
    void setTempo(float bpm) noexcept override;
    void setSampleRate(float rate) override;
    void skip(int numSamples) noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;
    juce::String getParameterText(int index, float value) override;

    // Mode by name: "mono", "stereo", "cross", "pingpong", "widener"; any other name gives 0.
    void setParameterByName(int index, const char* name) noexcept;

    // Delay of line 1 or 2 in samples as the last block or length change left it (for tests and displays;
    // safe from another thread).
    float getDelaySamples(int line) const noexcept;
    int getCapacitySamples() const noexcept { return maxLen; }

private:
    void publishLengths() noexcept;

    struct Line
    {
        std::unique_ptr<float[]> buffer;
        int length = 0;
        int write = 0;
        float target = 0.0f;
        float current = 0.0f;
        float glide = 0.0f;
        float highState = 0.0f;
        float lowState = 0.0f;
        EffectSmoother feedback{0.0075f, 1.0f, 0.0075f, 0.0f, 0.0f};
        EffectSmoother lowCoeff{0.0075f, 1.0f, 0.0075f, 0.0f, 0.0f};
        EffectSmoother highCoeff{0.0075f, 1.0f, 0.0075f, 0.0f, 0.0f};
    };
    struct ModStage
    {
        std::unique_ptr<float[]> buffer;
        int write = 0;
        float phase = 0.0f;
        float depthScale = 0.0f;
        EffectSmoother depth{0.001f, 1.0f, 0.001f, 0.0f, 0.0f};
    };

    void freeBuffers() noexcept;
    void updateDelayLengths() noexcept;
    void updateDepthScales() noexcept;
    int lineSamples(int line) const noexcept;
    float readLine(Line& l) noexcept;
    float echo(Line& l, float y) noexcept;
    void writeLine(Line& l, float x) noexcept;
    float modulate(ModStage& m, float x) noexcept;
    int mode() const noexcept { return int(params[kMode]); }

    const bool shortCapacity;
    bool allocationRequested = false;
    int maxLen = 0;
    int modLength = 0; // kept from the first allocation
    Line lines[2];
    float shownLengths[2] = {}; // the lines' lengths for other threads, written by publishLengths
    ModStage mods[2];
    EffectSmoother dry{0.0075f, 1.0f, 0.0075f, 0.7f, 0.7f};
    EffectSmoother wet{0.0075f, 1.0f, 0.0075f, 0.3f, 0.3f};
    float params[kNumParameters];
};
} // namespace Tarq::fx
