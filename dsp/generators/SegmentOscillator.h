#pragma once

#include <cstdint>

namespace Tarq
{
// A piecewise-linear waveform: rows of (start value m0, m1, end value m0, m1, end time m0, m1), each quantity
// interpolated by the morph amount. The last row ends at time 1.
struct SegmentShape
{
    int numRows = 0;
    float rows[2][6] = {};

    static const SegmentShape triangle, sawtooth, square, pulse, triangleToSaw, sawToSquare;

    float startValue(int row, float m) const noexcept;
    float endValue(int row, float m) const noexcept;
    float endTime(int row, float m) const noexcept;
    float startTime(int row, float m) const noexcept { return row > 0 ? endTime(row - 1, m) : 0.0f; }
    // First row whose end time at m is at least p.
    int rowAt(float p, float m) const noexcept;
    float valueAt(float p, float m) const noexcept;
    float slopeOf(int row, float m) const noexcept;
};

// One band-limited copy of a piecewise-linear shape. The slope is integrated with a slight leak and every
// value step and slope change is inserted as a band-limited correction through a 32-sample ring.
struct SegmentOscillator
{
    static constexpr int kRing = 32;
    static constexpr int kTablePoints = 64;

    float phase = 0.0f;
    float masterPhase = 0.0f;
    float ratio = -1.0f;
    float segmentEnd = 0.0f;
    float slope = 0.0f;
    float segmentSlope = 0.0f;
    std::int8_t segment = 0;
    std::uint8_t ringIndex = 0;
    // Slots from ringIndex on that may hold a correction; past them the ring is all zero until the next insert.
    std::uint8_t live = 0;
    // Slot s holds its value step at [2 s] and its slope step at [2 s + 1]: one flat array, so that runs of
    // slots load as vectors without a pointer leaving the array it points into.
    float ring[2 * kRing] = {};
    // The integrator's state, double so that its steps of two samples add no drift of their own.
    double value = 0.0;
    float morph = 0.0f;
    float gainLeft = 0.0f, gainRight = 0.0f;
    bool gainsStarted = false;

    void start(const SegmentShape& shape, float startPhase, float m) noexcept;
    // Delta is the master phase step per sample, syncRatio the sync ratio (1 without sync).
    void render(const SegmentShape& shape, const float* dcTable, float* out, int n, float m, float delta,
                float syncRatio) noexcept;
    // The same with the soft-sync window (4f(1 - f))^(1/4) of the master phase on every sample.
    void renderSoft(const SegmentShape& shape, const float* dcTable, float* out, int n, float m, float delta,
                    float syncRatio) noexcept;

    // Up to kLanes copies of one shape side by side, each into its own output, sample for sample as render or
    // renderSoft (Soft) of each copy alone would give. Every copy needs delta > 0.
    static constexpr int kLanes = 4;
    struct Lane
    {
        SegmentOscillator* oscillator;
        float* out;
        float morph, delta, syncRatio;
    };
    static void renderLanes(const SegmentShape& shape, const float* dcTable, const Lane* lanes, int count, int n,
                            bool soft) noexcept;

    // The DC correction for morph values i/128, 128 entries.
    static void computeDcTable(const SegmentShape& shape, float* dcTable) noexcept;
    // The band-limited impulse h(tau), 0 <= tau < 32 samples; its 32 taps sum to 1 for every offset.
    static float impulse(float tau) noexcept;
    // 2,048 points at 64 per sample plus a trailing 0.
    static const float* impulseTable() noexcept;
    // Adds a value step and a slope step, t of a sample (0 <= t < 1) before the ring's first slot, as the impulse's
    // 32 taps into the slots from ringIndex on.
    void insert(float valueStep, float slopeStep, float t) noexcept;

  private:
    template <bool Soft>
    void renderImpl(const SegmentShape& shape, const float* dcTable, float* out, int n, float m, float delta,
                    float syncRatio) noexcept;
    template <bool Soft>
    static void renderLanesImpl(const SegmentShape& shape, const float* dcTable, const Lane* lanes, int count,
                                int n) noexcept;
    // Samples until the next segment end or master wrap, at most `left`.
    int stretchLength(float delta, float deltaS, int left) const noexcept;
    // stretchLength of the first `count` of four copies at once, n for the others.
    static void firstStretches(SegmentOscillator* const* osc, const float* delta, const float* deltaS, int count, int n,
                               int* left) noexcept;
    bool eventDue() const noexcept { return phase >= segmentEnd || masterPhase >= 1.0f; }
    // The segment ends and master wraps that the last stretch reached, earliest first.
    void passEvents(const SegmentShape& shape, const float* dcTable, float m, float delta, float syncRatio, int& row,
                    float& dc, float& deltaS) noexcept;
    // Moves the ring's contents so that they start at slot `index`: the ring reads the same from there on.
    void turnRingTo(unsigned index) noexcept;
};
} // namespace Tarq
