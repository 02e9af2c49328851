/*
 * Holds one oscillator slot's records between a copy and later pastes. Copying takes them from a
 * preset without touching the engine, while pasting hands the engine an edit that writes them into
 * its current preset. The sample is loaded by name, as the clipboard carries no audio.
 */
#include "engine/OscClipboard.h"

#include "engine/OS.h"
#include "state/records/PresetDefaults.h"

#include <cstring>

using namespace Tarq;

OscClipboard& OscClipboard::get()
{
    static OscClipboard clipboard;
    return clipboard;
}

OscClipboard::OscClipboard()
{
    clear();
}

void OscClipboard::clear()
{
    copied = 0;
    setOscillatorDefaults(osc);
    std::memset(name.name, 0, sizeof(name.name));
    // The zero fill above supplies the terminator for these four characters.
    std::memcpy(name.name, "OSC/", 4);
    setFMPresetDefaults(fm);
    setCloudDefaults(cloud);
    setRetroDefaults(retro);
    setGrainDefaults(grain);
}

void OscClipboard::copyOscillator(const OS_PRESET& preset, int slot)
{
    if (slot < 0 || slot >= kNumOscillators)
        return;
    copied = 1;
    osc = preset.osc[slot];
    name = preset.oscNames[slot];
    fm = preset.fm[slot];
    cloud = preset.cloud[slot];
    retro = preset.retro[slot];
    grain = preset.grain[slot];
}

bool OscClipboard::pasteOscillator(OS& engine, int slot)
{
    if (copied == 0 || slot < 0 || slot >= kNumOscillators)
        return false;
    // An edit (OS::applyEdit): a load on another thread that holds the records meanwhile makes it once it ends,
    // from what the clipboard held when it was asked for.
    engine.applyEdit(
        [&engine, slot, held = *this]
        {
            auto& p = *engine.currentPreset;
            engine.suspendAndLock();
            // The guard resumes the engine however the edit ends, after the sample load below.
            const juce::ScopeGuard resume{[&engine] { engine.unlockAndResume(); }};
            engine.initEventPool();
            p.osc[slot] = held.osc;
            p.fm[slot] = held.fm;
            p.cloud[slot] = held.cloud;
            p.retro[slot] = held.retro;
            p.grain[slot] = held.grain;
            // An equal name skips the load, so the slot keeps its present sample.
            if (std::strncmp(held.name.name, p.oscNames[slot].name, sizeof(held.name.name)) != 0)
                engine.loadOscillatorSample(slot, held.name.name);
        });
    return true;
}
