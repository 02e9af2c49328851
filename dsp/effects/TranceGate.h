#pragma once

#include "framework/IEffect.h"

#include <atomic>

struct TG_PRESET;

// Tempo-synchronised step gate of an effect chain. Plays the chain's TG_PRESET in place, so pattern
// edits take effect at the next tick; it has no parameters of its own.
class TranceGate : public Tarq::IEffect
{
  public:
    static constexpr int kSpeeds = 21;
    static constexpr int kDelays = 9;

    TranceGate() = default;

    // Binds the record and restarts the pattern, the start delay and the fade-in; the gains slew on.
    void setPreset(const TG_PRESET* record, float controlTickRate) noexcept;
    // One control tick with the modulation offsets of the gate's five destinations.
    void tick(float speed, float shuffle, float width, float mix, float contour) noexcept;

    void process(float** channels, int numSamples) noexcept override;
    void skip(int numSamples) noexcept override;
    std::int32_t getTailSamples() noexcept override;
    void setParameter(int, float) noexcept override {}
    float getParameter(int) noexcept override { return 0.0f; }

    const TG_PRESET* preset = nullptr;
    float tickRate = 0.001f;
    float position = 0.0f;
    float tickPosition = 0.0f;
    float delayLeft = 0.0f;
    float fadeLeft = 0.0f;
    float gainLeft = 0.0f;
    float gainRight = 0.0f;
    float shuffleOffset = 0.0f;
    float widthOffset = 0.0f;
    float mixOffset = 0.0f;
    float contourOffset = 0.0f;
    // The step position for the editor's playhead, stored at each tick; the editor only loads it.
    std::atomic<float> shownPosition{0.0f};

  private:
    struct Shape
    {
        int speed, length, loopStart, delay, fade;
    };
    // The record's bytes limited to what the tables and the pattern hold.
    Shape readShape() const noexcept;
    void targets(float& left, float& right) const noexcept;
    float slewStep() const noexcept;
};
