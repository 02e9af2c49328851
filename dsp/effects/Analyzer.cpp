/*
 * Sizes the three fifos on allocation, shrinks them on release and, while feed is set, pushes each
 * block into them, or the same length of silence when the block is skipped.
 */
#include "dsp/effects/Analyzer.h"

namespace Tarq::fx
{
void Analyzer::allocate()
{
    for (auto* f : fifos)
        f->setSize(4410);
}

void Analyzer::release()
{
    for (auto* f : fifos)
        f->setSize(4);
}

void Analyzer::skip(int numSamples) noexcept
{
    if (feed)
        for (auto* f : fifos)
            f->pushSilence(numSamples);
}

void Analyzer::setParameter(int index, float value) noexcept
{
    // An unchanged value returns before parametersChanged is raised.
    if (index < 0 || index >= kNumParams || params[index] == value) return;
    storeShared(params[index], value);
    parametersChanged = true;
}

float Analyzer::getParameter(int index) noexcept
{
    return sharedParameter(params, index);
}

void Analyzer::process(float** channels, int numSamples) noexcept
{
    if (feed)
        for (auto* f : fifos)
            f->pushSamples(channels, numSamples, 1.0f);
}
} // namespace Tarq::fx
