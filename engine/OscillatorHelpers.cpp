#include "engine/OscillatorHelpers.h"

#include "engine/OS.h"
#include "state/records/OscillatorSlotQueries.h"

#include <cstring>

namespace Tarq::OscillatorHelpers
{
void setReleasedSlotRecord(OS_PRESET& preset, int slot) noexcept
{
    auto* osc = reinterpret_cast<u8*>(&preset.osc[slot]);
    std::memset(osc, 0, sizeof(OSC_PRESET));
    static constexpr std::pair<int, u8> kBytes[] = {{35, 0x64}, {40, 0x64}, {41, 0x01}, {43, 0x0c},
                                                    {44, 0x64}, {47, 0x7f}, {50, 0x01}, {51, 0x7f},
                                                    {57, 0x64}, {66, 0x64}, {82, 0x80}, {92, 0x01}};
    for (const auto& [offset, value] : kBytes)
        osc[offset] = value;
    auto& name = preset.oscNames[slot];
    std::memset(&name, 0, sizeof(name));
    std::memcpy(&name, "OSC/", 4);
}

void removeUnusedOscillators(OS& engine)
{
    const auto unused = getUnusedOscillators(engine.preset);
    for (int i = 0; i < unused.size(); ++i)
    {
        setReleasedSlotRecord(engine.preset, unused[i]);
        engine.releaseOscillatorSample(unused[i]);
    }
}

std::vector<FMOperatorPlacement> getFMAlgorithmLayout(int algorithm)
{
    static const FMOperatorPlacement kLayouts[11][4] = {
        {{1.5f, 0, "C"}, {1.5f, 1, "B"}, {1.5f, 2, "A"}, {1.5f, 3, ""}},
        {{2, 0.5f, "B"}, {1, 0.5f, "B"}, {1.5f, 1.5f, "A"}, {1.5f, 2.5f, ""}},
        {{2, 1.5f, "A"}, {1, 0.5f, "B"}, {1, 1.5f, "A"}, {1.5f, 2.5f, ""}},
        {{1.5f, 0.5f, "BC"}, {2, 1.5f, "A"}, {1, 1.5f, "A"}, {1.5f, 2.5f, ""}},
        {{1.5f, 0.5f, "C"}, {1.5f, 1.5f, "AB"}, {1, 2.5f, ""}, {2, 2.5f, ""}},
        {{2, 0.5f, "C"}, {2, 1.5f, "B"}, {2, 2.5f, ""}, {1, 2.5f, ""}},
        {{2.5f, 1, "A"}, {1.5f, 1, "A"}, {0.5f, 1, "A"}, {1.5f, 2, ""}},
        {{2, 1, "C"}, {2, 2, ""}, {1, 1, "A"}, {1, 2, ""}},
        {{1.5f, 1, "CBA"}, {2.5f, 2, ""}, {1.5f, 2, ""}, {0.5f, 2, ""}},
        {{2.5f, 1, "C"}, {2.5f, 2, ""}, {1.5f, 2, ""}, {0.5f, 2, ""}},
        {{3, 1.5f, ""}, {2, 1.5f, ""}, {1, 1.5f, ""}, {0, 1.5f, ""}},
    };
    if (algorithm < 0 || algorithm > 10) return {};
    return {std::begin(kLayouts[algorithm]), std::end(kLayouts[algorithm])};
}
} // namespace Tarq::OscillatorHelpers
