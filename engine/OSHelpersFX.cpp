#include "engine/OSHelpersFX.h"

#include "dsp/effects/FXId.h"
#include "dsp/effects/Glitch.h"
#include "dsp/primitives/ShapePointRenderer.h"
#include "engine/OS.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace OSHelpers::FX
{
void updateGlitchPatterns(OS& engine)
{
    using Tarq::fx::Glitch;
    static_assert(sizeof(GLITCH_STEP) * kGlitchSteps == 256 * sizeof(Tarq::ShapePoint));
    std::vector<float> tables(size_t(Glitch::kPatterns) * Glitch::kPoints);
    std::vector<Tarq::ShapePoint> points(256);
    for (int g = 0; g < OS::kNumFxChains; ++g)
    {
        auto* glitch = dynamic_cast<Glitch*>(engine.fxChains[g].effect(Tarq::FXId::kGlitch));
        if (glitch == nullptr) continue;
        const GLITCH_PRESET& record = engine.currentPreset->fxGroups[g].chain.glitch;
        for (int k = 0; k < Glitch::kPatterns; ++k)
        {
            const GLITCH_PATTERN& pattern = record.patterns[k];
            std::memcpy(points.data(), pattern.steps, sizeof pattern.steps);
            const auto count = Tarq::u16(std::min(pattern.settings[0] | pattern.settings[1] << 8, 256));
            float* table = tables.data() + size_t(k) * Glitch::kPoints;
            std::fill(table, table + Glitch::kPoints, 0.0f);
            Tarq::renderPointsToTable(points.data(), count, table, Glitch::kPoints);
        }
        const Tarq::ScopedCriticalRegion lock(engine.getEngineLock());
        for (int k = 0; k < Glitch::kPatterns; ++k)
        {
            float* target = glitch->pattern(k);
            std::copy_n(tables.data() + size_t(k) * Glitch::kPoints, Glitch::kPoints, target + 1);
            // The interpolation's guard points around the cycle.
            target[0] = target[Glitch::kPoints];
            target[Glitch::kPoints + 1] = target[1];
            target[Glitch::kPoints + 2] = target[2];
        }
    }
}
} // namespace OSHelpers::FX
