/*
 * Checks the component presets (effects, racks, trance gates, oscillators, arps, MIDI maps) and
 * the latency plan that lines up the effect groups. Chunk presets are encoded from one slot, group
 * or layer and decoded into another, so an arriving value proves both the format and the
 * addressing. Their files share one form: a plain 16-byte header, then chunks under a keystream
 * derived from a header text. A file that is refused must leave its target as it was, so those
 * tests compare the whole target with a copy taken before.
 */
#include "engine/LatencyCompensation.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/presets/ComponentPresetLoading.h"
#include "state/presets/ArpPresets.h"
#include "foundation/ProcessValues.h"
#include "state/presets/ComponentPresetIO.h"
#include "state/presets/ComponentPresetKeystream.h"
#include "state/presets/EffectPresets.h"
#include "state/presets/MidiMaps.h"
#include "state/presets/OscillatorPresets.h"
#include "state/presets/TranceGatePresets.h"
#include "state/records/InstanceDefaults.h"
#include "state/records/PresetDefaults.h"
#include "foundation/Logging.h"
#include "tests/content/LogCapture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace Tarq
{
namespace
{
using ComponentPresetIO::LoadResult;

// The group is zeroed before the defaults go in, so bytes the defaults do not set, padding
// included, have a known value. The bytewise comparisons and the repeated encoding below depend on
// that.
std::unique_ptr<FX_GROUP_PRESET> makeGroup()
{
    auto g = std::make_unique<FX_GROUP_PRESET>();
    std::memset(g.get(), 0, sizeof(FX_GROUP_PRESET));
    setFxGroupDefaults(*g);
    return g;
}

bool sameBytes(const void* a, const void* b, size_t n)
{
    return std::memcmp(a, b, n) == 0;
}

// The file with the byte at the offset flipped.
juce::MemoryBlock damaged(juce::MemoryBlock file, size_t offset)
{
    // The block was passed by value, so the caller's file stays intact for further cases. XOR with
    // a non-zero value changes the byte whatever it held; the offset must lie inside the file.
    static_cast<u8*>(file.getData())[offset] ^= 0x5A;
    return file;
}

TEST(ComponentPresetsTest, KeystreamRoundTripsAndStaysInsideDamagedStreams)
{
    TolvenChunkList list;
    std::array<u8, 40> record{};
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = u8(i * 7 + 1);
    list.addChunk(record, "SOME_CHUNK");
    const auto file = ComponentPresetIO::buildFile("ORVEL5.0 FXPrese", list);
    // File header 16, chunk header 16, the 40 record bytes rounded up to 48 and a closing 16 make
    // 96 bytes.
    EXPECT_EQ(file.getSize(), 16u + 16u + 48u + 16u);
    auto plain = ComponentPresetIO::unscrambledStream(file, "ORVEL5.0 FXPrese");
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(std::memcmp(plain->getData(), "SOME_CHUNK", 10), 0);
    // The returned stream starts behind the file header, so the chunk name is at 0 and the record
    // at 16.
    EXPECT_TRUE(sameBytes(static_cast<const u8*>(plain->getData()) + 16, record.data(), record.size()));
    EXPECT_FALSE(ComponentPresetIO::unscrambledStream(file, "ORVEL4.0 FXPrese").has_value());

    // A size field far beyond the data: the walk stops at the end of the span.
    std::vector<u8> bytes(64, 0xAB);
    // Bytes 12 to 15 of a chunk header hold its size. They stay unscrambled, since the walk reads
    // them to find the next chunk.
    bytes[12] = bytes[13] = bytes[14] = bytes[15] = 0xFF;
    const auto before = bytes;
    // Only 48 of the 64 bytes are handed over; the last 16 stand guard and must come back
    // unchanged.
    ComponentPresetKeystream::apply({bytes.data(), 48}, ComponentPresetKeystream::deriveTriple("ORVEL5.0 FXPrese"));
    EXPECT_TRUE(std::equal(bytes.begin() + 48, bytes.end(), before.begin() + 48));
    EXPECT_TRUE(std::equal(bytes.begin() + 12, bytes.begin() + 16, before.begin() + 12));
}

TEST(ComponentPresetsTest, InsertAndEqPresetsMoveBetweenSlots)
{
    auto source = makeGroup();
    auto& from = source->chain.inserts[1];
    from.prop.enable = 1;
    from.prop.type = 0;
    // Two effect types of one insert get different values, so a decoder that takes the wrong
    // block, or both, is noticed.
    for (auto& v : from.types[0].values)
        v = 33;
    for (auto& v : from.types[1].values)
        v = 44;
    std::strcpy(from.name, "My chorus");
    const auto file = EffectPresets::encodeEffectPreset(*source, 1, "ch Wide");
    // Encoding the same group twice must give identical bytes, so nothing that varies between
    // calls may get into the file.
    EXPECT_EQ(file.getSize(), EffectPresets::encodeEffectPreset(*source, 1, "ch Wide").getSize());
    EXPECT_TRUE(
        sameBytes(file.getData(), EffectPresets::encodeEffectPreset(*source, 1, "ch Wide").getData(), file.getSize()));

    auto target = makeGroup();
    const auto flangerBefore = target->chain.inserts[4].types[1];
    // Slots 1 and 13 address inserts[1] and inserts[4]. The start of the preset name, "ch",
    // selects the chorus block types[0], while the insert's own name comes from the file.
    ASSERT_TRUE(EffectPresets::decodeEffectPreset(*target, 13, "ch Wide", file).ok);
    const auto& to = target->chain.inserts[4];
    EXPECT_EQ(to.prop.enable, 1);
    EXPECT_EQ(to.types[0].values[5], 33);
    EXPECT_STREQ(to.name, "My chorus");
    // Only the chorus block was selected by the name.
    EXPECT_TRUE(sameBytes(&to.types[1], &flangerBefore, sizeof(flangerBefore)));

    reinterpret_cast<u8*>(&source->chain.eqBands[1])[1] = 99;
    const auto eq = EffectPresets::encodeEffectPreset(*source, 5, "Band");
    // The equalizer bands have slots of their own: 5 is eqBands[1] and 7 is eqBands[3].
    ASSERT_TRUE(EffectPresets::decodeEffectPreset(*target, 7, "Band", eq).ok);
    EXPECT_EQ(reinterpret_cast<const u8*>(&target->chain.eqBands[3])[1], 99);
}

// Damaged files, short files, files of another effect and oversized length fields are refused with the
// message and change nothing; none of them "loads" as an empty success.
TEST(ComponentPresetsTest, DamagedEffectFilesAreRefusedUntouched)
{
    auto source = makeGroup();
    source->chain.delay.mix = 77;
    const auto delayFile = EffectPresets::encodeEffectPreset(*source, 8, "Echo");
    auto oversized = delayFile;
    // 16 skips the file header and 13 is the second byte of the chunk's size field, so the chunk
    // now claims at least 0x7F00 = 32512 bytes, far more than the file has.
    static_cast<u8*>(oversized.getData())[16 + 13] = 0x7F;
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        {"flipped name byte", damaged(delayFile, 17)},
        {"oversized size field", oversized},
        {"short file", juce::MemoryBlock("ORVEL5.0", 8)},
        {"unknown header", damaged(delayFile, 3)},
        {"only a header", juce::MemoryBlock(delayFile.getData(), 16)},
    };
    auto target = makeGroup();
    const auto before = *target;
    for (const auto& [name, data] : cases)
    {
        const auto r = EffectPresets::decodeEffectPreset(*target, 8, "Echo", data);
        EXPECT_FALSE(r.ok) << name;
        EXPECT_EQ(r.messageKey, "fx_unknown_format") << name;
        EXPECT_TRUE(sameBytes(target.get(), &before, sizeof(before))) << name;
    }
    // This file is intact but belongs to slot 8; the decoder must notice that its chunk is not the
    // one slot 9 needs.
    const auto wrongEffect = EffectPresets::decodeEffectPreset(*target, 9, "Echo", delayFile);
    EXPECT_FALSE(wrongEffect.ok);
    EXPECT_TRUE(sameBytes(target.get(), &before, sizeof(before)));
    // The good file comes last, as it changes the target that the cases above compare. It also
    // shows that they failed because of the data and not the slot.
    EXPECT_TRUE(EffectPresets::decodeEffectPreset(*target, 8, "Echo", delayFile).ok);
    EXPECT_EQ(target->chain.delay.mix, 77);
}

TEST(ComponentPresetsTest, OlderEffectFilesAreFixedUp)
{
    auto g = makeGroup();
    auto* delay = reinterpret_cast<u8*>(&g->chain.delay);
    // Byte 3 of the delay block is translated by file version: in version 40, 17 becomes 121 and
    // 18 stays; in version 23, 1 becomes 8; in version 50, 17 stays.
    for (const auto& [stored, expected, version] :
         {std::tuple{17, 121, 40}, std::tuple{18, 18, 40}, std::tuple{1, 8, 23}, std::tuple{17, 17, 50}})
    {
        delay[3] = u8(stored);
        EffectPresets::convertEffectPresetVersion(version, 8, *g);
        EXPECT_EQ(delay[3], expected) << stored << " v" << version;
    }
    auto* impulse = reinterpret_cast<u8*>(&g->chain.impulse);
    std::memset(impulse, 0, sizeof(g->chain.impulse));
    // The name is put at the very start of the block. The conversion must move it to the name
    // field and clear the first byte.
    std::strcpy(reinterpret_cast<char*>(impulse), "Hall A");
    EffectPresets::convertEffectPresetVersion(50, 10, *g);
    EXPECT_STREQ(g->chain.impulse.name, "Hall A");
    EXPECT_EQ(impulse[0], 0);
    // A second run finds the start of the block empty and must not copy that over the name, so
    // converting twice does no harm.
    EffectPresets::convertEffectPresetVersion(50, 10, *g);
    EXPECT_STREQ(g->chain.impulse.name, "Hall A");
}

TEST(ComponentPresetsTest, RackLoadsIntoAnotherGroupAndADamagedRackKeepsTheGroup)
{
    auto source = makeGroup();
    source->properties.active = 1;
    source->chain.reverb.mix = 55;
    // The LFOs and the properties lie outside the chain, so a rack preset has to carry more of the
    // group than its effects.
    source->lfos[1].speed = 9;
    const auto rack = EffectPresets::encodeRackPreset(*source);

    auto target = makeGroup();
    target->chain.reverb.mix = 1;
    const auto before = *target;
    // The three cases hit the size field of the first chunk, the file header, and the data itself,
    // which is cut 8 bytes after the first chunk header.
    for (const auto& bad : {damaged(rack, 16 + 13), damaged(rack, 2), juce::MemoryBlock(rack.getData(), 40)})
    {
        EXPECT_EQ(EffectPresets::decodeRackPreset(*target, "Big Room", bad).messageKey, "fx_unknown_format");
        EXPECT_TRUE(sameBytes(target.get(), &before, sizeof(before)));
    }
    ASSERT_TRUE(EffectPresets::decodeRackPreset(*target, "Big Room", rack).ok);
    EXPECT_EQ(target->chain.reverb.mix, 55);
    EXPECT_EQ(target->properties.active, 1);
    EXPECT_EQ(target->lfos[1].speed, 9);
    // The rack's name comes from the name passed to the decoder and is kept in these bytes of the
    // chain.
    EXPECT_STREQ(reinterpret_cast<const char*>(target->chain.prop.unused0), "Big Room");
}

TEST(ComponentPresetsTest, TranceGatePresetsMoveBetweenGroupsAndOldFormsAreHandled)
{
    auto source = makeGroup();
    setTranceGateDefaults(source->chain.tranceGate);
    source->chain.tranceGate.mix = 42;
    const auto file = TranceGatePresets::encode(source->chain.tranceGate, 3);
    EXPECT_EQ(file.getSize(), 176u);

    // The file was written for group 3, so the decoder must accept a chunk whose name carries
    // another group than the one it loads into.
    for (const int group : {16, 12})
    {
        TG_PRESET gate{};
        ASSERT_TRUE(TranceGatePresets::decode(gate, group, "A very long trance gate preset name here", file).ok);
        EXPECT_EQ(gate.mix, 42) << group;
        // The name is cut to 31 characters, here just behind "preset ", and is taken from the
        // argument, not from the file.
        EXPECT_EQ(juce::String(gate.name), juce::String("A very long trance gate preset name here").substring(0, 31));
    }
    // The group number is one hexadecimal digit in the chunk name, so 10 becomes A.
    EXPECT_EQ(TranceGatePresets::chunkNameFor(10), "FXGA_TG");

    for (const auto& [code, length] : {std::pair{3, 32}, std::pair{31, 0}})
    {
        // Sixteen bytes without a header form the oldest record. Byte 5 is a length code: 3 gives
        // 32, while 31 gives 0 and the load still succeeds.
        u8 bare[16] = {1, 0, 64, 0, 5, u8(code), 7, 0, 1, 2, 3, 4, 5, 6, 7, 8};
        TG_PRESET gate{};
        ASSERT_TRUE(TranceGatePresets::decode(gate, 0, "Bare", juce::MemoryBlock(bare, 16)).ok);
        EXPECT_EQ(gate.length, length);
        EXPECT_EQ(gate.enable, 1);
    }

    TG_PRESET gate{};
    gate.mix = 9;
    const auto before = gate;
    juce::MemoryBlock old(32, true);
    std::memcpy(old.getData(), "ORVEL2 TGPreset", 15);
    // A known old header gets a message of its own, different from that for data which cannot be
    // recognised; neither may touch the gate.
    EXPECT_EQ(TranceGatePresets::decode(gate, 0, "Old", old).messageKey, "tg_old_format");
    EXPECT_EQ(TranceGatePresets::decode(gate, 0, "Bad", damaged(file, 20)).messageKey, "tg_unknown_format");
    EXPECT_EQ(TranceGatePresets::decode(gate, 0, "Short", juce::MemoryBlock(file.getData(), 10)).messageKey,
              "tg_unknown_format");
    EXPECT_TRUE(sameBytes(&gate, &before, sizeof(gate)));
}

TEST(ComponentPresetsTest, OscillatorPresetsCarryFmSettingsOnly)
{
    auto preset = std::make_unique<OS_PRESET>();
    std::memset(static_cast<void*>(preset.get()), 0, sizeof(OS_PRESET));
    setPresetDefaults(*preset);
    preset->osc[2].type = 3;
    // Type 3 has no FM settings to store, so the file is just the 16-byte header and the closing
    // 16 bytes. Type 6 adds a chunk and comes to 640.
    EXPECT_EQ(OscillatorPresets::encode(*preset, 2).getSize(), 32u);
    EXPECT_EQ(OscillatorPresets::typePrefix(3).toLowerCase(), "wt");

    preset->osc[5].type = 6;
    reinterpret_cast<u8*>(&preset->fm[5])[100] = 77;
    const auto fm = OscillatorPresets::encode(*preset, 5);
    EXPECT_EQ(fm.getSize(), 640u);

    // The type must be set before decoding, because the oscillator that receives the file decides
    // whether the FM settings are used.
    preset->osc[7].type = 6;
    ASSERT_TRUE(OscillatorPresets::decode(*preset, 7, fm).ok);
    EXPECT_EQ(reinterpret_cast<const u8*>(&preset->fm[7])[100], 77);

    const auto before = preset->fm[2];
    // Oscillator 2 is still of type 3, so the same file loads with success but leaves its FM block
    // alone.
    EXPECT_TRUE(OscillatorPresets::decode(*preset, 2, fm).ok);
    EXPECT_TRUE(sameBytes(&preset->fm[2], &before, sizeof(before)));
    const auto fm7 = preset->fm[7];
    EXPECT_FALSE(OscillatorPresets::decode(*preset, 7, damaged(fm, 16 + 13)).ok);
    EXPECT_FALSE(OscillatorPresets::decode(*preset, 7, juce::MemoryBlock(fm.getData(), 300)).ok);
    EXPECT_TRUE(sameBytes(&preset->fm[7], &fm7, sizeof(fm7)));
}

TEST(ComponentPresetsTest, MidiMapsWriteSortedAndReadLeniently)
{
    MIDILEARN_PRESET record{};
    setMidiLearnDefaults(record);
    const auto text = MidiMaps::toText(record);
    // The names are written in alphabetical order, so the first and the last entry show the
    // sorting as well as the layout.
    EXPECT_TRUE(text.startsWith("{\n    \"ampModAttack\": 73,\n"));
    EXPECT_TRUE(text.endsWith("    \"reverbModulation\": 130\n}"));

    struct Case
    {
        const char* text;
        int byte;
        int value;
    };
    // The record starts as zeros, so the 74 after "[1, 2]" shows that reading sets the defaults
    // first and then finds no names to apply. Numbers are cut to a byte: 300 becomes 300 - 256 =
    // 44, and 12.9 becomes 12. A comment line before the object is skipped.
    for (const auto& c : {Case{"{\"mainCutoff\": 1}", 9, 1}, Case{"[1, 2]", 9, 74}, Case{"{\"macro1\": 300}", 36, 44},
                          Case{"{\"macro1\": 12.9}", 36, 12}, Case{"// mine\n{\"output\": 3}", 21, 3}})
    {
        MIDILEARN_PRESET r{};
        ASSERT_TRUE(MidiMaps::read(r, c.text)) << c.text;
        EXPECT_EQ(r.controllers[c.byte], c.value) << c.text;
    }
    MIDILEARN_PRESET kept = record;
    kept.controllers[9] = 5;
    // Text that breaks off is an error, unlike a value of the wrong kind, and must not reset the
    // record to its defaults.
    EXPECT_FALSE(MidiMaps::read(kept, "{\"mainCutoff\": "));
    EXPECT_EQ(kept.controllers[9], 5);
}

TEST(ComponentPresetsTest, FilesAreWrittenAsideAndReadWithinBounds)
{
    auto folder = test::scratchFolder("component-presets");
    const auto file = folder.getChildFile("Wide.ovf");
    file.replaceWithText("old content");
    EXPECT_TRUE(ComponentPresetIO::writeAside(file, "new", 3));
    EXPECT_EQ(file.loadFileAsString(), "new");
    // One file in the folder means that the temporary one used for the write is gone after it
    // replaced the target.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles, "*"), 1);
    // "Wide.ovf" is a file, so no folder can be made in its place; the save must fail without
    // harming it.
    EXPECT_FALSE(ComponentPresetIO::writeAside(folder.getChildFile("Wide.ovf/inside"), "x", 1));
    EXPECT_EQ(file.loadFileAsString(), "new");

    const auto big = folder.getChildFile("big.ovp");
    {
        juce::FileOutputStream out(big);
        // Seeking past the limit and writing one byte gives a file of kMaxFileSize + 2 bytes
        // without writing all of them. The block closes the stream, so the full size is on disk
        // before the read.
        out.setPosition(ComponentPresetIO::kMaxFileSize + 1);
        out.writeByte(1);
    }
    EXPECT_FALSE(ComponentPresetIO::readBounded(big).has_value());
    EXPECT_FALSE(ComponentPresetIO::readBounded(folder.getChildFile("missing.ovp")).has_value());
    EXPECT_TRUE(ComponentPresetIO::isUsableName("Warm Pad"));
    test::ScopedHome home("component-save-plan");
    const auto previousUser = getUserFolder();
    setUserFolder({});
    {
        const test::LogCapture log;
        // Without a user folder the plan has neither a file nor a message, so a caller has to test
        // the file too. Each of the two calls writes one log line, hence the count of 2.
        EXPECT_EQ(ComponentPresetIO::planSave("Rack", "ovp").file, juce::File()) << "no user folder: nothing is saved";
        EXPECT_TRUE(ComponentPresetIO::planSave("Rack", "ovp").messageKey.isEmpty());
        EXPECT_EQ(log.count("\"Rack.ovp\" was not saved: no user folder is set"), 2) << "the log says why";
    }
    setUserFolder(test::scratchFolder("component-save-plan-user"));
    EXPECT_EQ(ComponentPresetIO::planSave("a:b", "ovp").messageKey, "plb_rename_error");
    auto plan = ComponentPresetIO::planSave("Rack", "ovp");
    EXPECT_TRUE(plan.messageKey.isEmpty());
    EXPECT_EQ(plan.file.getFileName(), "Rack.ovp");
    ASSERT_TRUE(ComponentPresetIO::writeAside(plan.file, "x", 1));
    // The same name is planned again after the file was written: the plan now asks before
    // overwriting, with a message that is a question and not an error.
    plan = ComponentPresetIO::planSave("Rack", "ovp");
    EXPECT_TRUE(plan.asksOverwrite);
    EXPECT_EQ(plan.messageKey, "prs_overwrite");
    setUserFolder(previousUser);
    for (const auto* bad : {"", "a/b", "c:d"})
        EXPECT_FALSE(ComponentPresetIO::isUsableName(bad)) << bad;
}

// The preset scan makes the user presets folder on its own thread while a save may be making it too: whichever
// comes second finds it made, and the save still succeeds.
TEST(ComponentPresetsTest, SavesIntoAFolderOthersAreMakingAtTheSameMomentAllSucceed)
{
    const auto root = test::scratchFolder("component-presets-racing-folders");
    constexpr int kRounds = 100;
    constexpr int kSavers = 4;
    int failed = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        // Two levels made at once: the round's folder and the user presets folder in it.
        const auto folder = root.getChildFile(juce::String(round)).getChildFile("User presets");
        const auto fileOf = [&](int saver) { return folder.getChildFile("Saver" + juce::String(saver) + ".ovf"); };
        std::atomic<int> ready{0};
        std::array<bool, kSavers> saved{};
        std::vector<std::thread> savers;
        for (int i = 0; i < kSavers; ++i)
            savers.emplace_back([&, i] {
                // Each thread reports in and spins until all four are there, so the saves start as
                // close together as possible and meet while both folder levels are still missing.
                ready.fetch_add(1);
                while (ready.load() < kSavers) std::this_thread::yield();
                // Each thread writes only its own element, and the array is read after the joins,
                // so it needs no lock.
                saved[size_t(i)] = ComponentPresetIO::writeAside(fileOf(i), "x", 1);
            });
        for (auto& saver : savers)
            saver.join();
        for (int i = 0; i < kSavers; ++i)
            failed += saved[size_t(i)] && fileOf(i).loadFileAsString() == "x" ? 0 : 1;
    }
    EXPECT_EQ(failed, 0) << "of " << kRounds * kSavers << " saves";
}

TEST(ComponentPresetsTest, EngineLoadsEffectAndTranceGateFilesUnderItsLock)
{
    test::ScopedHome home("component-engine");
    auto processor = std::make_unique<OrvelAudioProcessor>();
    auto& engine = processor->getEngine();
    auto folder = test::scratchFolder("component-engine-files");
    auto source = makeGroup();
    source->chain.delay.mix = 61;
    ASSERT_TRUE(EffectPresets::saveEffectPreset(*source, 8, folder.getChildFile("Echo.ovf")));
    EXPECT_TRUE(EffectPresets::loadEffectPreset(engine, 4, 8, folder.getChildFile("Echo.ovf")).ok);
    EXPECT_EQ(engine.preset.fxGroup(4).chain.delay.mix, 61);
    // A file that cannot be read has a different message from one whose content is not recognised.
    EXPECT_EQ(EffectPresets::loadEffectPreset(engine, 4, 8, folder.getChildFile("none.ovf")).messageKey,
              "fx_load_error");

    ASSERT_TRUE(TranceGatePresets::write(source->chain.tranceGate, 2, folder.getChildFile("Gate.ovt")));
    EXPECT_TRUE(TranceGatePresets::load(engine, 16, folder.getChildFile("Gate.ovt")).ok);
    // Loading from disk names the gate after the file, without its extension.
    EXPECT_STREQ(engine.preset.fxGroup(16).chain.tranceGate.name, "Gate");

    engine.instance.midiLearn.controllers[9] = 3;
    MidiMaps::reset(engine);
    EXPECT_EQ(engine.instance.midiLearn.controllers[9], 74);
}

TEST(LatencyCompensationTest, ChainsLineUpAndBypassKeepsTheTotal)
{
    std::array<float, 17> latency{};
    std::array<bool, 17> bypassed{};
    auto plan = LatencyCompensation::compute(latency, bypassed, 1, 44100.0);
    EXPECT_EQ(plan.total, 0.0f);
    EXPECT_EQ(plan.directSamples, 0);

    latency[3] = 0.005f;
    plan = LatencyCompensation::compute(latency, bypassed, 1, 44100.0);
    // Groups 0 to 15 are delayed up to the slowest of them: group 3 has 5 ms and gets nothing,
    // group 0 has none and gets 5 ms. Group 16 is not lined up with them, and the direct signal
    // waits the same 5 ms in samples.
    EXPECT_EQ(plan.compensation[3], 0.0f);
    EXPECT_EQ(plan.compensation[0], 0.005f);
    EXPECT_EQ(plan.compensation[16], 0.0f);
    EXPECT_EQ(plan.directSamples, juce::roundToInt(44100.0 * 0.005f));
    EXPECT_EQ(plan.total, 0.005f);

    // Bypassing the only latent group must not move the host's latency.
    bypassed[3] = true;
    const auto bypassedPlan = LatencyCompensation::compute(latency, bypassed, 1, 44100.0);
    EXPECT_EQ(bypassedPlan.total, plan.total);
    // A bypassed group no longer delays its signal, so its compensation takes over the 5 ms and
    // the total stays as it was.
    EXPECT_EQ(bypassedPlan.compensation[3], 0.005f);
    EXPECT_EQ(bypassedPlan.directSamples, plan.directSamples);

    std::array<float, 17> mainOnly{};
    // Latency in group 16 adds to the total, but the other groups need no compensation for it.
    mainOnly[16] = 0.002f;
    plan = LatencyCompensation::compute(mainOnly, {}, 1, 44100.0);
    EXPECT_EQ(plan.compensation[0], 0.0f);
    EXPECT_EQ(plan.total, 0.002f);

    plan = LatencyCompensation::compute(latency, {}, 2, 48000.0);
    // Mode 2 reports a fixed delay: the 5 ms of group 3 do not show in it, and the prepare test at
    // the end expects the same 2395 samples. Mode 0 reports none, and an unknown mode such as 7
    // leaves the delays unset.
    EXPECT_EQ(plan.directSamples, 1197);
    EXPECT_EQ(juce::roundToInt(double(plan.total) * 48000.0), 2395);
    EXPECT_EQ(LatencyCompensation::compute(latency, {}, 0, 48000.0).total, 0.0f);
    EXPECT_FALSE(LatencyCompensation::compute(latency, {}, 7, 48000.0).setsDelays);
}
TEST(ArpPresetsTest, GenerationsLoadIntoAnyLevelAndDamagedFilesChangeNothing)
{
    test::ScopedHome home("arp-presets");
    auto processor = std::make_unique<OrvelAudioProcessor>();
    auto& engine = processor->getEngine();
    auto& p = engine.preset;

    auto& source = p.layers[3];
    std::strcpy(source.arp.name, "Source");
    source.arp.speed = 7;
    reinterpret_cast<u8*>(&source.arpPattern.steps[5])[4] = 99;
    source.sequence.eventCount = 3;
    const auto file = ArpPresets::encode(p, 3);
    EXPECT_EQ(file.getSize() % 4, 0u);

    // Level -1 stands for the arp of the preset itself, other levels for a layer. The settings,
    // the pattern and the sequence must all arrive in either place.
    for (const int level : {10, -1})
    {
        ASSERT_TRUE(ArpPresets::decode(engine, level, file).ok) << level;
        const auto& arp = level < 0 ? p.arp : p.layers[level].arp;
        const auto& pattern = level < 0 ? p.arpPattern : p.layers[level].arpPattern;
        const auto& sequence = level < 0 ? p.sequence : p.layers[level].sequence;
        EXPECT_EQ(arp.speed, 7) << level;
        EXPECT_EQ(reinterpret_cast<const u8*>(&pattern.steps[5])[4], 99) << level;
        EXPECT_EQ(sequence.eventCount, 3) << level;
    }

    // A 2.3 file: the old combined chunk under the 5.0 effect triple.
    TolvenChunkList legacy;
    std::vector<u8> combined(1712, 0);
    legacy.addChunk(TolvenChunkList::alwaysAccept, TolvenChunkList::alwaysSave, combined.data(), 1712, "PRESET_ARP");
    auto v23 = ComponentPresetIO::buildFile("ORVEL5.0 FXPrese", legacy);
    // The header is not scrambled, so it can be replaced after the file is built. Building with
    // the 2.3 header at once would derive another keystream than the one the decoder uses for
    // these files.
    std::memcpy(v23.getData(), "ORVEL2.3 ArpPres", 16);

    auto& target = p.layers[6];
    target.arp.speed = 5;
    auto oversized = file;
    static_cast<u8*>(oversized.getData())[19] = 0xFF;
    const juce::MemoryBlock cases[] = {damaged(file, 40), oversized, juce::MemoryBlock(file.getData(), 18),
                                       juce::MemoryBlock(v23.getData(), 40), damaged(v23, 3)};
    // The copy is taken after the speed was set to 5, so a refused file that still let the
    // source's 7 through would show.
    const auto before = target;
    for (const auto& bad : cases)
    {
        EXPECT_EQ(ArpPresets::decode(engine, 6, bad).messageKey, "arp_unknown_format");
        EXPECT_TRUE(sameBytes(&target, &before, sizeof(before)));
    }
    EXPECT_TRUE(ArpPresets::decode(engine, 6, v23).ok);
}

TEST(ArpPresetsTest, BareRecordSetsStepsFromItsFlags)
{
    test::ScopedHome home("arp-bare");
    auto processor = std::make_unique<OrvelAudioProcessor>();
    auto& engine = processor->getEngine();
    u8 bare[44] = {};
    bare[0] = 1;
    bare[5] = 0xFE; // -2 widened
    // The two flag bytes differ only in bit 0x80. Step 0, where it is set, gets 32 in its first
    // two bytes; step 1, where it is clear, keeps the 4 planted below. Both take their value for
    // byte 4 from bytes 24 and 25.
    bare[8] = 0x93;
    bare[9] = 0x13;
    bare[24] = 50;
    bare[25] = 60;
    bare[40] = 9;
    auto& layer = engine.preset.layers[0];
    auto* step1 = reinterpret_cast<u8*>(&layer.arpPattern.steps[1]);
    step1[0] = 4;
    ASSERT_TRUE(ArpPresets::decode(engine, 0, juce::MemoryBlock(bare, 44)).ok);
    const auto* arp = reinterpret_cast<const u8*>(&layer.arp);
    EXPECT_EQ(arp[40], 2);
    EXPECT_EQ(arp[38], 9);
    EXPECT_EQ(arp[32], 1);
    // The signed byte 0xFE grows to 16 bits, low byte first, so the sign has to fill the upper
    // byte with 0xFF.
    EXPECT_EQ(arp[42], 0xFE);
    EXPECT_EQ(arp[43], 0xFF);
    const auto* step0 = reinterpret_cast<const u8*>(&layer.arpPattern.steps[0]);
    EXPECT_EQ(step0[0] | step0[1] << 8, 32);
    EXPECT_EQ(i8(step0[2]), -1);
    EXPECT_EQ(step0[4], 50);
    EXPECT_EQ(step1[0], 4);
    EXPECT_EQ(step1[4], 60);
}
TEST(LatencyCompensationTest, PrepareReportsTheFixedModeToTheHost)
{
    test::ScopedHome home("latency-prepare");
    auto processor = std::make_unique<OrvelAudioProcessor>();
    // The mode must be set before prepareToPlay, which computes the plan and passes the latency on
    // to the host.
    processor->getEngine().instance.sound.latencyMode = 2;
    processor->setRateAndBufferSizeDetails(48000.0, 256);
    processor->prepareToPlay(48000.0, 256);
    EXPECT_EQ(processor->getLatencySamples(), 2395);
    processor->getEngine().instance.sound.latencyMode = 0;
    // A later change of mode reaches the host through update(), without preparing again.
    LatencyCompensation::update(processor->getEngine(), *processor, false);
    EXPECT_EQ(processor->getLatencySamples(), 0);
    processor->releaseResources();
}
} // namespace
} // namespace Tarq
