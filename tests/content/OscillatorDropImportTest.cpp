/*
 * Tests the completions that OscillatorDropImport builds for dropped files, using a fake host that
 * stores each call in plain fields. The sample completion is called directly with made-up results.
 * The wavetable one runs through a real import of a scratch file: it puts the sample into the host
 * and hands over a callback, which the test then calls with false or true to see the import undone
 * or kept.
 */
#include "UserSampleTestSupport.h"
#include "content/samples/OscillatorDropImport.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Tarq;
using namespace Tarq::test;
namespace Samples = Tarq::OSHelpers::Samples;

namespace
{
struct FakeOscillator : OscillatorDropHost
{
    FakeOscillator() { UserSampleRecords::setDefaults(remembered); }
    void putImportedSample(const juce::String& name, int mode, bool asWavetable) override
    {
        // std::exchange stores the new name and returns the old one, so "Factory/Old" lands in
        // replaced, where takeBackImportedSample finds it.
        replaced = std::exchange(sample, name);
        variationMode = mode;
        wavetable = asWavetable;
        ++imports;
    }
    void showImportFailed(const juce::String& text) override { failures.add(text); }
    void showWavetableDialog(SampleEditorEngine&, const juce::File&, std::function<void(bool)> a) override
    {
        // Stored rather than called, so the test can look at the state while the dialog is still
        // open and then pick the answer.
        answer = std::move(a);
    }
    void takeBackImportedSample(const juce::String& imported) override
    {
        // Restores the previous sample only while the imported one is still in place; a sample
        // chosen since then stays.
        if (sample == imported) sample = replaced;
    }
    IMPORT_PRESET& getRememberedOptions() override { return remembered; }
    void samplesMoved(const juce::String& from, const juce::String& to) override { moved = from + ">" + to; }

    int variationMode = 0, imports = 0;
    bool wavetable = false;
    juce::String sample = "Factory/Old", replaced, moved;
    juce::StringArray failures;
    std::function<void(bool)> answer;
    IMPORT_PRESET remembered;
};
} // namespace

// A finished sample import puts the sample into the oscillator with the variation mode its variations ask for
// (the kind that plays it is the engine's choice as the edit runs); a failed one says why, a stopped one nothing.
TEST(OscillatorDropImport, SampleImportsPutTheSampleWithItsVariationMode)
{
    struct Case
    {
        u8 variations;
        int expectedMode;
    };
    // The mode is not simply the variation count: 0 variations expect -1, 1 expects 1 and 2 expect
    // 4. Each case gets a new host, so a value left by the case before cannot satisfy the checks.
    for (const auto& c : {Case{0, -1}, Case{1, 1}, Case{2, 4}})
    {
        auto host = std::make_shared<FakeOscillator>();
        auto engine = std::shared_ptr<SampleEditorEngine>(makeEngine());
        engine->getImport().variations = c.variations;
        OscillatorDropImport::makeSampleCompletion(host, engine)(juce::Result::ok(), "User Samples/Kick");
        EXPECT_EQ(c.expectedMode, host->variationMode) << int(c.variations);
        EXPECT_FALSE(host->wavetable);
        EXPECT_EQ("User Samples/Kick", host->sample);
    }
    auto host = std::make_shared<FakeOscillator>();
    auto engine = std::shared_ptr<SampleEditorEngine>(makeEngine());
    const auto completion = OscillatorDropImport::makeSampleCompletion(host, engine);
    // Both calls fail, but only the second text may reach failures: "Cancelled" marks a stopped
    // import, which is not reported.
    completion(juce::Result::fail("Cancelled"), {});
    completion(juce::Result::fail("Unable to import file. File format not supported."), {});
    EXPECT_EQ(juce::StringArray{"Unable to import file. File format not supported."}, host->failures);
    EXPECT_EQ(0, host->imports);
}

TEST(OscillatorDropImport, WavetableDialogKeepsMovesOrUndoes)
{
    UserSampleHome home("drop-wavetable");
    const auto src = scratchFolder("drop-src");
    juce::WavAudioFormat format;
    writeAudioFile(src.getChildFile("Saw.wav"), format, 1, 4096, 44100, {});

    // The refusal runs first and must delete its folder, so the accepted import of the same file
    // starts without it and gets the same name.
    for (bool accept : {false, true})
    {
        auto host = std::make_shared<FakeOscillator>();
        auto engine = std::shared_ptr<SampleEditorEngine>(makeEngine());
        Samples::importWavetable(*engine, &host->remembered, src.getChildFile("Saw.wav"),
                                 OscillatorDropImport::makeWavetableCompletion(host, engine, src.getChildFile("Saw.wav")));
        EXPECT_TRUE(host->wavetable);
        EXPECT_EQ("User Samples/&Saw", host->sample);
        ASSERT_NE(nullptr, host->answer);
        // Read before the answer is given, because the engine has no file afterwards in either
        // case.
        const auto folder = engine->getFile().getParentDirectory();
        // Taken out before the call: the answer holds the host, and a kept one would keep both alive.
        std::exchange(host->answer, nullptr)(accept);
        if (accept)
        {
            EXPECT_EQ(1, host->remembered.confirmed);
            EXPECT_TRUE(folder.isDirectory());
            EXPECT_EQ("User Samples/&Saw", host->sample);
        }
        else
        {
            EXPECT_EQ("Factory/Old", host->sample);
            EXPECT_FALSE(folder.exists());
        }
        EXPECT_FALSE(engine->hasFile());
    }

    // A file the importer refuses leaves the oscillator as it was and says why.
    const auto doubles = src.getChildFile("Doubles.wav");
    ASSERT_TRUE(writeWavOfDoubles(doubles, 4096, [](int i) { return 0.5 * std::sin(i * 0.05); }));
    auto host = std::make_shared<FakeOscillator>();
    auto engine = std::shared_ptr<SampleEditorEngine>(makeEngine());
    Samples::importWavetable(*engine, &host->remembered, doubles,
                             OscillatorDropImport::makeWavetableCompletion(host, engine, doubles));
    EXPECT_EQ(juce::StringArray{"Unable to import file. Doubles.wav is of a kind this program does not read: its "
                                "samples are 64-bit floating point, and this program reads integers of 8, 16, 24 or "
                                "32 bits and floating point of 32."},
              host->failures);
    EXPECT_EQ(0, host->imports);
    EXPECT_EQ("Factory/Old", host->sample);
    // No callback was stored, so the dialog was never opened for the refused file.
    EXPECT_EQ(nullptr, host->answer);
}
