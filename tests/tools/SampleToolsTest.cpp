/*
 * Tests the content tools against small containers and impulses that the tests write themselves
 * into a temporary library. The fixture builds the sample folders, the tools run over them by
 * folder or expansion name, and the tests then read back WAV bytes, CSV lines, impulse files and
 * the progress values passed to the callbacks. Byte offsets in the WAV checks are absolute file
 * positions. The first tests call the tools directly; the threaded ones go through ToolRunner, so
 * they must pump messages until the tool's end is reported. Tests that register a content pack
 * share the PresetNameCache instance and must unregister it at their end.
 */
#include "content/samples/ImpulseFile.h"
#include "engine/OS.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/Paths.h"
#include "support/TestSupport.h"
#include "tests/content/LogCapture.h"
#include "tests/content/OvsContainerTestSupport.h"
#include "tests/content/UserSampleTestSupport.h"
#include "tests/content/library/LibraryFixture.h"
#include "tools/FactoryImpulse.h"
#include "tools/SampleContainerExtraction.h"
#include "tools/SampleContainerStats.h"
#include "tools/ToolRunner.h"
#include "tools/ZoneWavWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

using namespace Tarq;

namespace
{
// Builds the value byte by byte, so neither the host's byte order nor the alignment of the offset
// matters. There is no range check: at + 4 must not exceed the block's size, which is why the
// callers assert a size or a successful load first.
u32 le32(const juce::MemoryBlock& b, std::size_t at)
{
    const auto* p = static_cast<const u8*>(b.getData()) + at;
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}

// Runs the message loop for 30 ms so that messages a tool has posted are delivered while the
// test's local variables, which the callbacks refer to, still exist.
void drainMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
}

class SampleTools : public test::LibraryFixture
{
protected:
    juce::File samples(const juce::String& folder) const { return library.getChildFile("Samples").getChildFile(folder); }

    // Every variation is a copy of the same zone list, so a count of 3 gives three identical sets.
    // The ASSERT inside ends just this helper, not the test that called it.
    void writeContainer(const juce::String& folder, const juce::String& stem, const std::vector<test::TestZone>& zones,
                        int variations = 1)
    {
        std::vector<OvsContainerWriter::Variation> all(std::size_t(variations), test::writerZones(zones));
        const auto bytes = OvsContainerWriter::writeContainer(0x050212, folder + "/" + stem, all);
        samples(folder).createDirectory();
        ASSERT_TRUE(samples(folder).getChildFile(stem + ".ovs").replaceWithData(bytes.data(), bytes.size()));
    }

    // Expansion "XP Keys", whose content pack keeps two containers in the sample folder "Pack".
    juce::File writeKeysPack()
    {
        // Both containers hold one mono zone of 100 frames. Their number matters to the threaded
        // tests: two containers give the expansion progress 0, 0.5 and 1, which is three calls.
        writeContainer("Pack", "Keys", {test::makeTestZone(100, false, 60, 0, 127)});
        writeContainer("Pack", "Pads", {test::makeTestZone(100, false, 60, 0, 127)});
        auto db = PresetNameCache::getInstance();
        const auto properties = db->getContentPropertiesFile();
        properties.getParentDirectory().createDirectory();
        properties.replaceWithText(R"([{"id": 3, "name": "Keys Pack", "sample_folder": "Pack", "preset_folders": "XP Keys"}])");
        // The cache takes in the JSON at this call, so the file must be complete before it. The
        // caller keeps the returned file to hand it to forgetPacks.
        db->parseContentProperties();
        return properties;
    }

    // Deletes the file first and parses afterwards, so that the shared cache drops the pack; in
    // the other order it would read the same entry again and carry it into later tests.
    static void forgetPacks(const juce::File& properties)
    {
        properties.deleteFile();
        PresetNameCache::getInstance()->parseContentProperties();
    }
};
} // namespace

// The octave is the key divided by 12, rounded down, minus 3. Key 60 gives 5 - 3 = 2, and key -13
// gives -2 - 3 = -5. The negative keys matter because C++ division rounds towards zero, which
// would put -1 in the same octave as 0.
TEST(ContentToolNames, EveryRootKeyNamesANoteAndLongPathsAreRefused)
{
    const std::vector<std::tuple<int, const char*, int>> cases{
        {60, "C", 2}, {61, "C#", 2}, {0, "C", -3}, {127, "G", 7}, {36, "C", 0}, {-1, "B", -4}, {-12, "C", -4},
        {-13, "B", -5}, {-128, "E", -14}};
    for (const auto& [key, note, octave] : cases)
    {
        EXPECT_STREQ(Tools::keyNoteName(key), note) << key;
        EXPECT_EQ(Tools::keyOctave(key), octave) << key;
    }
    char path[1024];
    const std::string name(1100, 'x');
    // 1100 characters cannot fit the 1024-byte buffer. The call must fail and leave an empty
    // string, not a cut-off path that could name another file.
    EXPECT_FALSE(Tools::formatPath(path, "%s/a.wav", name.c_str()));
    EXPECT_EQ(path[0], 0);
    // Backslashes in the format become forward slashes in the result.
    EXPECT_TRUE(Tools::formatPath(path, "%s\\b.wav", "dir"));
    EXPECT_STREQ(path, "dir/b.wav");
}

// Four stereo frames of 16-bit samples make 4 * 2 * 2 = 16 data bytes after a 112-byte header. The
// sampler chunk with its one loop sits between the format and the data chunk.
TEST_F(SampleTools, WavWriterWritesHeaderSamplerChunkAndLoop)
{
    const std::vector<i16> left{1, 2, 3, 4}, right{-1, -2, -3, -4};
    SampleZone zone;
    zone.sampleRate = 44100;
    zone.length = 4;
    zone.loopStart = 1;
    // A root key of -1 is kept as it is: sign-extended to 32 bits, it is the 0xFFFFFFFF expected
    // at offset 56.
    zone.rootKey = -1;
    zone.flags = SampleZone::kLoop | SampleZone::kStereo;
    zone.data[0] = left.data();
    zone.data[1] = right.data();
    const auto file = home.getChildFile("zone.wav");
    // The 3000 bytes already in the file are more than the 128 to be written, so the size check
    // below also proves that the old content was cut off and not just overwritten at its start.
    file.replaceWithText(juce::String::repeatedString("old", 1000));
    const auto folder = home.getFullPathName().replaceCharacter('/', '\\');
    ASSERT_TRUE(Tools::writeZoneWavFormatted("%s\\%s.wav", &zone, folder.toRawUTF8(), "zone"));
    juce::MemoryBlock b;
    ASSERT_TRUE(file.loadFileAsData(b));
    ASSERT_EQ(b.getSize(), 112u + 16u);
    // The RIFF size leaves out its own first 8 bytes: 128 - 8 = 120.
    EXPECT_EQ(le32(b, 4), 104u + 16u);
    EXPECT_EQ(le32(b, 24), 44100u);
    // Bytes per second: 44100 frames * 2 channels * 2 bytes.
    EXPECT_EQ(le32(b, 28), 176400u);
    // The sampler chunk's size: 36 fixed bytes and 24 for one loop.
    EXPECT_EQ(le32(b, 40), 60u);
    // The sample period in nanoseconds, rounded down: 1000000000 / 44100 = 22675.7.
    EXPECT_EQ(le32(b, 52), 22675u);
    EXPECT_EQ(le32(b, 56), 0xFFFFFFFFu);
    EXPECT_EQ(le32(b, 72), 1u);
    EXPECT_EQ(le32(b, 88), 1u);  // loop start
    // A WAV loop end is inclusive, so a loop to the end of 4 frames stops at frame 3.
    EXPECT_EQ(le32(b, 92), 3u);  // last frame
    EXPECT_EQ(le32(b, 108), 16u);
    const auto* samplesOut = reinterpret_cast<const i16*>(static_cast<const u8*>(b.getData()) + 112);
    // Channels are interleaved, so the first right sample directly follows the first left one.
    EXPECT_EQ(samplesOut[0], 1);
    EXPECT_EQ(samplesOut[1], -1);

    // Zero frames, mono, rate 0: a defined file; no samples at all: nothing written.
    SampleZone empty;
    empty.sampleRate = 0;
    empty.length = 0;
    empty.data[0] = left.data();
    ASSERT_TRUE(Tools::writeZoneWavFormatted("%s/empty.wav", &empty, home.getFullPathName().toRawUTF8()));
    b.reset();
    ASSERT_TRUE(home.getChildFile("empty.wav").loadFileAsData(b));
    // Without a loop the header is 24 bytes shorter: 112 - 24 = 88 bytes in the file, less the 8
    // not counted.
    EXPECT_EQ(le32(b, 4), 80u);
    // At rate 0 the period is written as 0, as there is nothing to divide by.
    EXPECT_EQ(le32(b, 52), 0u);
    empty.data[0] = nullptr;
    EXPECT_FALSE(Tools::writeZoneWavFormatted("%s/none.wav", &empty, home.getFullPathName().toRawUTF8()));
    EXPECT_FALSE(home.getChildFile("none.wav").exists());
    const std::string longName(1100, 'n');
    EXPECT_FALSE(Tools::writeZoneWavFormatted("%s/%s.wav", &zone, home.getFullPathName().toRawUTF8(), longName.c_str()));
}

TEST_F(SampleTools, ExtractionNamesZonesByNoteAndSkipsUpToDateContainers)
{
    // The three zones cover a mono, a stereo and a negative root key. Key -1 must appear in the
    // file name as B-4, following the same octave rule as the other keys.
    writeContainer("Pack", "Bass", {test::makeTestZone(300, false, 36, 0, 40), test::makeTestZone(300, true, 48, 41, 60),
                                    test::makeTestZone(200, false, -1, 61, 127)});
    writeContainer("Pack", "Multi", {test::makeTestZone(100, false, 60, 0, 127)}, 3);
    std::vector<float> expansion;
    const auto record = [&expansion](float v) { expansion.push_back(v); };
    std::vector<float> total;
    // Total progress is a leading 0, then i / 3 before each of the three names, then 1. The
    // refused and the missing name still take their share, so the total reaches its end evenly.
    Tools::runExtractOVS({"Pack", "../Pack", "Missing"}, [&total](float v) { total.push_back(v); }, record);
    drainMessages();
    EXPECT_EQ(total, (std::vector<float>{0.0f, 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}));
    const auto out = samples("Pack").getChildFile("wav_out");
    EXPECT_TRUE(out.getChildFile("Bass/Bass - 001 - C0.wav").existsAsFile());
    EXPECT_TRUE(out.getChildFile("Bass/Bass - 002 - C1.wav").existsAsFile());
    EXPECT_TRUE(out.getChildFile("Bass/Bass - 003 - B-4.wav").existsAsFile());
    // A container with several variations gets one numbered subfolder for each; Bass, with a
    // single variation, has its files directly in its own folder.
    for (const char* v : {"01", "02", "03"})
        EXPECT_TRUE(out.getChildFile("Multi").getChildFile(v).getChildFile("Multi - 001 - C2.wav").existsAsFile()) << v;
    EXPECT_EQ(expansion, (std::vector<float>{0.0f, 0.5f, 1.0f})); // the unsafe and the missing names get nothing

    // Output newer than the containers: nothing to do; a touched container converts again.
    expansion.clear();
    // Ten seconds ahead keeps the comparison clear of the file system's time resolution. The dates
    // are set on each container's output folder, which is what the tool compares with the
    // container.
    const auto later = juce::Time::getCurrentTime() + juce::RelativeTime::seconds(10);
    out.getChildFile("Bass").setLastModificationTime(later);
    out.getChildFile("Multi").setLastModificationTime(later);
    Tools::runExtractOVS({"Pack"}, [](float) {}, record);
    // With both containers up to date there are no steps to count, so just the final 1 is
    // reported.
    EXPECT_EQ(expansion, (std::vector<float>{1.0f}));
    samples("Pack").getChildFile("Bass.ovs").setLastModificationTime(later + juce::RelativeTime::seconds(1));
    expansion.clear();
    Tools::runExtractOVS({"Pack"}, [](float) {}, record);
    // Bass is now one second newer than its output and Multi is not. One container to convert
    // gives 0 and then 1, where two would have given 0, 0.5 and 1.
    EXPECT_EQ(expansion, (std::vector<float>{0.0f, 1.0f}));
    drainMessages();
}

TEST_F(SampleTools, OvsStatsListEveryZoneAndReportCorruptContainers)
{
    auto looped = test::makeTestZone(300, false, 60, 0, 127, 100);
    // The loop end lies before the loop start on purpose. The statistics must show the container's
    // figures as they are: 100, 50 and a loop length of 50 - 100 = -50.
    looped.record.loopEnd = 50;
    writeContainer("Pack", "Keys", {looped, test::makeTestZone(200, true, 72, 0, 127)});
    samples("Pack").getChildFile("Broken.ovs").replaceWithText(juce::String::repeatedString("x", 64));
    test::LogCapture log;
    std::vector<float> expansion;
    Tools::runGenerateOvsStats({"Pack", "../Pack"}, [](float) {}, [&expansion](float v) { expansion.push_back(v); });
    drainMessages();
    const auto lines = juce::StringArray::fromLines(Paths::desktopFolder().getChildFile("Orvel OVS Stats.csv").loadFileAsString());
    // The header and one line for each of the two zones; the corrupt container adds a log entry
    // and no line.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("xp,ovs,name,type,"));
    EXPECT_EQ(lines[1], "Pack,Keys,zone 60,sample,1,2,1,60,0,127,300,looped,100,50,-50,0,127");
    EXPECT_EQ(lines[2], "Pack,Keys,zone 72,sample,1,2,2,72,0,127,200,oneshot,0,0,0,0,127");
    EXPECT_EQ(log.count("Can't load \"Pack/Broken.ovs\""), 1);
    // The corrupt container counts as a step: two containers and the final 1. The refused folder
    // name adds nothing.
    EXPECT_EQ(expansion.size(), 3u);
}

TEST_F(SampleTools, UserImpulseBecomesFactoryImpulseOnceAndNamesStayInTheirFolders)
{
    test::UserSampleFixture fixture("#Hall", 2, 2000);
    // The zone covers frames 100 to 1100 of the 2000 recorded, so the factory impulse must hold
    // 1000 frames and not the whole recording.
    auto& zone = fixture.addZone(0, 60, 100, 1100);
    zone.normalize = 1;
    ASSERT_TRUE(fixture.engine->save());
    const auto target = library.getChildFile("Impulses/Hall.imp");
    target.getParentDirectory().createDirectory();
    // A half-written container of an earlier attempt never blocks a new one.
    target.getSiblingFile("Hall.imp.partial").replaceWithText("half");

    // Without its "#" this name would be "../Hall", which leads out of the impulse folder. The
    // next one leaves the user folder at the start of the path. Both must be refused before
    // anything is written.
    EXPECT_FALSE(Tools::userImpulseToFactory("User Samples/#../Hall"));
    EXPECT_FALSE(Tools::userImpulseToFactory("../User Samples/#Hall"));
    ASSERT_TRUE(Tools::userImpulseToFactory("User Samples/#Hall"));
    EXPECT_FALSE(target.getSiblingFile("Hall.imp.partial").exists());
    juce::MemoryBlock bytes;
    ASSERT_TRUE(target.loadFileAsData(bytes));
    ImpulseData data;
    ASSERT_EQ(ImpulseFile::read(bytes.getData(), bytes.getSize(), "Hall", data), ImpulseFile::Status::loaded);
    EXPECT_EQ(data.frames, 1000);
    EXPECT_TRUE(data.isStereo());
    int peak = 0;
    for (int i = 0; i < data.frames; ++i)
        peak = std::max({peak, std::abs(int(data.left[i])), std::abs(int(data.right[i]))});
    // Normalizing scales the loudest sample of either channel to the largest 16-bit value.
    EXPECT_EQ(peak, 32767);
    data.release();
    // The new impulse must be known to the name cache at once, without a rescan by the test.
    EXPECT_TRUE(Tools::getImpulseNameCache()->getFiles().contains(target.getFullPathName()));

    const auto written = target.getLastModificationTime();
    // The target now exists, so a second conversion is refused; the unchanged modification time
    // shows that the file was not rewritten.
    EXPECT_FALSE(Tools::userImpulseToFactory("User Samples/#Hall"));
    EXPECT_EQ(target.getLastModificationTime(), written);
}

// The tool actions' road: the runner takes the librarian's expansion names, finds their packs' sample folders
// and runs the tool on a thread of its own; a stopped run reports its end but leaves the last report alone.
// Its tests run another thread beside the engine.
class SampleToolsThreaded : public SampleTools
{
};

TEST_F(SampleToolsThreaded, RunnerStartsAToolOverTheExpansionsPackAndStopsOnRequest)
{
    const auto properties = writeKeysPack();
    // An expansion without a known pack is left out of the result and does not fail the whole
    // request.
    EXPECT_EQ(Tools::ToolRunner::sampleFoldersOf({"XP Keys", "XP Unknown"}), juce::StringArray{"Pack"});

    auto processor = std::make_unique<OrvelAudioProcessor>(true);
    Tools::ToolRunner runner(processor->getEngine());
    const auto report = Paths::desktopFolder().getChildFile("Orvel OVS Stats.csv");
    report.deleteFile();
    std::vector<float> total;
    // Atomic because expansion progress is called on the tool's own thread, while the test reads
    // the count on the message thread.
    std::atomic<int> expansionCalls{0};
    std::optional<bool> finished;
    Tools::ToolRunner::Request request;
    request.tool = Tools::ToolRunner::Tool::containerStatistics;
    request.expansions = {"XP Keys"};
    Tools::ToolRunner::Callbacks callbacks{[&total](float v) { total.push_back(v); },
                                           [&expansionCalls](float) { ++expansionCalls; },
                                           [&finished](bool completed) { finished = completed; }};
    ASSERT_TRUE(runner.start(request, callbacks));
    EXPECT_FALSE(runner.start(request, callbacks)) << "one tool at a time";
    ASSERT_TRUE(test::pumpUntil([&] { return finished.has_value(); }));
    EXPECT_TRUE(*finished);
    EXPECT_EQ(total, (std::vector<float>{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(expansionCalls.load(), 3);
    const auto written = report.loadFileAsString();
    EXPECT_TRUE(written.contains("Pack,Keys,") && written.contains("Pack,Pads,")) << written;

    // Stopped after the first container: the dialog still gets its 1.0, the report stays as it was.
    total.clear();
    finished.reset();
    // The first value is 0, before any container is done. The next is 0.5, so the cancel request
    // comes from the tool's thread after the first of the two containers.
    callbacks.onExpansionProgress = [&runner](float v) {
        if (v > 0.0f)
            runner.cancel();
    };
    // Known text in place of the report shows whether the stopped run wrote anything.
    report.replaceWithText("earlier report");
    ASSERT_TRUE(runner.start(request, callbacks));
    ASSERT_TRUE(test::pumpUntil([&] { return finished.has_value(); }));
    EXPECT_FALSE(*finished);
    ASSERT_FALSE(total.empty());
    EXPECT_EQ(total.back(), 1.0f);
    EXPECT_EQ(report.loadFileAsString(), "earlier report");
    forgetPacks(properties);
}

// Whoever started a tool may go while it runs (the editor closing): that returns at once, the tool stops at
// its next container on its own thread, the engine sees it end, and nothing it reports afterwards comes back.
TEST_F(SampleToolsThreaded, RunnerGoneWhileAToolRunsReturnsAtOnceAndHearsNothingMore)
{
    const auto properties = writeKeysPack();
    const auto report = Paths::desktopFolder().getChildFile("Orvel OVS Stats.csv");
    report.getParentDirectory().createDirectory();
    ASSERT_TRUE(report.replaceWithText("earlier report"));

    // The tool's own thread stays inside its first container until the test lets it go, or 20 s have gone: a
    // runner that waited for the tool would return only after that.
    struct Gate
    {
        std::promise<void> promise;
        // A shared future can be copied into the callback, which must itself be copyable. Once the
        // gate is open, every later wait on it returns at once.
        std::shared_future<void> opened = promise.get_future().share();
        bool open = false;
        void release()
        {
            // Setting a promise twice throws, and the destructor calls release again after the
            // test has done so; the flag makes the second call do nothing.
            if (!open) promise.set_value();
            open = true;
        }
        ~Gate() { release(); }
    } gate;
    std::atomic<bool> inTool{false}, letGoAlone{false};
    bool closed = false;
    int reportsAfterClose = 0;
    bool finishedReported = false;
    // Reports that come before the runner is gone are allowed; just those arriving after closed is
    // set are counted.
    Tools::ToolRunner::Callbacks callbacks{[&](float) { reportsAfterClose += closed ? 1 : 0; },
                                           [&inTool, &letGoAlone, opened = gate.opened](float)
                                           {
                                               // Tells the test that the tool has really reached
                                               // its container, so that the runner is destroyed
                                               // during a run and not before it.
                                               inTool = true;
                                               if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
                                                   letGoAlone = true;
                                           },
                                           [&finishedReported](bool) { finishedReported = true; }};
    Tools::ToolRunner::Request request;
    request.tool = Tools::ToolRunner::Tool::containerStatistics;
    request.expansions = {"XP Keys"};

    // Declared after what the callbacks use: the engine joins the tool before those go.
    auto processor = std::make_unique<OrvelAudioProcessor>(true);
    OS& engine = processor->getEngine();
    auto runner = std::make_unique<Tools::ToolRunner>(engine);
    ASSERT_TRUE(runner->start(request, callbacks));
    ASSERT_TRUE(test::pumpUntil([&] { return inTool.load(); }));

    // Destroys the runner while the tool is held at the gate. Were the destructor to wait for the
    // tool, the 20 s would run out and letGoAlone would be set.
    runner.reset();
    closed = true;
    EXPECT_FALSE(letGoAlone) << "the runner waited for the held tool";
    EXPECT_EQ(engine.backgroundThreads.getNumRunning(), 1) << "the tool is still on its own thread";

    gate.release();
    EXPECT_TRUE(test::pumpUntil([&] { return engine.backgroundThreads.getNumRunning() == 0; }))
        << "the tool ends on its own";
    // Gives messages the tool may still have posted a chance to arrive; without this, the zero
    // counts below could just mean that nothing was delivered yet.
    drainMessages();
    EXPECT_EQ(reportsAfterClose, 0);
    EXPECT_FALSE(finishedReported);
    EXPECT_EQ(report.loadFileAsString(), "earlier report") << "the stopped tool wrote no report";
    forgetPacks(properties);
}

TEST_F(SampleTools, WavetableContainersGiveOneLoopedMonoFileAndWavetableLines)
{
    auto zone = test::makeTestZone(2048, false, 60, 0, 127, 0);
    zone.record.flags = OvsZoneRecord::kWavetable;
    // The null right channel makes the container mono, although test zones can carry two channels.
    const auto bytes = OvsContainerWriter::writeWavetable(0x050212, "Pack/&Table", {zone.record, zone.left.data(), nullptr});
    samples("Pack").createDirectory();
    ASSERT_TRUE(samples("Pack").getChildFile("&Table.ovs").replaceWithData(bytes.data(), bytes.size()));
    Tools::runExtractOVS({"Pack"}, {}, {});
    juce::MemoryBlock wav;
    // A wavetable gives a single file directly in wav_out, with no folder of its own and no zone
    // number or note in its name.
    ASSERT_TRUE(samples("Pack").getChildFile("wav_out/&Table.wav").loadFileAsData(wav));
    // The channel count is a 16-bit field at offset 22; the mask removes the lower half of the
    // sample rate that follows it.
    EXPECT_EQ(le32(wav, 22) & 0xFFFF, 1u); // mono
    EXPECT_EQ(le32(wav, 72), 1u);          // one loop
    Tools::runGenerateOvsStats({"Pack"}, {}, {});
    drainMessages();
    const auto csv = Paths::desktopFolder().getChildFile("Orvel OVS Stats.csv").loadFileAsString();
    // The leading line break makes sure that the folder is the line's first column.
    EXPECT_TRUE(csv.contains("\nPack,&Table,")) << csv;
    EXPECT_TRUE(csv.contains(",wavetable,1,1,1,60,")) << csv;
}
