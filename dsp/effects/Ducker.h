#pragma once

#include "framework/IEffect.h"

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
    float getPosition() const noexcept { return position; }
    // The bend of a segment at t (0..1) towards its end point of curvature c.
    static float shapeAt(float t, float c) noexcept;
    float getValue() const noexcept { return value; }

    Point points[4] = {{0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.5f}, {0.9375f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    int loopStart = 0, loopEnd = 3, pointCount = 4;
    // Raised when the points move; a display clears it after redrawing them.
    bool shapeChanged = true;

private:
    void evaluate() noexcept;

    float position = 0.0f;
    int segment = 0;
    float value = 0.0f;
    float params[kNumParameters] = {-1.0f, -1.0f, -1.0f};
    bool isSet[kNumParameters] = {};
    float gain[2] = {0.0f, 0.0f};
};
} // namespace Tarq::fx
