#pragma once

#include "dsp/generators/FMVoice.h"

#include <cstdint>

namespace Tarq
{
// The per-sample heart of the FM generator: four operators routed by one of eleven algorithms.
namespace FMOperatorEngine
{
constexpr int kNumAlgorithms = 11;

// Routing of one algorithm, operators 0..3 (operator 1 of the record is index 0).
struct Routing
{
    std::uint8_t modulators[4]; // bit m set: operator m modulates this operator
    std::uint8_t outputs;       // bit k set: operator k is summed into the output
};

const Routing& routing(int algorithm) noexcept;

// Operator k modulates at least one other operator in the algorithm.
bool isModulator(int algorithm, int op) noexcept;
// Operator k uses its feedback amount (it has no modulator).
bool usesFeedback(int algorithm, int op) noexcept;

// Renders n samples of the voice into out (overwritten) at time step dt (1 / oversampled rate).
// An algorithm outside 0..10 writes silence. noise is the shared noise state, advanced per operator evaluation.
void render(int algorithm, FMVoice& voice, const FMOperatorTables (&tables)[4], float* out, int n, float dt,
            std::uint32_t& noise) noexcept;

// Up to kLanes voices of one generator side by side: lane l renders n output samples of voices[l] into outs[l],
// its noise starting at noise[l] (the shared sequence jumped ahead to where that voice's render starts). With
// factor 4 the operators run four times per output sample and the voice's two decimator stages bring them down,
// as render followed by the stages would. Eight at once where the processor has AVX2, else two calls of four;
// both give the same samples.
constexpr int kLanes = 8;
void renderLanes(int algorithm, FMVoice* const* voices, int count, const FMOperatorTables (&tables)[4],
                 float* const* outs, int n, int factor, float dt, const std::uint32_t* noise) noexcept;

// Picks the eight-lane kernel (where available) or the four-lane one, for comparing the two; returns whether
// the eight-lane one is in use.
bool useWideLanes(bool wide) noexcept;

// A number of advances of the shared noise state as one step x -> a x + c, for taking the same jump many times.
struct NoiseJump
{
    std::uint32_t a = 1u, c = 0u;
    std::uint32_t apply(std::uint32_t state) const noexcept { return state * a + c; }
};
NoiseJump noiseJump(std::uint64_t steps) noexcept;

// The operator sine: about -sin(2 pi p) for 0 <= p < 1.
float sine(float p) noexcept;
// The 16 parabolic partials in 16-bit fixed point.
float partials(float p, const FMOperatorTables& t) noexcept;
// Envelope value at the operator's position.
float envelopeValue(const FMOperatorVoice& op) noexcept;
void advanceEnvelope(FMOperatorVoice& op) noexcept;
} // namespace FMOperatorEngine
} // namespace Tarq
