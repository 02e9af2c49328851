#pragma once

#include "framework/IEffect.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Tarq::fx
{
// Tempo-locked volume pump: a looping one-beat gain envelope, advanced once per control tick and
// restarted by the first note after silence.
class Ducker : public IEffect
{
public:
    enum Parameter
    {
        kDepth,
        kLength,
        kShape,
        kNumParameters
    };
    struct Point
    {
        float time, level, curve;
    };

    Ducker();

    void onFirstNoteOn() noexcept override;
    void setParameter(int index, float value) noexcept override;
    float getParameter(int index) noexcept override;
    void process(float** channels, int numSamples) noexcept override;

    // Called once per control tick with the chain's control rate (ticks per second).
    void advance(float controlRate) noexcept;
    // The position at the last tick, for any thread.
    float getPosition() const noexcept { return shownPosition.load(std::memory_order_relaxed); }
    // The bend of a segment at t (0..1) towards its end point of curvature c.
    static float shapeAt(float t, float c) noexcept;
    float getValue() const noexcept { return value; }

    Point points[4] = {{0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.5f}, {0.9375f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    int loopStart = 0, loopEnd = 3, pointCount = 4;
    // The points as last published, and a count that rises with each change, for a display on another thread:
    // the audio thread moves the points at its ticks. A reading that meets a change sees a newer count next.
    std::array<Point, 4> shownPoints() const noexcept;
    std::uint32_t getShapeRevision() const noexcept { return shapeRevision.load(std::memory_order_acquire); }

private:
    void evaluate() noexcept;
    void publishShape() noexcept;

    float position = 0.0f;
    int segment = 0;
    float value = 0.0f;
    float params[kNumParameters] = {-1.0f, -1.0f, -1.0f};
    bool isSet[kNumParameters] = {};
    float gain[2] = {0.0f, 0.0f};
    std::atomic<float> shownPosition{0.0f};
    std::array<std::atomic<float>, 12> shown{};
    std::uint32_t revision = 0;
    std::atomic<std::uint32_t> shapeRevision{0};
};
} // namespace Tarq::fx
