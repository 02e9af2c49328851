#include "engine/OS.h"

#include "foundation/CriticalRegion.h"
#include "state/records/OscillatorSlotQueries.h"
#include "state/records/PresetDefaults.h"

#include <cstring>

using namespace Tarq;

void OS::setLayerSourceOscillator(int layer, int slot, bool on)
{
    if (layer < 0 || layer >= kNumLayers || slot < 0 || slot >= kNumOscillators) return;
    // The records the load leaves, when one on another thread holds them: it makes the edit once it ends.
    applyEdit(
        [this, layer, slot, on]
        {
            const ScopedCriticalRegion guard(getEngineLock());
            auto& p = *currentPreset;
            auto& name = p.oscNames[slot].name;
            const auto users = getLayersUsingOscillator(p, slot);
            // The layer itself may already be switched off (a deleted layer releases its slots afterwards).
            int others = 0;
            for (const int l : users)
                others += l != layer ? 1 : 0;
            if (on && users.empty())
            {
                setOscillatorDefaults(p.osc[slot]);
                std::memset(name, 0, sizeof(name));
                std::strncpy(name, "OSC/BASIC_SAW", sizeof(name) - 1);
                p.osc[slot].type = 0;
                createOscillatorGenerators(slot);
            }
            else if (!on && others == 0 && p.layers[layer].sourceOsc.oscillators[slot] != 0)
            {
                setOscillatorDefaults(p.osc[slot]);
                std::memset(name, 0, sizeof(name));
                std::strncpy(name, "OSC/", sizeof(name) - 1);
                releaseOscillatorSample(slot);
            }
            p.layers[layer].sourceOsc.oscillators[slot] = on ? 1 : 0;
            resetEngine(true);
            updateOscillatorSetup(slot);
            updateFromPreset();
        });
}
