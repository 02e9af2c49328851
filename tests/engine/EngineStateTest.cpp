/*
 * Checks the engine's starting state, the mapping between host parameters and record fields, and
 * the repair of damaged records. The parameter tests go through a live engine and compare
 * normalised values with the fields behind them. The sanitizer tests work on bare records:
 * defaults must pass untouched, while random or extreme bytes must come out within their limits.
 * The last test ties the default MIDI learn bytes to the parameter table, the same link that leads
 * controller 74 to the main cutoff.
 */
#include "engine/EngineParameters.h"
#include "engine/OrvelAudioProcessor.h"
#include "state/records/OscillatorSlotQueries.h"
#include "state/records/InstanceDefaults.h"
#include "state/records/PresetDefaults.h"
#include "state/records/RecordSanitizer.h"
#include "tests/state/RecordTestSupport.h"

#include <cmath>
#include <random>

using namespace Tarq;

namespace
{
// The engine reference points into the processor, so the processor is declared first.
class EngineState : public ::testing::Test
{
protected:
    std::unique_ptr<OrvelAudioProcessor> processor = std::make_unique<OrvelAudioProcessor>();
    OS& engine = processor->getEngine();
};
} // namespace

TEST_F(EngineState, StartsWithTheInitPatch)
{
    const auto used = getUsedOscillators(engine.preset);
    // Stops the test before used[0] is read from an empty list.
    ASSERT_EQ(used.size(), 1);
    EXPECT_EQ(used[0], 0);
    EXPECT_EQ(engine.currentPreset, &engine.preset);
    EXPECT_EQ(engine.instance.sound.tuning, 440);
    // Byte 9 of the learned record belongs to parameter row 1, the main cutoff, and holds its
    // controller number.
    EXPECT_EQ(engine.instance.midiLearn.controllers[9], 74);
}

TEST_F(EngineState, HostParametersReadTheBoundDefaults)
{
    EXPECT_FLOAT_EQ(engine.getParameter(1), 1.0f); // "main cutoff", main filter byte 2 = 127
    // Every bound row reads back its table default (given to two decimals) from the record.
    for (int row = 0; row < kNumEngineParameters; ++row)
    {
        // A row without a bound field has no stored value to compare, so it is skipped.
        if (engine.getParameterField(row) == nullptr)
            continue;
        EXPECT_NEAR(engine.getParameter(row), engineParameterTable[row].defaultValue, 0.01f)
            << engineParameterTable[row].name;
    }
    EXPECT_FLOAT_EQ(engine.getParameter(3), 24.0f / 127.0f);  // "delay mix"
    EXPECT_FLOAT_EQ(engine.getParameter(13), 64.0f / 127.0f); // "output"
    // A bipolar byte maps as (value + 127) / 254, so 0 lands at 0.5.
    EXPECT_FLOAT_EQ(engine.getParameter(14), 0.5f);           // "flt-mod envelope", 0 in -127..127
    EXPECT_FLOAT_EQ(engine.getParameter(42), 0.5f);           // "pitchbend wheel"
    // These compare addresses, which shows that the parameter is bound to the record itself.
    EXPECT_EQ(engine.getParameterField(13), &engine.preset.properties.output);
    EXPECT_EQ(engine.getParameterField(42), &engine.preset.pitchBendWheel);
    EXPECT_EQ(engine.getParameterField(43), &engine.preset.modWheel);
    EXPECT_EQ(engine.getParameterField(36), &engine.preset.macros[0].value);
    EXPECT_EQ(engine.getParameterField(28), nullptr); // automation sources bind no field
}

TEST_F(EngineState, HostParametersWriteTheirFields)
{
    auto& main = engine.preset.mainFxGroup().chain;
    engine.setParameter(1, 0.0f);
    EXPECT_EQ(main.filter.cutoff, 0);
    engine.setParameter(3, 1.0f);
    EXPECT_EQ(main.delay.mix, 127);
    // The bottom of a bipolar parameter is -127, not -128, which keeps the range symmetrical
    // around 0.
    engine.setParameter(21, 0.0f);
    EXPECT_EQ(engine.preset.ampMod.pan, -127);
    engine.setParameter(39, 0.25f);
    EXPECT_FLOAT_EQ(engine.preset.macros[3].value, 0.25f);
    // Controller 74 reaches "main cutoff" through the learned record.
    EXPECT_EQ(engine.controllerMap[74], 1);
    // Row 43 is the one bound to the preset's mod wheel field.
    EXPECT_EQ(engine.controllerMap[1], 43);
}

// The sanitizers return 0 when they had nothing to correct.
TEST(RecordSanitizer, DefaultsPassUnchanged)
{
    auto preset = makeZeroPreset();
    initPresetRecord(*preset, true);
    EXPECT_EQ(sanitizePreset(*preset), 0);
    auto instance = std::make_unique<INSTANCE_PRESET>();
    setInstanceDefaults(*instance);
    EXPECT_EQ(sanitizeInstance(*instance), 0);
}

// Random bytes cover the record broadly, and the values set by hand afterwards make sure that
// certain limits are crossed whatever the generator yields.
TEST(RecordSanitizer, HostileBytesAreBroughtIntoRange)
{
    auto preset = makeZeroPreset();
    // The fixed seed makes each run test the same bytes.
    std::mt19937 random(7);
    auto* bytes = reinterpret_cast<u8*>(preset.get());
    for (size_t i = 0; i < sizeof(OS_PRESET); ++i)
        bytes[i] = u8(random());
    for (auto& l : preset->layers)
    {
        l.properties.fxGroup = -7;
        l.filters[0].type = 200;
        l.keyZone = 16;
        l.envelopes[0].pointCount = 255;
        // A NaN fails ordinary range comparisons, so it needs its own case.
        l.envelopes[0].speed = std::nanf("");
    }
    preset->keyZones.count = 200;
    preset->mainFxGroup().chain.prop.count = 100;
    EXPECT_GT(sanitizePreset(*preset), 0);

    for (const auto& l : preset->layers)
    {
        EXPECT_EQ(l.properties.fxGroup, -1);
        EXPECT_EQ(l.filters[0].type, kNumFilterTypes - 1);
        EXPECT_LE(l.filters[1].type, kNumFilterTypes - 1);
        // An index just past the last zone becomes -1, no zone, and is not clamped to 15, which
        // would tie the layer to a zone it never named.
        EXPECT_EQ(l.keyZone, -1);
        EXPECT_LE(l.portamento.speed, kNumGlideTimes - 1);
        EXPECT_GE(l.portamento.speed, 0);
        EXPECT_EQ(l.envelopes[0].pointCount, kEnvelopeMaxPoints);
        EXPECT_TRUE(std::isfinite(l.envelopes[0].speed));
        for (const auto& lfo : l.lfos)
            EXPECT_LT(lfo.shape, kNumLayerLfoShapes);
        for (const auto& step : l.stepLfos)
        {
            EXPECT_GE(step.length, 2);
            EXPECT_LE(step.length, kStepLfoMaxSteps);
        }
        EXPECT_LE(l.arp.length, kArpPatternSteps);
        EXPECT_GE(l.arp.length, 0);
        // The last byte of each text field has to be 0, so that reading it as a C string stops
        // inside the field.
        EXPECT_EQ(l.properties.name[63], 0);
        EXPECT_EQ(l.modMatrix[3].destination[15], 0);
    }
    EXPECT_EQ(preset->keyZones.count, kNumKeyZones);
    for (int s = 0; s < kNumOscillators; ++s)
    {
        EXPECT_LT(preset->oscillator(s).type, kNumOscillatorTypes);
        EXPECT_LT(preset->fm[s].Algorithm, kNumFMAlgorithms);
        EXPECT_LE(preset->fm[s].Oversampling, 1);
        for (const auto& op : preset->fm[s].op)
            EXPECT_LT(op.Waveform, kNumFMWaveforms);
        EXPECT_EQ(preset->oscillatorName(s).name[127], 0);
    }
    for (const auto& g : preset->fxGroups)
    {
        EXPECT_GE(g.chain.prop.count, 0);
        EXPECT_LE(g.chain.prop.count, kMaxChainEntries);
        for (const auto& slot : g.chain.inserts)
            EXPECT_LT(slot.prop.type, kNumInsertTypes);
        for (const auto& lfo : g.lfos)
            EXPECT_LT(lfo.shape, kNumFxGroupLfoShapes);
        EXPECT_LE(g.chain.tranceGate.speed, 20);
    }
    // Written as one positive condition, because a NaN makes both comparisons false and so fails
    // the check.
    for (const auto& macro : preset->macros)
        EXPECT_TRUE(macro.value >= 0.0f && macro.value <= 1.0f);
    EXPECT_EQ(sanitizePreset(*preset), 0); // a second pass finds nothing left

    auto instance = std::make_unique<INSTANCE_PRESET>();
    // Every byte becomes 0xFF, which reads as 255 unsigned or -1 signed.
    std::memset(static_cast<void*>(instance.get()), 0xFF, sizeof(INSTANCE_PRESET));
    EXPECT_GT(sanitizeInstance(*instance), 0);
    EXPECT_EQ(instance->sound.tempoMode, kNumTempoModes - 1);
    // An invalid controller number turns into the unassigned mark, so it is not moved to some
    // other controller.
    EXPECT_EQ(instance->midiLearn.controllers[9], kControllerNone);
    EXPECT_EQ(instance->ui.mainSkin[63], 0);
}

TEST(MidiLearnDefaults, EqualTheParameterRowsDefaultControllers)
{
    MIDILEARN_PRESET learn;
    setMidiLearnDefaults(learn);
    // Maps record bytes 8 to 41 to parameter rows. Bytes 8 to 35 take rows 0 to 27, so byte 9 is
    // row 1; bytes 36 to 41 take the rows of the same number. Rows 28 to 35 have no byte here.
    const int rows[34] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 36, 37, 38, 39, 40, 41};
    for (int b = 8; b <= 41; ++b)
        EXPECT_EQ(learn.controllers[b], engineParameterTable[rows[b - 8]].defaultController) << b;
}
