// Oscillator slots loading their samples from the library's content folders while a preset is applied.
#include "content/library/ContentManifest.h"
#include "content/samples/OvsContainerWriter.h"
#include "engine/samples/SampleLoader.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Crc32c.h"
#include "foundation/Paths.h"
#include "foundation/Preferences.h"
#include "foundation/SharedValues.h"
#include "foundation/TextUtilities.h"
#include "support/AllocationCounter.h"
#include "support/TestSupport.h"
#include "tests/content/LogCapture.h"
#include "tests/content/OvsContainerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Tarq;

namespace
{
constexpr u32 kVersion = 0x050212;

// Taking the field as an array reference lets the compiler supply its size, so a name cannot be
// copied with the wrong limit.
template <size_t N> void setText(char (&field)[N], const char* value)
{
    copyStringZeroed(field, value, i32(N));
}

// A home of its own whose settings name a fresh library with one sample folder "Pack".
struct Library
{
    // The order of the members matters. The home comes first, so that the paths used in the
    // constructor lie inside it, and pack is built from folder.
    test::ScopedHome home{"sample-loading"};
    juce::File folder = test::scratchFolder("sample-library");
    juce::File pack = folder.getChildFile("Samples").getChildFile("Pack");

    Library()
    {
        pack.createDirectory();
        const auto root = Paths::contentRootFolder();
        root.createDirectory();
        // The settings have to exist before a processor is created, which is why the tests declare
        // their Library ahead of any Player.
        root.getChildFile("settings.json")
            .replaceWithText("{\"library_folder\": \"" + folder.getFullPathName() + "\"}");
    }

    // Returns the bytes it was given, so a test can keep them to damage or to checksum. Writing
    // the same name again replaces the container.
    std::vector<u8> write(const juce::String& name, const std::vector<u8>& bytes) const
    {
        pack.getChildFile(name + ".ovs").replaceWithData(bytes.data(), bytes.size());
        return bytes;
    }
};

std::vector<test::TestZone> twoZones()
{
    // The key ranges 0 to 59 and 60 to 127 meet without a gap, so any key finds exactly one zone.
    // The first zone is looped from sample 1000 and the second is not.
    return {test::makeTestZone(3000, true, 48, 0, 59, 1000), test::makeTestZone(2000, false, 72, 60, 127)};
}

// One prepared processor on that library; slot 3 is played by layer 1.
struct Player
{
    // The reference e is taken from the processor, so processor has to be declared and built
    // first.
    std::unique_ptr<OrvelAudioProcessor> processor = std::make_unique<OrvelAudioProcessor>();
    OS& e = processor->getEngine();

    Player()
    {
        processor->setRateAndBufferSizeDetails(44100.0, 256);
        processor->prepareToPlay(44100.0, 256);
    }

    // Changes the preset only. Nothing is read until reload or a direct load call. The layer has
    // to be enabled and the slot switched on in it, or the slot would not be in use by anything
    // that plays.
    void useSample(int slot, int layer, u8 type, const char* name)
    {
        auto& p = e.preset;
        p.layers[layer].properties.enable = 1;
        p.layers[layer].sourceOsc.oscillators[slot] = 1;
        p.osc[slot].type = type;
        setText(p.oscNames[slot].name, name);
    }

    // The whole state goes out and comes back, as a host's project load does.
    void reload() { ASSERT_TRUE(e.reloadCurrentState()); }

    float playAndMeasure()
    {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.9f), 0);
        float peak = 0.0f;
        // Eight blocks of 256 samples are 46 ms at 44100 Hz. The peak is taken over both channels
        // of all blocks, so 0 means that not a single sample came out.
        for (int b = 0; b < 8; ++b)
        {
            // Cleared for each block, so that the output of the block before is not measured
            // again.
            buffer.clear();
            processor->processBlock(buffer, midi);
            peak = std::max({peak, buffer.getMagnitude(0, 0, 256), buffer.getMagnitude(1, 0, 256)});
        }
        return peak;
    }
};
} // namespace

TEST(SampleLoading, ContainerFromTheLibraryFillsTheSlotAndNamesakesShareIt)
{
    Library library;
    const auto zones = twoZones();
    library.write("Piano", OvsContainerWriter::writeContainer(kVersion, "Pack/Piano", {test::writerZones(zones)}));
    Player player;
    auto& e = player.e;
    player.useSample(3, 1, kOscSample, "pack/piano"); // folder and file in other letter cases
    player.useSample(5, 2, kOscSample, "PACK/PIANO");
    const test::LogCapture log;
    // Read before the reload, so that the difference counts only the pools made by it. Two slots
    // with the same file may add one.
    const int pools = e.samplePoolsCreated;
    player.reload();

    EXPECT_EQ(e.samplePoolsCreated, pools + 1);
    // Both slots spell the name in the wrong case, but the message appears once for the two.
    EXPECT_EQ(log.count("Sample name is stored with wrong case: "), 1);
    const auto& slot = e.oscillators[3];
    EXPECT_EQ(slot.loadStatus.load(), 0);
    EXPECT_FALSE(e.isBusyLoading());
    // These checks are fatal, because the loops below index the zones.
    ASSERT_EQ(slot.variationCount, 1);
    ASSERT_EQ(slot.zoneCounts[0], 2);
    for (size_t z = 0; z < zones.size(); ++z)
    {
        SCOPED_TRACE(z);
        const auto& zone = slot.zones[z];
        const auto& source = zones[z];
        ASSERT_EQ(zone.length, i32(source.record.length));
        ASSERT_NE(zone.data[0], nullptr);
        EXPECT_EQ(zone.rootKey, source.record.rootKey);
        for (u32 i = 0; i < source.record.length; ++i)
            ASSERT_EQ(zone.data[0][i], source.left[i]) << i;
        EXPECT_EQ(zone.isStereo(), !source.right.empty());
        if (zone.isStereo())
        {
            EXPECT_EQ(zone.data[1][17], source.right[17]);
        }
    }
    const auto& looped = slot.zones[0];
    EXPECT_TRUE(looped.loops());
    // The data pointer has guard samples on both sides, so -1 and length are readable here. They
    // continue the loop in both directions, which lets a voice read past an edge without a special
    // case.
    EXPECT_EQ(looped.data[0][-1], looped.data[0][looped.length - 1]) << "guards before a loop repeat its end";
    EXPECT_EQ(looped.data[0][looped.length], looped.data[0][looped.loopStart]) << "guards after repeat its start";
    // Without a loop the guard before the start repeats the first sample.
    EXPECT_EQ(slot.zones[1].data[0][-2], slot.zones[1].data[0][0]);
    EXPECT_EQ(slot.zoneForKey(0, 30), &slot.zones[0]);
    EXPECT_EQ(slot.zoneForKey(0, 100), &slot.zones[1]);

    const auto& shared = e.oscillators[5];
    // The audio is shared by both slots, but each slot has zone records of its own. The key map of
    // slot 5 therefore has to point into the zones of slot 5, while the sample pointers are the
    // same.
    EXPECT_EQ(shared.audio, slot.audio) << "one copy of the audio for both names";
    ASSERT_EQ(shared.variationCount, 1);
    EXPECT_EQ(shared.zoneForKey(0, 100), &shared.zones[1]) << "its own key map over its own zones";
    EXPECT_EQ(shared.zones[1].data[0], slot.zones[1].data[0]);

    // One oscillator's sample changed on its own: read and decoded on the calling thread.
    e.preset.osc[6].type = kOscSample;
    e.loadOscillatorSample(6, "Pack/Piano");
    EXPECT_EQ(e.oscillators[6].loadStatus.load(), 0);
    EXPECT_EQ(e.oscillators[6].audio, slot.audio) << "a loaded namesake is shared";
    // Releasing slots 3 and 5 must not take the audio from slot 6, which still uses it. Slot 7
    // then loads the same name and reads valid samples.
    e.releaseOscillatorSample(3);
    e.releaseOscillatorSample(5);
    e.preset.osc[7].type = kOscSample;
    e.loadOscillatorSample(7, "Pack/Piano");
    ASSERT_EQ(e.oscillators[7].variationCount, 1);
    EXPECT_EQ(e.oscillators[7].zoneForKey(0, 30)->data[0][5], zones[0].left[5]);
}

// A container the content installer lists is compared with its manifest entry before anything decodes it:
// one flipped byte makes the slot corrupt and the instrument silent, although the decoder alone plays the
// damaged bytes (the check, not the decoder, refused them).
TEST(SampleLoading, FactoryContainerWithAFlippedByteIsRefusedByItsManifest)
{
    Library library;
    const auto intact = library.write("Piano", OvsContainerWriter::writeContainer(kVersion, "Pack/Piano",
                                                                                  {test::writerZones(twoZones())}));
    // The pack that owns the sample folder names the installer's manifest by its id.
    Paths::contentRootFolder().getChildFile("content_properties.json")
        .replaceWithText(R"([{"id": 12, "name": "Piano Pack", "sample_folder": "Pack", "preset_folders": "XP Piano"}])");
    // The id 12 is the one given to the pack that owns the folder. It links a sample in that
    // folder to this manifest.
    const auto manifest = ContentManifest::manifestFile(12);
    manifest.getParentDirectory().createDirectory();
    // Size and checksum are taken from the undamaged bytes, so the manifest has to be written
    // before the container is replaced.
    manifest.replaceWithText("{\"files\": [{\"NAME\": \"$orvel$/Samples/Pack/Piano.ovs\", \"SIZE\": "
                             + juce::String(intact.size()) + ", \"CRC32C\": "
                             + juce::String(crc32c(intact.data(), u32(intact.size()))) + "}]}");
    // Each run builds a new player, so no audio from the run before can be shared in place of
    // reading the file.
    const auto play = [](i32& status) {
        Player player;
        player.useSample(3, 1, kOscSample, "Pack/Piano");
        player.reload();
        status = player.e.oscillators[3].loadStatus.load();
        return player.playAndMeasure();
    };
    // Starts at -1, which is not a result the checks accept, so a status that was not written
    // would be noticed.
    i32 status = -1;
    EXPECT_GT(play(status), 0.01f);
    EXPECT_EQ(status, 0);

    auto flipped = intact;
    // Flipping one bit leaves the size as listed, so only the checksum can tell the difference.
    flipped[flipped.size() - 8] ^= 0x10; // inside the last zone's audio
    library.write("Piano", flipped);
    EXPECT_EQ(play(status), 0.0f);
    EXPECT_EQ(status, OS::kLoadCorrupt);

    // Without the manifest there is nothing to compare with. The damaged container now plays,
    // which shows that the refusal came from the manifest.
    manifest.deleteFile();
    EXPECT_GT(play(status), 0.01f) << "unlisted, the same bytes decode and play";
    EXPECT_EQ(status, 0);
}

TEST(SampleLoading, WavetableSlotGetsItsFrames)
{
    Library library;
    // Four frames of 256 give 1024 samples. The loop starts at 768 and covers the last frame, so
    // its length gives the length of one cycle.
    constexpr u32 frame = 256, frames = 4;
    auto zone = test::makeTestZone(frame * frames, false, 60, 0, 127, frame * (frames - 1));
    // Replaces the flags from the helper, since a wavetable zone needs both the loop and the
    // wavetable flag.
    zone.record.flags = OvsZoneRecord::kLoop | OvsZoneRecord::kWavetable;
    library.write("&Glass",
                  OvsContainerWriter::writeWavetable(kVersion, "Pack/&Glass", {zone.record, zone.left.data()}));
    Player player;
    player.useSample(3, 1, kOscWavetable, "Pack/&Glass");
    player.reload();

    const auto& slot = player.e.oscillators[3];
    EXPECT_EQ(slot.loadStatus.load(), 0);
    ASSERT_NE(slot.wavetableMain, nullptr);
    EXPECT_NE(slot.wavetableMain->getWavetable(), nullptr);
    // The table holds at least the source frames as floats: 1024 times 4 bytes.
    EXPECT_GE(slot.wavetableMain->getWavetableMemorySize(), size_t(frame * frames * sizeof(float)));
    EXPECT_EQ(slot.wavetableOctave->getWavetable(), slot.wavetableMain->getWavetable()) << "one table for both";
    EXPECT_EQ(player.e.sampleReads[3].bytes.getSize(), 0u) << "the file's bytes are released";
}

TEST(SampleLoading, MissingDamagedAndTruncatedFilesFailClearlyAndSilently)
{
    Library library;
    // Records are masked with the sample's name: each file is written for its own.
    const auto good = [](const char* name) {
        return OvsContainerWriter::writeContainer(kVersion, juce::String("Pack/") + name,
                                                  {test::writerZones(twoZones())});
    };
    // A file of 31 bytes is reported as missing and not as corrupt, unlike the longer damaged
    // files below.
    library.write("Short", std::vector<u8>(31, 7));
    const auto cut = good("Cut");
    // Cutting the last 500 bytes leaves the start of the container as it was, so the fault is in
    // the length and not in the records.
    library.write("Cut", std::vector<u8>(cut.begin(), cut.begin() + std::ptrdiff_t(cut.size() - 500)));
    auto damaged = good("Damaged");
    for (size_t i = 24; i < 140; ++i)
        damaged[i] = u8(damaged[i] ^ 0x5A); // the masked count and the records
    library.write("Damaged", damaged);
    auto large = good("Large");
    large[16] = 200; // more variations than a container may hold
    library.write("Large", large);

    // A null log means that the test does not ask for a certain message, only for the status.
    struct Case
    {
        const char* name;
        i32 status;
        const char* log;
    };
    // Each case gets its own player, so a failure left by one slot load cannot silence or mark the
    // next case.
    for (const auto& c :
         {Case{"Pack/Nothing", OS::kLoadMissing, "Missing: Can't load \"Pack/Nothing\""},
          Case{"Elsewhere/Piano", OS::kLoadMissing, "Missing: Can't load \"Elsewhere/Piano\""},
          Case{"Pack/Short", OS::kLoadMissing, "Missing: Can't load \"Pack/Short\""},
          Case{"Pack/Cut", OS::kLoadCorrupt, "Corrupt: Can't load \"Pack/Cut\""},
          Case{"Pack/Damaged", OS::kLoadCorrupt, nullptr}, Case{"Pack/Large", OS::kLoadCorrupt, nullptr}})
    {
        SCOPED_TRACE(c.name);
        Player player;
        player.useSample(3, 1, kOscSample, c.name);
        const test::LogCapture log;
        player.reload();
        const auto& slot = player.e.oscillators[3];
        EXPECT_EQ(slot.loadStatus.load(), c.status);
        if (c.log != nullptr)
        {
            EXPECT_EQ(log.count(c.log), 1);
        }
        EXPECT_EQ(slot.zoneForKey(0, 60), nullptr) << "nothing of a broken file stays in use";
        // The failed slot still counts as busy, and the silence measured next goes with that
        // state. A failure is therefore not something the engine plays around.
        EXPECT_TRUE(player.e.isBusyLoading());
        EXPECT_EQ(player.playAndMeasure(), 0.0f) << "a failed slot keeps the instrument silent";
        // The name is kept for missing samples only, not for corrupt ones.
        if (c.status == OS::kLoadMissing)
        {
            EXPECT_EQ(player.e.sampleReads[3].missingName, c.name);
        }
    }
}

TEST(SampleLoading, NamesLeavingTheContentFoldersAreRefused)
{
    Library library;
    const auto good = OvsContainerWriter::writeContainer(kVersion, "Pack/Good", {test::writerZones(twoZones())});
    // The target is a real container that does exist at the place the first two names lead to, so
    // a refusal cannot be mistaken for a missing file.
    library.folder.getChildFile("Secret.ovs").replaceWithData(good.data(), good.size());
    Player player;
    // The names step out with slashes, step out with backslashes, and start at the root.
    for (const char* name : {"Pack/../../Secret", "Pack/..\\..\\Secret", "/Pack/Secret"})
    {
        SCOPED_TRACE(name);
        const test::LogCapture log;
        auto& slot = player.e.oscillators[7];
        // The reading step is called directly here, so the test sets the index itself. The bytes
        // are then looked for under the same number.
        slot.oscillatorIndex = 7;
        EXPECT_FALSE(player.e.loadSample_readFile(slot, name, true));
        EXPECT_EQ(log.count("leaves the content folders"), 1);
        EXPECT_EQ(player.e.sampleReads[7].bytes.getSize(), 0u) << "nothing was read";
    }
    // The direct calls may have left a failure in slot 7, which is reset so that it does not
    // affect the reload of slot 3.
    player.e.oscillators[7].loadStatus = 0;
    // This path resolves to a place still inside the Samples folder, yet it is refused as well. A
    // parent step in a name is enough.
    player.useSample(3, 1, kOscSample, "Pack/../Secret");
    const test::LogCapture log;
    player.reload();
    EXPECT_GE(log.count("leaves the content folders"), 1);
    EXPECT_EQ(player.e.oscillators[3].zoneForKey(0, 60), nullptr);
}

TEST(SampleLoading, StopRequestKeepsTheZonesDecodedSoFar)
{
    Library library;
    // The four zones have the roots 40, 52, 64 and 76 and cover 32 keys each: 0 to 31, 32 to 63,
    // 64 to 95 and 96 to 127.
    std::vector<test::TestZone> zones;
    for (int z = 0; z < 4; ++z)
        zones.push_back(test::makeTestZone(1000, false, i8(40 + 12 * z), i8(z * 32), i8(z * 32 + 31)));
    library.write("Four", OvsContainerWriter::writeContainer(kVersion, "Pack/Four", {test::writerZones(zones)}));
    Player player;
    auto& e = player.e;
    player.useSample(3, 1, kOscSample, "Pack/Four");
    player.reload();
    // All four zones are loaded first, so the two found later must come from the stopped decode
    // replacing them.
    ASSERT_EQ(e.oscillators[3].zoneCounts[0], 4);

    auto& slot = e.oscillators[3];
    slot.oscillatorIndex = 3;
    // Loading has two steps, reading the file and decoding its bytes. They are called one after
    // the other so that the decode gets a stop test of its own.
    ASSERT_TRUE(e.loadSample_readFile(slot, "Pack/Four", false));
    int asked = 0;
    const test::LogCapture log;
    // The first two questions are answered with no and the third with yes, which leaves two
    // decoded zones. Key 40 belongs to the second and is found, key 100 belongs to the fourth and
    // is not.
    e.decodeSampleSlot(3, "Pack/Four", [&] { return ++asked > 2; });
    EXPECT_EQ(log.count("Loading stopped: \"Pack/Four\""), 1);
    EXPECT_EQ(slot.loadStatus.load(), 0) << "a stop is no failure of the file";
    EXPECT_EQ(slot.zoneCounts[0], 2);
    EXPECT_NE(slot.zoneForKey(0, 40), nullptr);
    EXPECT_EQ(slot.zoneForKey(0, 100), nullptr);
}

TEST(SampleLoadingThreaded, RenderingWhileTheLoaderRunsAllocatesNothing)
{
    Library library;
    std::vector<test::TestZone> zones;
    for (int z = 0; z < 8; ++z)
        zones.push_back(test::makeTestZone(200000, true, i8(30 + 8 * z), i8(z * 16), i8(z * 16 + 15)));
    library.write("Big", OvsContainerWriter::writeContainer(kVersion, "Pack/Big", {test::writerZones(zones)}));
    Player player;
    auto& e = player.e;
    player.useSample(3, 1, kOscSample, "Pack/Big");
    const auto blob = [&]
    {
        void* data = nullptr;
        const i32 size = e.getChunk(&data, false);
        // The state is copied into a vector of its own, because the pointer from getChunk refers
        // to memory this test does not own, and the loader thread later passes the bytes back to
        // the same engine.
        return std::vector<u8>(static_cast<const u8*>(data), static_cast<const u8*>(data) + size);
    }();

    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    for (int b = 0; b < 4; ++b)
        player.processor->processBlock(buffer, midi); // first blocks may set things up

    // The applying thread holds on inside its wait for the jobs until enough blocks were rendered.
    std::atomic<int> rendered{0};
    std::atomic<bool> waiting{false}, done{false};
    // Set before the loader thread starts, so the two threads do not race on the function itself.
    // It answers false each time: it delays the load and does not cancel it.
    e.sampleLoadCancelled = [&]
    {
        waiting = true;
        // Releases the loader after 20 blocks. The count is raised by the rendering loop below, so
        // that loop must keep running while this one waits, or neither would end.
        while (rendered.load() < 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    };
    std::thread loader(
        [&]
        {
            e.setChunk(blob.data(), i32(blob.size()), false);
            done = true;
        });
    long allocations = 0;
    float peak = 0.0f;
    int blocksWhileLoading = 0;
    while (!done.load())
    {
        buffer.clear();
        {
            // The counter lives for this one call, so allocations by the test's own code around it
            // are not added.
            AllocationCounter counter;
            player.processor->processBlock(buffer, midi);
            allocations += counter.count;
        }
        // Blocks count only after the loader has reached its wait. Blocks rendered before that may
        // come ahead of the load and would prove nothing about rendering during it.
        if (waiting.load())
        {
            ++blocksWhileLoading;
            peak = std::max(peak, buffer.getMagnitude(0, 256));
            ++rendered;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Joined before the slot is read and before the callback is removed, as the loader may use
    // both until it ends. The callback refers to local variables and must not outlive them.
    loader.join();
    e.sampleLoadCancelled = nullptr;
    EXPECT_GE(blocksWhileLoading, 20);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(peak, 0.0f) << "silent while the slot loads";
    EXPECT_EQ(e.oscillators[3].zoneCounts[0], 8);
    EXPECT_EQ(e.oscillators[3].loadStatus.load(), 0);
}

// Sample loads name their zones' keys with the user's middle C, which the settings page and every save of the
// shared preferences (taking over another instance's choices) write on the message thread meanwhile.
TEST(SampleLoadingThreaded, LoadsReadTheMiddleCWhileTheMessageThreadSavesIt)
{
    Library library;
    library.write("Two", OvsContainerWriter::writeContainer(kVersion, "Pack/Two", {test::writerZones(twoZones())}));
    Player player;
    auto& e = player.e;
    player.useSample(3, 1, kOscSample, "Pack/Two");
    void* data = nullptr;
    const i32 size = e.getChunk(&data, false);
    // Copied once, so that the 20 loads use the same bytes however the engine reuses its own chunk
    // memory.
    const std::vector<u8> blob(static_cast<const u8*>(data), static_cast<const u8*>(data) + size);

    std::atomic<bool> done{false};
    std::thread loader(
        [&]
        {
            for (int n = 0; n < 20; ++n)
                e.setChunk(blob.data(), i32(blob.size()), false);
            done = true;
        });
    auto& preferences = *e.preferences;
    // Saves go on while the loader runs, and at least three are made even if it finishes first.
    // The values cycle through 2, 3 and 4, so the setting changes from one save to the next.
    for (int n = 0; !done || n < 3; ++n)
    {
        // Written with storeShared because the loader thread reads the same value at the same
        // time.
        storeShared(preferences.midiMiddleC, 2 + n % 3);
        EXPECT_TRUE(preferences.save());
    }
    loader.join();
    EXPECT_EQ(e.oscillators[3].zoneCounts[0], 2);
    EXPECT_EQ(e.oscillators[3].loadStatus.load(), 0);
}

#include "tests/content/AudioFileTestSupport.h"

namespace
{
// A negative loopStart leaves out the loop entries, which gives a file with a root key but no
// loop.
juce::StringPairArray wavMetadata(int unity, int loopStart, int loopEnd)
{
    juce::StringPairArray m;
    m.set("MidiUnityNote", juce::String(unity));
    if (loopStart >= 0)
    {
        m.set("NumSampleLoops", "1");
        m.set("Loop0Start", juce::String(loopStart));
        // The end is the last sample inside the loop, not the one behind it: a loop up to the end
        // of 1000 samples is written as 999.
        m.set("Loop0End", juce::String(loopEnd));
        m.set("Loop0Type", "0");
    }
    return m;
}
} // namespace

TEST(SampleLoading, ContentDevelopersPlayUncompiledFoldersAndWavetables)
{
    Library library;
    juce::WavAudioFormat wav;
    const auto sources = library.pack.getChildFile("wav");
    const auto strings = sources.getChildFile("Strings");
    // Creates the Strings folder along with the subfolder in it.
    ASSERT_TRUE(strings.getChildFile("low").createDirectory());
    ASSERT_TRUE(
        test::writeAudioFile(strings.getChildFile("Str 60.wav"), wav, 2, 1000, 44100.0, wavMetadata(60, 200, 999)));
    ASSERT_TRUE(test::writeAudioFile(strings.getChildFile("low").getChildFile("Str 48.wav"), wav, 1, 800, 44100.0,
                                     wavMetadata(48, -1, -1), [](int, int) { return 0.25f; }));
    const auto layers = sources.getChildFile("+Layers");
    for (const char* variation : {"Soft", "Hard"})
    {
        ASSERT_TRUE(layers.getChildFile(variation).createDirectory());
        ASSERT_TRUE(test::writeAudioFile(layers.getChildFile(variation).getChildFile("Hit.wav"), wav, 1, 500, 44100.0,
                                         wavMetadata(64, -1, -1)));
    }
    // Four cycles of 128 samples, with the loop over the last one from 384 to 511. This tells the
    // loader how long a cycle is.
    ASSERT_TRUE(test::writeAudioFile(sources.getChildFile("&Saw.wav"), wav, 1, 4 * 128, 44100.0,
                                     wavMetadata(60, 3 * 128, 4 * 128 - 1),
                                     [](int, int i) { return float(i % 128) / 128.0f - 0.5f; }));
    ASSERT_TRUE(test::writeAudioFile(sources.getChildFile("&Flat.wav"), wav, 1, 512, 44100.0, wavMetadata(60, -1, -1)));

    Player player;
    auto& e = player.e;
    player.useSample(3, 1, kOscSample, "Pack/Strings");
    player.useSample(4, 2, kOscSample, "Pack/+Layers");
    player.useSample(5, 3, kOscWavetable, "Pack/&Saw");
    player.reload();
    // The same names are loaded again below with the developer setting on, so the files themselves
    // are not the reason for this failure.
    EXPECT_EQ(e.oscillators[3].loadStatus.load(), OS::kLoadMissing) << "sources are for content developers only";

    e.contentDeveloper = true;
    const test::LogCapture log;
    player.reload();
    const auto& folder = e.oscillators[3];
    ASSERT_EQ(folder.loadStatus.load(), 0);
    ASSERT_EQ(folder.zoneCounts[0], 2) << "the files of subfolders belong to the same variation";
    EXPECT_EQ(folder.zones[0].rootKey, 48);
    // The roots 48 and 60 have their middle at 54, so 53 is the last key of the lower zone.
    EXPECT_EQ(folder.zoneForKey(0, 53), &folder.zones[0]) << "the keyboard is split between the roots";
    EXPECT_EQ(folder.zoneForKey(0, 54), &folder.zones[1]);
    // The constant 0.25 times 32768 is 8192.
    EXPECT_EQ(folder.zones[0].data[0][10], 8192) << "0.25 keeps its upper 16 bits";
    EXPECT_TRUE(folder.zones[1].isStereo());
    EXPECT_TRUE(folder.zones[1].loops());
    EXPECT_EQ(folder.zones[1].loopStart, 200);
    // Index 1000 is the first guard sample behind the audio. The loop ends with sample 999, so
    // playback continues at 200.
    EXPECT_EQ(folder.zones[1].data[0][1000], folder.zones[1].data[0][200]) << "guards after the end repeat the loop";

    const auto& variations = e.oscillators[4];
    ASSERT_EQ(variations.variationCount, 2) << "one variation per subfolder";
    EXPECT_EQ(variations.zoneCounts[1], 1);
    // With a single root the zone covers the whole keyboard, so key 10 finds it although the root
    // is 64.
    EXPECT_NE(variations.zoneForKey(1, 10), nullptr);

    const auto& table = e.oscillators[5];
    EXPECT_EQ(table.loadStatus.load(), 0);
    ASSERT_NE(table.wavetableMain->getWavetable(), nullptr);
    EXPECT_EQ(table.wavetableOctave->getWavetable(), table.wavetableMain->getWavetable());

    // A wavetable source without a loop says where its cycles are nowhere.
    player.useSample(5, 3, kOscWavetable, "Pack/&Flat");
    player.reload();
    EXPECT_EQ(log.count("No loop point: Can't load \"Pack/&Flat\""), 1);
    e.contentDeveloper = false;
}

#include "content/samples/UserSampleNames.h"

namespace
{
// Stands in for the user-sample model, which parses ".sample" files.
struct UserFiles : OS::UserSampleSource
{
    // Notes the file name and marks the slot as loaded without giving it any zones. That is enough
    // to see whether the engine passed the file on.
    bool loadUserSample(OS&, ORVEL_OSCILLATOR& slot, const juce::File& file, const OS::StopTest&) override
    {
        loaded.add(file.getFileName());
        slot.loadStatus = 0;
        return true;
    }
    bool loadUserWavetable(OS&, ORVEL_OSCILLATOR&, const juce::File&, const OS::StopTest&) override { return false; }
    int rebuildSlot(OS&, SampleEditorEngine*, ORVEL_OSCILLATOR&) override { return 0; }
    juce::StringArray loaded;
};
} // namespace

TEST(SampleLoading, UserSamplesGoToTheUserSampleModel)
{
    Library library;
    Player player;
    auto& e = player.e;
    const auto file = OSHelpers::Samples::getUserSampleFile("User Samples/Kick");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText("{}"));
    // A user sample lies in a folder of its own name below the user sample folder, so its parent's
    // parent is that folder.
    EXPECT_EQ(file.getParentDirectory().getParentDirectory().getFileName(), "User Samples");
    // The folder part is written in lower case and still has to be recognised as the user samples.
    player.useSample(3, 1, kOscSample, "user samples/Kick");
    player.reload();
    EXPECT_EQ(e.oscillators[3].loadStatus.load(), OS::kLoadCorrupt) << "the engine's own model refuses a foreign file";

    auto* installed = e.userSamples;
    e.userSamples = nullptr;
    player.reload();
    EXPECT_EQ(e.oscillators[3].loadStatus.load(), OS::kLoadMissing) << "no model to read it with";

    UserFiles model;
    e.userSamples = &model;
    player.reload();
    e.userSamples = installed;
    EXPECT_EQ(model.loaded, juce::StringArray("Kick.sample"));
    EXPECT_EQ(e.oscillators[3].loadStatus.load(), 0);
    // A name with an empty folder part does not count as the user sample, although Kick exists.
    EXPECT_FALSE(OSHelpers::Samples::userSampleExists("/Kick"));
}
