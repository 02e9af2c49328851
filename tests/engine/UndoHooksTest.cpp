// What the engine does around an undo step, and the texts it gives the preview renderer.
#include "engine/OrvelAudioProcessor.h"
#include "engine/presets/ComponentPresetLoading.h"
#include "foundation/ProcessValues.h"
#include "state/presets/ArpPresets.h"
#include "support/MainChainSounds.h"
#include "support/TestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <thread>

using namespace Tarq;

namespace
{
// Registers itself on the processor for its whole lifetime and keeps every string it receives, so
// a test that checks several steps has to clear the list between them.
struct Messages : juce::ActionListener
{
    explicit Messages(OrvelAudioProcessor& p) : processor(p) { processor.addActionListener(this); }
    ~Messages() override { processor.removeActionListener(this); }
    void actionListenerCallback(const juce::String& message) override { seen.add(message); }
    // JUCE posts action messages to the message thread, so nothing reaches the list until the
    // dispatch loop runs. A false result means that no "undo" arrived up to the end of these 30
    // ms.
    bool sawUndo()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
        return seen.contains("undo");
    }
    OrvelAudioProcessor& processor;
    juce::StringArray seen;
};

struct UndoFixture : ::testing::Test
{
    // Installs the hooks before the first snapshot is taken, so that this snapshot already goes
    // through getExtraState. The sample hook stands in for disk access: it notes the name and
    // reports success.
    UndoFixture()
    {
        engine.fieldChanged = [this](const void* field) { reported.insert(field); };
        engine.readSampleFile = [this](ORVEL_OSCILLATOR&, const char* name) {
            samplesRead.add(name);
            return true;
        };
        // The editor's extra state: the change counters first.
        engine.undoManager.getExtraState = [this] {
            // MemoryBlock copies the bytes, so counters bumped later leave a snapshot already
            // taken unchanged.
            return juce::MemoryBlock(engine.changeCounters, sizeof(engine.changeCounters));
        };
        // A first step, so that both sides of every later step carry the editor's extra state.
        engine.preset.properties.velocityVolume = i8(engine.preset.properties.velocityVolume + 1);
        engine.undoManager.addSnapshot(false);
    }
    // Changes the edit buffer, records it, and steps back.
    void editAndUndo(const std::function<void()>& edit, bool presetLoad = false)
    {
        edit();
        engine.undoManager.addSnapshot(presetLoad);
        // A failed ASSERT returns from this helper only. The calling test runs on and fails at its
        // own expectations.
        ASSERT_TRUE(engine.undoManager.canUndo());
        engine.undoManager.undo();
    }

    // The order of the members matters: engine binds to processor, and messages registers with it.
    // Destruction runs backwards, so the listener is removed while the processor still exists.
    OrvelAudioProcessor processor;
    OS& engine = processor.getEngine();
    Messages messages{processor};
    // Holds the addresses of reported fields. As a set it counts a field once however often it was
    // reported, so count() tells whether, not how many times.
    std::set<const void*> reported;
    juce::StringArray samplesRead;
};
} // namespace

// An edit of one plain value, with equal change counters on both sides, is undone in place: the
// hook gets the field's address, no "undo" message goes out and no sample is read.
TEST_F(UndoFixture, KnobChangeOnlyTellsTheBindings)
{
    const auto before = engine.preset.properties.output;
    editAndUndo([&] { engine.preset.properties.output = 10; });
    EXPECT_EQ(engine.preset.properties.output, before);
    EXPECT_EQ(reported.count(&engine.preset.properties.output), 1u);
    EXPECT_FALSE(messages.sawUndo());
    EXPECT_EQ(engine.getEngineLock().tryEnter(), true) << "no lock is left held";
    // Gives back the lock that the successful tryEnter above has just taken.
    engine.getEngineLock().exit();
    EXPECT_TRUE(samplesRead.isEmpty());

    // The undo already put this same address in the set, so without the clear the check after the
    // redo would pass on the old entry.
    reported.clear();
    ASSERT_TRUE(engine.undoManager.redo());
    EXPECT_EQ(engine.preset.properties.output, 10);
    EXPECT_EQ(reported.count(&engine.preset.properties.output), 1u);
    EXPECT_FALSE(messages.sawUndo()) << "nor does its redo rebuild anything";
}

// A changed oscillator type takes the heavier path: the sample is read again, the editor gets
// "undo" instead of single field reports, and the note tracker is asked to resend.
TEST_F(UndoFixture, OscillatorTypeChangeReloadsItsSample)
{
    // The name gets a snapshot of its own, so both sides of the undone step carry "Pad" and only
    // the type differs.
    std::strcpy(engine.preset.oscNames[5].name, "Pad");
    engine.undoManager.addSnapshot(false);
    // Read before the edit and checked to be 0 below, so the 1 found afterwards must come from
    // this step.
    const auto resend = processor.getNoteTracker().resendRequested.load();
    editAndUndo([&] { engine.preset.osc[5].type = u8(engine.preset.osc[5].type + 1); });
    EXPECT_EQ(samplesRead, juce::StringArray("Pad"));
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(messages.sawUndo());
    EXPECT_EQ(resend, 0);
    EXPECT_EQ(processor.getNoteTracker().resendRequested.load(), 1) << "held notes replay with the sound";
}

TEST_F(UndoFixture, ImpulseNameReloadsOtherImpulseBytesOnlyRebuild)
{
    // chain is the running effect chain and impulse the preset record of the same group, 3. The
    // edits touch only the record, and the undo has to carry the result over to the chain.
    auto& chain = engine.fxChains[3];
    auto& impulse = engine.preset.fxGroups[3].chain.impulse;
    std::strcpy(impulse.name, "Hall A");
    engine.undoManager.addSnapshot(false);
    editAndUndo([&] { std::strcpy(impulse.name, "Hall B"); });
    EXPECT_EQ(chain.impulseName, "Hall A") << "the name lies past byte 128 of the record and is read again";
    // Taken after the first undo, which may have raised it too. The second step changes only
    // preDelay and has to add exactly one.
    const int revision = chain.impulseResponseRevision;
    editAndUndo([&] { impulse.preDelay = 100; });
    EXPECT_EQ(chain.impulseResponseRevision, revision + 1);
    EXPECT_EQ(chain.impulseName, "Hall A");
    // The message loop has not been run by this test before, so this one check covers both undo
    // steps together.
    EXPECT_TRUE(messages.sawUndo());
}

// With the host at 48 kHz the engine still renders at its own rate: a reloaded user impulse is converted to that.
TEST_F(UndoFixture, ImpulseReloadsAtTheEnginesRate)
{
    const auto library = test::scratchFolder("undo-impulse-library");
    const auto previous = getLibraryFolder();
    setLibraryFolder(library);
    const auto sampleFolder = library.getChildFile("Samples/Mine/Room");
    sampleFolder.createDirectory();
    sampleFolder.getChildFile("Room.sample").replaceWithText("");
    {
        // 4410 frames at 44.1 kHz are a tenth of a second of decaying sound, which makes the
        // converted length easy to predict.
        juce::AudioBuffer<float> audio(1, 4410);
        for (int i = 0; i < 4410; ++i)
            audio.setSample(0, i, 0.5f * std::exp(-float(i) / 500.0f));
        juce::WavAudioFormat wav;
        // The writer owns the stream and completes the WAV file when it is destroyed, so the
        // enclosing block has to end before anything loads the impulse.
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(sampleFolder.getChildFile("a.wav")), 44100.0, 1, 16, {}, 0));
        ASSERT_NE(writer, nullptr);
        writer->writeFromAudioSampleBuffer(audio, 0, 4410);
    }
    // This call stores the rate and block size that the JUCE base class reports; prepareToPlay
    // does not store them by itself, so both are needed, as a host does it.
    processor.setRateAndBufferSizeDetails(48000.0, 512);
    processor.prepareToPlay(48000.0, 512);

    auto& impulse = engine.preset.fxGroups[3].chain.impulse;
    // Recorded as a step first, so that the undo returns from "Mine/Other" to a name whose audio
    // exists in the scratch library.
    std::strcpy(impulse.name, "Mine/Room");
    engine.undoManager.addSnapshot(false);
    editAndUndo([&] { std::strcpy(impulse.name, "Mine/Other"); });
    const auto& data = engine.fxChains[3].impulseData;
    ASSERT_TRUE(data.isLoaded());
    EXPECT_EQ(data.rate, i32(engine.getInternalRate()));
    // The length scales with the rate: an internal rate of 88200 would turn 4410 frames into 8820.
    // Two frames of tolerance allow for rounding in the conversion.
    EXPECT_NEAR(double(data.frames), 4410.0 * double(engine.getInternalRate()) / 44100.0, 2.0);
    processor.releaseResources();
    // The library folder outlives this test, so the previous one is put back for those that
    // follow.
    setLibraryFolder(previous);
}

TEST_F(UndoFixture, DifferentCountersRestoreTheTargetsCounters)
{
    engine.undoManager.addSnapshot(false);
    const auto target = engine.getChangeCounter(40);
    // The output edit alone would only report a field. The bumped counter makes the two sides
    // differ, and that turns the same undo into a rebuild with a message.
    editAndUndo([&] {
        engine.bumpChangeCounter(40);
        engine.preset.properties.output = 3;
    });
    EXPECT_EQ(engine.getChangeCounter(40), target);
    EXPECT_TRUE(messages.sawUndo());
    ASSERT_TRUE(engine.getEngineLock().tryEnter()) << "the lock taken before the restore is released";
    engine.getEngineLock().exit();

    // Redo and undo again compare the counters taken with each sound: each step rebuilds and tells the editor.
    for (const bool redo : {true, false})
    {
        // An "undo" left from the step before would satisfy the check below.
        messages.seen.clear();
        ASSERT_TRUE(redo ? engine.undoManager.redo() : engine.undoManager.undo());
        // With a target of 7 the redo gives 8 and the undo 7 again. The cast makes the expected
        // value wrap as the 16-bit counter does, from 65535 to 0.
        EXPECT_EQ(engine.getChangeCounter(40), redo ? u16(target + 1) : target) << (redo ? "redo" : "undo");
        EXPECT_TRUE(messages.sawUndo()) << (redo ? "redo" : "undo");
    }
}

// The preset thread applies an undone load; the editor refreshes on what the job says when it has ended.
class UndoThreaded : public UndoFixture
{
};

// Passing true to addSnapshot marks the step as a preset load, which moves its undo to the preset
// thread. The messages then come from the preset IO's own broadcaster, not from the processor.
TEST_F(UndoThreaded, AnUndoneLoadIsAppliedByThePresetThreadWhichTellsTheEditorAtItsEnd)
{
    test::ActionMessages job;
    processor.getPresetIO().addActionListener(&job);
    const auto before = engine.preset.properties.output;
    editAndUndo([&] { engine.preset.properties.output = i8(before + 3); }, true);
    // "hideProgress" is the job's last message, so once it has arrived the whole sequence can be
    // compared and the records can be read.
    EXPECT_TRUE(test::pumpUntil([&] { return job.count("hideProgress") == 1; }));
    processor.getPresetIO().removeActionListener(&job);
    EXPECT_EQ(job.list, juce::StringArray({"showProgress", "presetLoaded", "undoFinished", "hideProgress"}));
    EXPECT_FALSE(messages.sawUndo()) << "no refresh while the job rewrites the records";
    EXPECT_EQ(engine.preset.properties.output, before);
    EXPECT_TRUE(reported.empty());
}

namespace
{
// A processor whose preset thread, while the gate is closed, waits at the start of its next job.
class GatedJobs final : public OrvelAudioProcessor
{
  public:
    // Atomic because two threads use them: the test opens and closes the gate, while the preset
    // thread reports that it stands there.
    std::atomic<bool> closed{false}, waiting{false};

  private:
    // Spins until the gate opens, so a test that closes it must open it again before the processor
    // is destroyed, or the preset thread never gets on.
    void clearLoadProgress() override
    {
        getEngine().sampleLoadProgress.store(0, std::memory_order_relaxed);
        while (closed)
        {
            waiting = true;
            std::this_thread::yield();
        }
        waiting = false;
    }
};

// A processor whose preset thread takes its time to open the history again after an undone load.
class SlowToReopen final : public OrvelAudioProcessor
{
    // The delay widens the gap before the history opens. If "undoFinished" were sent ahead of this
    // call, the listener would find the history still blocked.
    void finishUndo() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        getEngine().undoManager.setBlocked(false);
    }
};
} // namespace

// The editor hears that an undone load is applied ("undoFinished") with the history open again, however long the
// preset thread takes to open it.
TEST(UndoJobThreaded, TheEditorHearsOfTheUndoneLoadWithTheHistoryOpen)
{
    test::ScopedHome home("undo-job-reopen");
    SlowToReopen processor;
    auto& history = processor.getEngine().undoManager;
    struct Listener final : juce::ActionListener
    {
        explicit Listener(UndoManager& h) : history(h) {}
        void actionListenerCallback(const juce::String& message) override
        {
            if (message != "undoFinished") return;
            heard = true;
            // Sampled inside the callback, because by the time the test looks the history could
            // have opened anyway.
            blocked = history.isBlocked();
        }
        UndoManager& history;
        // blocked starts as false, so it proves something only together with heard.
        bool heard = false, blocked = false;
    } listener(history);
    processor.getPresetIO().addActionListener(&listener);
    auto& output = processor.getEngine().preset.properties.output;
    output = i8(output + 3);
    history.addSnapshot(true);
    ASSERT_TRUE(history.undo());
    EXPECT_TRUE(test::pumpUntil([&] { return listener.heard; }));
    processor.getPresetIO().removeActionListener(&listener);
    EXPECT_FALSE(listener.blocked);
}

// Load A, load B, undo: a component preset that meets the preset thread reloading A, left to the job or gone in
// before the job holds the records, is a step of its own, never part of the restored one: the next undo takes it
// back alone, redo brings it again.
TEST(UndoJobThreaded, AComponentPresetMeetingTheUndoJobIsAStepOfItsOwn)
{
    test::ScopedHome home("undo-job-component");
    GatedJobs processor;
    auto& engine = processor.getEngine();
    const test::MainChainSound a{90, "hall", 5, true}, b{30, "singularity", 12, false};
    const auto folder = test::scratchFolder("undo-job-component-files");
    const auto fileA = folder.getChildFile("LD A.fxp"), fileB = folder.getChildFile("LD B.fxp"),
               arpFile = folder.getChildFile("Climb.ova");
    {
        // A separate processor writes the files, so the history of the one under test sees none of
        // these edits.
        OrvelAudioProcessor writer(true);
        auto& e = writer.getEngine();
        for (const auto& [file, sound] : {std::pair{fileA, a}, std::pair{fileB, b}})
        {
            test::writeMainChain(e.preset, sound);
            e.updateFromPreset();
            ASSERT_TRUE(e.saveFXP(file));
        }
        // Set only after both sounds are saved, so neither LD file holds this arpeggio and it can
        // be told apart from what A brings.
        e.preset.layers[0].arp.mode = 2;
        e.preset.layers[0].arp.length = 12;
        ASSERT_TRUE(ArpPresets::write(e.preset, 0, arpFile));
    }
    auto& io = processor.getPresetIO();
    auto& history = engine.undoManager;
    const auto settled = [&] { return test::pumpUntil([&] { return !io.isBusy() && !history.isBlocked(); }, 20000); };
    const auto arp = [&] { return std::pair{int(engine.preset.layers[0].arp.mode), int(engine.preset.layers[0].arp.length)}; };
    const std::pair withArp{2, 12};
    // Polls without running the message loop and gives up after ten seconds, so a job that never
    // comes fails the test instead of hanging it.
    const auto until = [](const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition())
            if (std::chrono::steady_clock::now() > end)
                return false;
        return true;
    };

    // Left to the job: another thread holds the engine lock, which the job's load waits for holding the records.
    // Before the job holds them: the job waits at its start, and the preset goes in at once.
    for (const bool left : {true, false})
    {
        SCOPED_TRACE(left ? "left to the job" : "in before the job holds the records");
        io.loadPresetNow(fileA.getFullPathName());
        const auto arpOfA = arp();
        ASSERT_NE(arpOfA, withArp);
        io.loadPresetNow(fileB.getFullPathName());
        ASSERT_EQ(test::recordedMainChain(engine.preset), b);

        // Without the helper thread holding starts as true, and the wait below falls straight
        // through.
        std::atomic<bool> holding{!left}, release{false};
        std::thread audio;
        if (left)
            audio = std::thread(
                [&]
                {
                    // The same thread has to enter and leave the lock, which is why it waits here
                    // for release instead of letting the test unlock it.
                    engine.getEngineLock().enter();
                    holding = true;
                    while (!release)
                        std::this_thread::yield();
                    engine.getEngineLock().exit();
                });
        while (!holding)
            std::this_thread::yield();
        // Closed before the undo that starts the job; later, the job could already have passed the
        // gate.
        processor.closed = !left;
        ASSERT_TRUE(history.undo());
        // Failing to get the state lock shows that the job holds the records. If the try succeeds,
        // the temporary gives the lock back at once, so polling does not keep the job out.
        const bool met = left ? until([&] { return !engine.tryLockStateLoads().ownsLock(); })
                              : until([&] { return processor.waiting.load(); });
        EXPECT_TRUE(ArpPresets::load(engine, 0, arpFile).ok);
        EXPECT_EQ(arp() == withArp, !left) << "in at once";
        // Gate and lock are released and the thread joined before the next ASSERT. Returning early
        // with the thread still joinable would end the process, so met is only checked afterwards.
        processor.closed = false;
        release = true;
        if (audio.joinable())
            audio.join();
        ASSERT_TRUE(met) << "the job never came";
        ASSERT_TRUE(settled());
        history.addSnapshot(false); // as the editor does after a component preset
        EXPECT_EQ(test::recordedMainChain(engine.preset), a);
        EXPECT_EQ(arp(), withArp);

        // The history now runs A, B, then A with the arpeggio on top of the undone load. This undo
        // must change the arpeggio from {2, 12} back to A's own and leave the main chain alone.
        ASSERT_TRUE(history.undo());
        ASSERT_TRUE(settled());
        EXPECT_EQ(test::recordedMainChain(engine.preset), a) << "the undo takes back the preset alone";
        EXPECT_EQ(arp(), arpOfA);
        ASSERT_TRUE(history.redo());
        ASSERT_TRUE(settled());
        EXPECT_EQ(test::recordedMainChain(engine.preset), a);
        EXPECT_EQ(arp(), withArp) << "redo brings it again";
    }
}

TEST(PresetTexts, VersionTextAndPresetInfo)
{
    struct Case
    {
        Tarq::i32 version;
        const char* text;
    };
    // Small numbers are read by decimal digits without the last one: 1410 gives 1, 4, 1. Large
    // ones are read by bytes: 0x050212 gives 5, 2 and 0x12, which is 18. Zero has only its first
    // part, hence the two bare dots.
    for (const auto& c : {Case{0, "0.."}, Case{1410, "1.4.1"}, Case{4080, "4.0.8"}, Case{0x050212, "5.2.18"},
                          Case{0x040500, "4.5.0"}})
        EXPECT_EQ(OS::formatPresetVersion(c.version), c.text) << c.version;

    OrvelAudioProcessor p;
    p.getEngine().loadedPresetVersion = 0x050208;
    EXPECT_EQ(OS::describeVersion(p), "5.2.8,5.2.18");
    auto& props = p.getEngine().preset.properties;
    std::strcpy(props.collection, "User Preset");
    std::strcpy(props.name, "PD Warm");
    // With an empty display name the preset's plain name is used; once the display name is set, it
    // wins.
    props.displayName[0] = 0;
    EXPECT_EQ(OS::describePreset(p), std::make_pair(juce::String("User Preset"), juce::String("PD Warm")));
    std::strcpy(props.displayName, "Warm");
    EXPECT_EQ(OS::describePreset(p).second, "Warm");

    // An AudioProcessor of another class has no engine to ask, so both texts come back empty
    // instead of failing.
    juce::AudioProcessorGraph other;
    EXPECT_TRUE(OS::describeVersion(other).isEmpty());
    EXPECT_EQ(OS::describePreset(other), std::make_pair(juce::String(), juce::String()));
}

TEST(PresetTexts, ProgramNameIsTheBoundedPresetName)
{
    OrvelAudioProcessor p;
    auto& name = p.getEngine().preset.properties.name;
    // Leaves no terminator anywhere in the field, so the read has to stop at its 64 bytes.
    std::memset(name, 'x', sizeof(name));
    EXPECT_EQ(p.getProgramName(0).length(), 64) << "a name without a zero byte ends at the field";
    // Of the 80 characters 63 fit. Byte 64 keeps the "x" from the fill, which shows where the
    // write stopped.
    p.changeProgramName(0, juce::String::repeatedString("y", 80));
    EXPECT_EQ(p.getProgramName(0), juce::String::repeatedString("y", 63) + "x") << "the last byte is not written";
    p.changeProgramName(0, "BA Deep");
    // The short name brings its own terminator, so the rest of the longer name behind it does not
    // show.
    EXPECT_EQ(p.getProgramName(0), "BA Deep");
}
