/*
 * Runs whole imports into a scratch home, for user samples and for impulses. The direct calls
 * finish on the test's own thread and are checked at once. The hosted calls return early and go on
 * through the message loop, so the tests pump messages until a callback or a fake host shows the
 * expected state. Most checks look at what is left afterwards: the sample's name, its folder and
 * copies, the options, and nothing at all when an import fails or is turned down.
 */
#include "UserSampleTestSupport.h"
#include "content/samples/ImpulseLoader.h"
#include "content/samples/UserSampleImport.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Tarq;
using namespace Tarq::test;
namespace Samples = Tarq::OSHelpers::Samples;

namespace
{
// The name may contain a subfolder, as in Piano/a, so the file's own parent is created and not
// just the folder passed in.
juce::File writeWav(const juce::File& folder, const juce::String& name)
{
    juce::WavAudioFormat format;
    const auto file = folder.getChildFile(name + ".wav");
    file.getParentDirectory().createDirectory();
    writeAudioFile(file, format, 1, 4000, 44100, {});
    return file;
}

// Stands in for the user: it changes one option as if in the dialog, then gives the prepared
// answer from the message loop. The answer never arrives inside showImportDialog itself, so the
// caller must cope with a later choice.
struct FakeHost : UserSampleImportHost
{
    FakeHost() { UserSampleRecords::setDefaults(remembered); }
    void showImportDialog(SampleEditorEngine& engine, const juce::Array<juce::File>&, bool simple,
                          std::function<void(bool)> choice) override
    {
        simpleShown = simple;
        engine.getImport().normalize = 1;
        juce::MessageManager::callAsync([choice, this] { choice(answer); });
    }
    void showProgress(double value) override { lastProgress = value; }
    void showNotices(const juce::StringArray& shown) override { notices.addArray(shown); }
    IMPORT_PRESET& getRememberedOptions() override { return remembered; }

    juce::StringArray notices;
    bool answer = true;
    bool simpleShown = false;
    double lastProgress = 0;
    IMPORT_PRESET remembered{};
};

// Models one impulse slot and remembers the name that the import displaced. Renaming and taking
// back act only while the slot still holds the imported name, so a choice made in the meantime is
// not overwritten.
struct FakeImpulseHost : ImpulseImportHost
{
    void putImportedImpulse(int, const juce::String& n) override { replaced = std::exchange(name, n); }
    void moveImportedImpulse(int, const juce::String& from, const juce::String& to) override
    {
        if (name == from) name = to;
    }
    void takeBackImportedImpulse(int, const juce::String& n) override
    {
        if (name == n) name = replaced;
    }
    void showImpulseDialog(SampleEditorEngine&, const juce::File&, int, std::function<void(bool)> choice) override
    {
        // The choice is kept instead of answered, so the test can look at the slot while the
        // dialog is still open.
        pending = std::move(choice);
    }
    void showProgress(double) override {}
    juce::String name = "Factory/Room", replaced;
    std::function<void(bool)> pending;
};
} // namespace

TEST(UserSampleImportFlow, NewSampleGetsItsFolderAndCopiesAndFolderChangesOpenVariations)
{
    UserSampleHome home("flow-new");
    const auto src = scratchFolder("flow-src");
    auto engine = makeEngine();
    const auto outcome =
        UserSampleImport::importOnThisThread(*engine, {writeWav(src, "Kick 01")}, -1, false, {});
    ASSERT_TRUE(outcome.result.wasOk()) << outcome.result.getErrorMessage();
    EXPECT_EQ("User Samples/Kick 01", outcome.name);
    const auto folder = Samples::getSampleFolder("User Samples").getChildFile("Kick 01");
    EXPECT_TRUE(folder.getChildFile("Kick 01.sample").existsAsFile());
    EXPECT_TRUE(folder.getChildFile("Kick 01.wav").existsAsFile());

    // Again into the same engine: same document, and files of a second folder start a variation.
    engine->getImport().variations = 1;
    const auto again = UserSampleImport::importOnThisThread(
        *engine, {writeWav(src, "Piano/a"), writeWav(src, "Piano/b"), writeWav(src, "Strings/c")}, -1, false, {});
    ASSERT_TRUE(again.result.wasOk());
    EXPECT_EQ("User Samples/Kick 01", again.name);
    // Kick 01 and the two Piano files share the first variation, which makes three zones, and
    // Strings/c opens the second. Only a folder change within one call counts: going from Kick
    // 01's folder to Piano in the next call opens nothing.
    EXPECT_EQ(2, engine->getProps().variationCount);
    EXPECT_EQ(3, engine->getVariation(0).prop.zoneCount);
    EXPECT_EQ(1, engine->getVariation(1).prop.zoneCount);
}

TEST(UserSampleImportFlow, FailedImportsOfANewSampleLeaveNothing)
{
    UserSampleHome home("flow-fail");
    auto engine = makeEngine();
    const auto empty = UserSampleImport::importOnThisThread(*engine, {}, -1, false, {});
    EXPECT_EQ("Unknown Error", empty.result.getErrorMessage());
    EXPECT_FALSE(engine->hasFile());
    // Sample would be the folder of a new sample with no file to take a name from; it must not be
    // left behind.
    EXPECT_FALSE(Samples::getSampleFolder("User Samples").getChildFile("Sample").exists());

    const auto src = scratchFolder("flow-fail-src");
    // The extension promises audio but the content is text, so the import fails only once the file
    // is opened.
    src.getChildFile("Noise.wav").replaceWithText("not really audio");
    const auto bad = UserSampleImport::importOnThisThread(*engine, {src.getChildFile("Noise.wav")}, -1, false, {});
    EXPECT_EQ("Unable to import file. Noise.wav holds no audio this program reads.", bad.result.getErrorMessage());
    EXPECT_FALSE(Samples::getSampleFolder("User Samples").getChildFile("Noise").exists());
}

TEST(UserSampleImportFlow, SilentImportKeepsTheUsersOptions)
{
    UserSampleHome home("flow-silent");
    const auto src = scratchFolder("flow-silent-src");
    auto engine = makeEngine();
    engine->getImport().loopMode = 2;
    engine->getImport().sliceMode = 1;
    const auto outcome = UserSampleImport::importOnThisThread(*engine, {writeWav(src, "Tone")}, 60, true, {});
    ASSERT_TRUE(outcome.result.wasOk());
    EXPECT_EQ(60, engine->getZone(0, 0).rootKey);
    // A second engine loads the saved file, so the options are checked as stored on disk and not
    // as they stand in the first engine's memory.
    auto reloaded = makeEngine();
    reloaded->setFile(engine->getFile());
    reloaded->load(false);
    EXPECT_EQ(2, reloaded->getImport().loopMode);
    EXPECT_EQ(1, reloaded->getImport().sliceMode);
}

TEST(UserSampleImportFlow, DialogConfirmsRemembersAndCancelReportsCancelled)
{
    UserSampleHome home("flow-async");
    const auto src = scratchFolder("flow-async-src");
    auto host = std::make_shared<FakeHost>();
    // The engine and the host are shared because the import keeps working with them after
    // importFiles has returned.
    auto engine = std::shared_ptr<SampleEditorEngine>(makeEngine());
    bool done = false;
    juce::Result result = juce::Result::ok();
    juce::String name;
    // The callback writes to locals of this test, so the test has to wait for it before it may
    // end.
    UserSampleImport::importFiles(host, engine, {writeWav(src, "Lead")}, -1, [&](auto& r, auto& n) {
        result = r;
        name = n;
        done = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_TRUE(result.wasOk());
    EXPECT_EQ("User Samples/Lead", name);
    // Accepting the dialog stores the options for next time, including the normalize setting that
    // the fake host switched on.
    EXPECT_EQ(1, host->remembered.confirmed);
    EXPECT_EQ(1, host->remembered.normalize);
    // The final -1 may arrive after the completion callback, so it is waited for and not checked
    // straight away.
    EXPECT_TRUE(pumpUntil([&] { return host->lastProgress == -1.0; }));

    host->answer = false;
    // Reset so that a cancelled import that still marked the options as confirmed would be
    // noticed. With confirmed at 0, even the silent call asks, using the simple dialog.
    host->remembered.confirmed = 0;
    done = false;
    UserSampleImport::importFilesSilent(host, engine, {writeWav(src, "Lead2")}, -1, [&](auto& r, auto&) {
        result = r;
        done = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ("Cancelled", result.getErrorMessage());
    EXPECT_TRUE(host->simpleShown);
    EXPECT_EQ(0, host->remembered.confirmed);
}

TEST(UserSampleImportFlow, ImpulsesAreMadeKeptOrDropped)
{
    UserSampleHome home("flow-impulse");
    const auto src = scratchFolder("flow-impulse-src");
    const auto hall = writeWav(src, "Hall");
    auto engine = makeEngine();
    EXPECT_EQ("User Samples/#Hall", ImpulseImport::importOnThisThread(*engine, hall, {}));
    // Without a key in the name, an impulse gets root 48, and it does not loop.
    EXPECT_EQ(48, engine->getZone(0, 0).rootKey);
    EXPECT_EQ(0, engine->getZone(0, 0).loopOn);
    auto second = makeEngine();
    // The name is taken by the first import, so a number is added and the earlier impulse stays
    // untouched.
    EXPECT_EQ("User Samples/#Hall 1", ImpulseImport::importOnThisThread(*second, hall, {}));

    src.getChildFile("Broken.wav").replaceWithText("x");
    auto broken = makeEngine();
    EXPECT_EQ("", ImpulseImport::importOnThisThread(*broken, src.getChildFile("Broken.wav"), {}));
    EXPECT_FALSE(Samples::getSampleFolder("User Samples").getChildFile("#Broken").exists());

    auto host = std::make_shared<FakeImpulseHost>();
    ImpulseImport::importImpulse(host, hall, 3, [](int k) { return juce::String(k); });
    ASSERT_TRUE(pumpUntil([&] { return host->pending != nullptr; }));
    // The new impulse is already in the slot while the dialog is open. Declining must therefore
    // undo two things: the slot goes back to the displaced name, and the folder just made is
    // removed.
    EXPECT_EQ("User Samples/#Hall 2", host->name);
    std::exchange(host->pending, nullptr)(false); // the choice holds the host: not kept after its call
    EXPECT_EQ("Factory/Room", host->name);
    EXPECT_FALSE(Samples::getSampleFolder("User Samples").getChildFile("#Hall 2").exists());
}

// An impulse made from a source at a rate no sample container holds is read at the chain's rate, at its pitch.
TEST(UserSampleImportFlow, ImpulsesFromSourcesAtAnyRateLoadAtTheChainsRate)
{
    UserSampleHome home("flow-impulse-rates");
    const auto src = scratchFolder("flow-impulse-rates-src");
    constexpr double kHz = 500.0, kChainRate = 48000.0;
    for (const double rate : {44100.0, 5512.0, 6000.0, 352800.0, 384000.0})
    {
        SCOPED_TRACE(rate);
        const auto name = "Space" + juce::String(int(rate));
        const auto file = src.getChildFile(name + ".wav");
        juce::WavAudioFormat format;
        // Each source lasts half a second whatever its rate, so the same length is expected of all
        // of them: 24000 frames at 48 kHz, give or take 480.
        ASSERT_TRUE(writeAudioFile(file, format, 1, int(rate / 2), rate, {}, [rate](int, int i) {
            return float(0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * kHz * double(i) / rate));
        }));
        auto engine = makeEngine();
        const auto impulse = ImpulseImport::importOnThisThread(*engine, file, {});
        ASSERT_EQ("User Samples/#" + name, impulse);
        ImpulseData loaded;
        ASSERT_TRUE(ImpulseLoader::load(impulse, src, float(kChainRate), loaded));
        ASSERT_TRUE(loaded.isLoaded());
        EXPECT_EQ(i32(kChainRate), loaded.rate);
        EXPECT_NEAR(kChainRate / 2, loaded.frames, kChainRate / 100);
        // Rising zero crossings over the middle of the impulse give its pitch at the chain's rate.
        int crossings = 0;
        // The middle half leaves out the ends, where rate conversion may disturb the wave. For
        // 24000 frames it runs from 6000 to 18000, a quarter of a second, which holds about 125
        // cycles of 500 Hz.
        const int from = loaded.frames / 4, to = 3 * loaded.frames / 4;
        for (int i = from + 1; i < to; ++i)
            crossings += loaded.left[i - 1] < 0 && loaded.left[i] >= 0 ? 1 : 0;
        // One crossing more or less shifts the result by 48000 / 12000 = 4 Hz, so a tolerance of 5
        // allows for a single crossing at the edges.
        EXPECT_NEAR(kHz, crossings * kChainRate / double(to - from), 5.0);
        loaded.release();
    }
}
