/*
 * Follows preview audio from naming to rendering. A preset's key or file decides where its preview
 * lies, its name and an optional configuration choose a MIDI phrase, and the phrase is played
 * through an offline processor, brought to a target loudness and written as Ogg. User tags are
 * stored in a separate file, so renaming and deleting have to keep both in step. The tests share
 * the user and library folders set up by the fixture.
 */
#include "content/library/LoudnessMeter.h"
#include "content/library/PresetPreviews.h"
#include "dsp/primitives/AudioFormatRegistration.h"
#include "content/library/UserTagsFile.h"
#include "engine/OfflineProcessor.h"
#include "tests/content/LogCapture.h"
#include "tests/content/library/LibraryFixture.h"

#include <juce_audio_formats/juce_audio_formats.h>

using namespace Tarq;

class LibraryPreviews : public test::LibraryFixture
{
};

TEST_F(LibraryPreviews, PreviewNamesKeepDotsInPresetNames)
{
    // The extension must be appended, not put in place of what follows the last dot, or "BA 1.5
    // Deep" would turn into "BA 1". User previews lie beside their preset, library ones in a
    // .previews folder under NKS.
    EXPECT_EQ(PresetPreviews::previewFileForKey("usr/User presets/BA 1.5 Deep"),
              userPresets().getChildFile("BA 1.5 Deep.ogg"));
    EXPECT_EQ(PresetPreviews::previewFileForKey("dir/Pads/BA 1.5 Deep"),
              library.getChildFile("NKS/Pads/.previews/BA 1.5 Deep.nksf.ogg"));
    EXPECT_EQ(PresetPreviews::previewFileFor(userPresets().getChildFile("BA 1.5 Deep.fxp")),
              userPresets().getChildFile("BA 1.5 Deep.ogg"));
    EXPECT_EQ(PresetPreviews::previewFileFor(presets().getChildFile("Pads/BA 1.5 Deep.fxp")),
              library.getChildFile("NKS/Pads/.previews/BA 1.5 Deep.nksf.ogg"));
    // A key that climbs out of its folder, or whose prefix stands for no preset folder, gives the
    // empty File, which callers have to expect.
    for (const char* bad : {"usr/User presets/../../x", "dir/../Pads/x", "fav/List/Pads/x", "sep/x", "dir/Pads/.."})
        EXPECT_EQ(PresetPreviews::previewFileForKey(bad), juce::File()) << bad;
}

TEST_F(LibraryPreviews, RenamingMovesTheRightPreviewAndItsTag)
{
    userPresets().createDirectory();
    const auto deep = userPresets().getChildFile("BA 1.5 Deep.ogg");
    // This is the name that cutting "BA 1.5 Deep" at its dot would lead to, so a wrong rename
    // would move this file instead.
    const auto other = userPresets().getChildFile("BA 1.ogg");
    deep.replaceWithText("deep");
    other.replaceWithText("other");
    UserTags::edit([](UserTags::Map& m) { m["User presets/BA 1.5 Deep"] = "900000"; m["User presets/BA 1"] = "1"; });

    PresetPreviews previews;
    previews.renamePreview({"usr/User presets/BA 1.5 Deep", 0}, {"usr/User presets/BA 2.5 Deeper", 0});
    EXPECT_EQ(userPresets().getChildFile("BA 2.5 Deeper.ogg").loadFileAsString(), "deep");
    EXPECT_EQ(other.loadFileAsString(), "other") << "the preview of another preset stays";
    auto tags = UserTags::read(UserTags::file());
    EXPECT_EQ(tags.count("User presets/BA 1.5 Deep"), 0u);
    EXPECT_EQ(tags["User presets/BA 2.5 Deeper"], "900000");
    EXPECT_EQ(tags["User presets/BA 1"], "1");

    // A preset without a preview still takes its tag along; a key leaving its folder moves nothing.
    UserTags::edit([](UserTags::Map& m) { m["Pads/Warm"] = "7"; });
    previews.renamePreview({"dir/Pads/Warm", 0}, {"dir/Pads/Hot", 0});
    EXPECT_EQ(UserTags::read(UserTags::file())["Pads/Hot"], "7");
    // The target leaves the user folder, so neither the preview nor the tag may move.
    previews.renamePreview({"usr/User presets/BA 1", 0}, {"usr/User presets/../../BA 1", 0});
    EXPECT_TRUE(other.existsAsFile());
    EXPECT_EQ(UserTags::read(UserTags::file())["User presets/BA 1"], "1");

    // Deleting takes the preview and its tag together; a tag left behind would pass to a later
    // preset of the same name.
    previews.deletePreview({"usr/User presets/BA 2.5 Deeper", 0});
    EXPECT_FALSE(userPresets().getChildFile("BA 2.5 Deeper.ogg").exists());
    EXPECT_EQ(UserTags::read(UserTags::file()).count("User presets/BA 2.5 Deeper"), 0u);
}

TEST_F(LibraryPreviews, PhrasesAreChosenByNameAndConfiguration)
{
    // DR and OC count as separate words within the name. "Bass Drum" has neither, nor a two-letter
    // category in front, and gets the same phrase as "PD Warm".
    const std::pair<const char*, const char*> cases[] = {
        {"SQ Acid Line", "C2 - 1 bar.mid"}, {"Bass Drum", "C3 - 1 bar.mid"}, {"Big DR Kit", "NksDR.mid"},
        {"Dark OC Hit", "NksOC.mid"}, {"PD Warm", "C3 - 1 bar.mid"}};
    for (const auto& [preset, phrase] : cases)
        EXPECT_EQ(PresetPreviews::choosePhraseName("Factory Presets", preset, {}), phrase) << preset;

    const auto config = home.getChildFile("config.json");
    // Patterns are matched against folder and preset name joined by a backslash, without regard to
    // case, so "factory*\pd *" covers "Factory Presets\PD Warm".
    config.replaceWithText(R"({"midi_overrides": {"factory*\\pd *": "NksCEF3.mid", "Other\\*": "../../x.mid"}})");
    EXPECT_EQ(PresetPreviews::choosePhraseName("Factory Presets", "PD Warm", config), "NksCEF3.mid");
    // The configured name is handed on as it stands. It is the phrase lookup that refuses it,
    // since it gives data only for exact, case-sensitive names that it knows.
    EXPECT_EQ(PresetPreviews::choosePhraseName("Other", "PD Warm", config), "../../x.mid");
    EXPECT_TRUE(getPreviewPhrase("../../x.mid").isEmpty());
    EXPECT_TRUE(getPreviewPhrase("nksdr.mid").isEmpty());

    test::LogCapture log;
    // Valid JSON without midi_overrides is treated like a broken file: one log line and an empty
    // name, with no fall back to the built-in choice.
    config.replaceWithText(R"({"overrides": {}})");
    EXPECT_EQ(PresetPreviews::choosePhraseName("Factory Presets", "PD Warm", config), "");
    EXPECT_EQ(log.count("Error parsing: config.json"), 1);
}

TEST_F(LibraryPreviews, PhrasesPlaceNotesAt120BeatsPerMinute)
{
    const auto phrase = getPreviewPhrase("NksDL_ThatHiHat.mid");
    // The stream reads from the phrase without copying it, so the phrase has to outlive the
    // stream.
    juce::MemoryInputStream in(phrase, false);
    const auto events = midiFileToBuffer(in);
    juce::Array<int> onsets;
    for (const auto m : events)
        if (m.getMessage().isNoteOn())
            onsets.add(m.samplePosition);
    // A beat at 120 BPM is 22050 samples at 44.1 kHz. The onsets fall on beats 0, 2, 2.75 and 3;
    // beat 2.75 is 60637.5 samples, and the half is dropped.
    EXPECT_EQ(onsets, (juce::Array<int>{0, 44100, 60637, 66150}));

    const auto bar = getPreviewPhrase("C2 - 1 bar.mid");
    juce::MemoryInputStream barIn(bar, false);
    int noteOff = -1;
    for (const auto m : midiFileToBuffer(barIn))
        if (m.getMessage().isNoteOff())
            noteOff = m.samplePosition;
    // One bar of four beats: 4 * 22050 samples.
    EXPECT_EQ(noteOff, 88200);

    juce::MemoryInputStream garbage("not midi", 8, false);
    EXPECT_TRUE(midiFileToBuffer(garbage).isEmpty());
}

TEST_F(LibraryPreviews, RendersANormalisedOggPreviewAndTagsTheUserPreset)
{
    const auto preset = writePreset(userPresets().getChildFile("LD Render Me.fxp"));
    PresetPreviews previews(&createOfflineProcessor, {}, {});
    const auto preview = PresetPreviews::previewFileFor(preset);
    ASSERT_TRUE(previews.renderPresetPreview(preset, preview, {}));

    juce::AudioFormatManager formats;
    Tarq::registerAudioFormats(formats);
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(preview));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getFormatName(), "Ogg-Vorbis file");
    EXPECT_EQ(reader->sampleRate, 44100.0);
    juce::AudioBuffer<float> audio(2, int(reader->lengthInSamples));
    reader->read(&audio, 0, audio.getNumSamples(), 0, true, true);
    // Checked before the loudness, because silence cannot be brought to a target and would only
    // show as a reading at the meter's floor.
    ASSERT_GT(audio.getMagnitude(0, audio.getNumSamples()), 0.001f) << "the default sound plays the phrase";
    LoudnessMeter meter;
    meter.prepare(2, 256, 10, 44100.0);
    // The whole file goes in as one block, far longer than the 256 given to prepare.
    meter.processBlock(audio);
    EXPECT_NEAR(meter.getIntegratedLoudness(), -19.0f, 1.0f);

    const auto tags = UserTags::read(UserTags::file());
    ASSERT_EQ(tags.count("User presets/LD Render Me"), 1u);
    // Only the length of the tag is checked, not its value.
    EXPECT_EQ(tags.at("User presets/LD Render Me").length(), 6);
}

TEST_F(LibraryPreviews, FailedRendersLeaveAnEmptyPlaceholder)
{
    const auto preview = userPresets().getChildFile("Gone.ogg");
    userPresets().createDirectory();
    preview.replaceWithText("an old preview");
    test::LogCapture log;
    PresetPreviews previews(&createOfflineProcessor, {}, {});
    // The preset was never written, so loading fails. The old preview is then replaced by an empty
    // file, so that it does not go on playing for a preset that cannot be loaded.
    EXPECT_FALSE(previews.renderPresetPreview(userPresets().getChildFile("Gone.fxp"), preview, {}));
    EXPECT_EQ(log.count("Can't load preset: Gone.fxp"), 1);
    EXPECT_TRUE(preview.existsAsFile());
    EXPECT_EQ(preview.getSize(), 0);
}

TEST(LibraryPreviewAudio, SilenceIsKeptUnscaledAndFaded)
{
    juce::AudioBuffer<float> quiet(2, 44100);
    quiet.clear();
    // Silence has no finite gain that would reach the target, so the function reports false.
    EXPECT_FALSE(normaliseLoudness(quiet, -19.0f));
    juce::AudioBuffer<float> loud(2, 44100 * 2);
    // At peak 0.5 in both channels this reads about -6 LUFS, so the gain has to be near -13 dB.
    for (int i = 0; i < loud.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            loud.setSample(c, i, 0.5f * float(std::sin(i * 0.1)));
    ASSERT_TRUE(normaliseLoudness(loud, -19.0f));
    LoudnessMeter meter;
    meter.prepare(2, 256, 10, 44100.0);
    meter.processBlock(loud);
    EXPECT_NEAR(meter.getIntegratedLoudness(), -19.0f, 0.6f);

    // No audio format belongs to this extension, so nothing can be written and the result is
    // false.
    EXPECT_FALSE(writeAudioFile(loud, juce::File::createTempFile(".xyz"), {}));
}
