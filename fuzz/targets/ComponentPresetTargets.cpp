// Component presets (".ovf", ".ovp", ".ovt", ".ova", ".fm", ".midimap") and ".scl" scales.
#include "fuzz/FuzzTarget.h"

#include "dsp/effects/FXId.h"
#include "engine/Microtuning.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "state/presets/ArpPresets.h"
#include "state/presets/EffectPresets.h"
#include "state/presets/MidiMaps.h"
#include "state/presets/OscillatorPresets.h"
#include "state/presets/TranceGatePresets.h"

namespace
{
OS& engine()
{
    return Tarq::Fuzz::processor().getEngine();
}

// The size picks where a file is loaded, so every target record and effect is reached.
int pick(std::size_t size, int count)
{
    return int(size % std::size_t(count));
}
} // namespace

ORVEL_FUZZ_TARGET(ovf)
{
    auto& group = engine().preset.fxGroup(pick(size, Tarq::kNumFxGroups));
    const int fxId = pick(size / 17, Tarq::FXId::kCount);
    Tarq::EffectPresets::decodeEffectPreset(group, fxId, "Fuzz", Tarq::Fuzz::toBlock(data, size));
}

ORVEL_FUZZ_TARGET(ovp)
{
    auto& group = engine().preset.fxGroup(pick(size, Tarq::kNumFxGroups));
    Tarq::EffectPresets::decodeRackPreset(group, "Fuzz", Tarq::Fuzz::toBlock(data, size));
}

ORVEL_FUZZ_TARGET(ovt)
{
    const int group = pick(size, Tarq::kNumFxGroups);
    auto& gate = engine().preset.fxGroup(group).chain.tranceGate;
    Tarq::TranceGatePresets::decode(gate, group, "Fuzz", Tarq::Fuzz::toBlock(data, size));
}

ORVEL_FUZZ_TARGET(ova)
{
    Tarq::ArpPresets::decode(engine(), pick(size, 17) - 1, Tarq::Fuzz::toBlock(data, size));
}

// Into a sound whose slots are all FM oscillators: only an FM slot takes the file's FM settings.
ORVEL_FUZZ_TARGET(fm)
{
    static auto* const fmSound = []
    {
        auto* sound = new OS_PRESET(engine().preset);
        for (auto& osc : sound->osc) osc.type = kOscFM;
        return sound;
    }();
    Tarq::OscillatorPresets::decode(*fmSound, pick(size, Tarq::kNumOscillators), Tarq::Fuzz::toBlock(data, size));
}

ORVEL_FUZZ_TARGET(midimap)
{
    MIDILEARN_PRESET record{};
    // Decoded as the map's loading decodes the file's bytes.
    Tarq::MidiMaps::read(record, juce::MemoryBlock(data, size).toString());
}

ORVEL_FUZZ_TARGET(scl)
{
    // As the tuning page reads a chosen file: its lines, into the processor's table.
    const auto file = Tarq::Fuzz::scratchFile("fuzz.scl");
    file.replaceWithData(data, size);
    juce::StringArray lines;
    file.readLines(lines);
    Tarq::Fuzz::processor().setMicrotuning("Fuzz", 1, lines, 60);
    file.deleteFile();
}
