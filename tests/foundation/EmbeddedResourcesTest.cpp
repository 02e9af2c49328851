/*
 * Checks the data built into the program, first through its generated table of identifiers and
 * then through the lookup by file name. It goes through the table to count the kinds of file, and
 * decodes scales, pictures, glitch patterns and MIDI phrases to show that their contents survived
 * embedding. The expected totals are exact, so adding or removing an embedded file means changing
 * the count for its kind here.
 */
#include "engine/Microtuning.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace Tarq;

TEST(EmbeddedResources, LookupByIdentifier)
{
    int size = -1;
    const char* data = BinaryData::getNamedResource("Just_Intonation_scl", size);
    ASSERT_NE(data, nullptr);
    EXPECT_GT(size, 0);
    // The closing zero lies just past the reported size and is not counted in it, which is what
    // lets the next line read the data as a C string.
    EXPECT_EQ(data[size], 0) << "text resources end in a zero byte";
    EXPECT_TRUE(juce::String(data).contains("5/4"));

    for (const char* name : {"no_such_resource", "", "Just Intonation.scl"})
    {
        // Set to -1 before each lookup, so the 0 expected afterwards must have been written by the
        // lookup. The last name fails because it is a file name and not an identifier.
        size = -1;
        EXPECT_EQ(BinaryData::getNamedResource(name, size), nullptr) << name;
        EXPECT_EQ(size, 0) << name;
    }
    size = -1;
    EXPECT_EQ(BinaryData::getNamedResource(nullptr, size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST(EmbeddedResources, IdentifiersFollowTheFileNames)
{
    ASSERT_GT(BinaryData::namedResourceListSize, 0);
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String file = BinaryData::originalFilenames[i];
        // Spaces and dots become underscores first, then whatever is not a letter, digit or
        // underscore is dropped. "Just Intonation.scl" gives "Just_Intonation_scl", and "C2 - 1
        // bar.mid" gives "C2__1_bar_mid", with two underscores where the dash stood between
        // spaces.
        const auto expected = file.replaceCharacters(" .", "__").retainCharacters(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
        EXPECT_EQ(juce::String(BinaryData::namedResourceList[i]), expected);
    }
}

TEST(EmbeddedResources, EveryBuiltInScaleTunes)
{
    int scales = 0;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (!juce::String(BinaryData::originalFilenames[i]).endsWith(".scl"))
            continue;
        int size = 0;
        const char* data = BinaryData::getNamedResource(BinaryData::namedResourceList[i], size);
        ASSERT_NE(data, nullptr);
        juce::StringArray lines;
        lines.addLines(juce::String::fromUTF8(data, size));
        float table[128];
        ASSERT_TRUE(buildMicrotuningTable(lines, 60, table)) << BinaryData::originalFilenames[i];
        // The table holds one pitch per key in semitones, fractions included. The reference key 60
        // must keep its own pitch in every scale.
        EXPECT_FLOAT_EQ(table[60], 60.0f) << BinaryData::originalFilenames[i];
        ++scales;
    }
    EXPECT_EQ(scales, 28);

    int size = 0;
    const char* just = BinaryData::getNamedResource("Just_Intonation_scl", size);
    juce::StringArray lines;
    lines.addLines(juce::String::fromUTF8(just, size));
    float table[128];
    ASSERT_TRUE(buildMicrotuningTable(lines, 60, table));
    // Key 64 is the fourth step above the reference, the ratio 5/4: 12 * log2(1.25) = 3.8631
    // semitones. The twelfth step is the octave, 2/1, so key 72 lies 12 semitones up.
    EXPECT_NEAR(table[64] - 60.0f, 3.8631f, 1e-3f) << "a pure major third, 386.3 cents";
    EXPECT_NEAR(table[72] - 60.0f, 12.0f, 1e-4f);
}

TEST(EmbeddedResources, BuiltInScalesHaveTheirPitchCountsAndPeriods)
{
    struct Case
    {
        const char* resource;
        int pitches;
        // The last pitch as it is written in the file, a ratio or a value in cents; it is compared
        // as text, so "2/1" and "1200.00000" are different here.
        const char* period;
    } cases[] = {
        {"Bulgarian_Bagpipe_scl", 9, "1193.00000"},  {"Chopi_Xylophone_scl", 14, "5020/1269"},
        {"Indian_Raga_Bhairavi_scl", 8, "2/1"},      {"Indian_Raga_Kafi_scl", 12, "2/1"},
        {"Indian_Shrutis_scl", 22, "2/1"},           {"Indonesian_Pelog_scl", 12, "1215.00000"},
        {"Indonesian_Slendro_scl", 12, "1208.00000"}, {"Japanese_Hirajoshi_scl", 12, "2/1"},
        {"Macedonian_Bagpipe_scl", 11, "1412.00000"}, {"Maqam_Saba_scl", 12, "2/1"},
        {"Scottish_Bagpipe_scl", 7, "2/1"},          {"Thai_Ranat_scl", 7, "1200.00000"},
        {"Zimbabwe_Mbira_scl", 36, "3629.00000"},
    };
    for (const auto& c : cases)
    {
        int size = 0;
        const char* data = BinaryData::getNamedResource(c.resource, size);
        ASSERT_NE(data, nullptr) << c.resource;
        juce::StringArray lines;
        lines.addLines(juce::String::fromUTF8(data, size));
        // Without blank lines and "!" comments, values[0] is the description, values[1] the pitch
        // count, and the pitches follow. A blank description would be dropped here too and move
        // each value up by one.
        lines.removeEmptyStrings();
        juce::StringArray values;
        for (const auto& line : lines)
            if (!line.startsWith("!"))
                values.add(line.trim());
        // Guards the index 1 below. The count is then checked twice, as the number the file states
        // and as the lines that really follow: a scale of 7 pitches leaves 9 values.
        ASSERT_GE(values.size(), 2) << c.resource;
        EXPECT_EQ(values[1].getIntValue(), c.pitches) << c.resource;
        EXPECT_EQ(values.size() - 2, c.pitches) << c.resource;
        EXPECT_EQ(values[values.size() - 1], c.period) << c.resource;
    }
}

#include "foundation/EmbeddedResources.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

TEST(EmbeddedResources, EveryKindOfTheTableIsCarriedAndReadable)
{
    // Counts the files by what follows the last dot of their original names; a kind that is absent
    // reads as 0.
    std::map<juce::String, int> kinds;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        ++kinds[juce::String(BinaryData::originalFilenames[i]).fromLastOccurrenceOf(".", false, false)];
    // Our own artwork: every named icon, cursor and logo except a partner brand's, plus the program's copies of
    // the assets folder's icons (page buttons, undo, redo, power, eyes, slider thumb, folder, 8 generator kinds, 28 layer types).
    EXPECT_EQ(kinds["svg"], 51 + 60); // the assets hold the eight reverb icons, the shimmer mark and the record label
    EXPECT_EQ(kinds["png"], 2 + 17); // the two pictures and the retro front-end's own
    EXPECT_EQ(kinds["jpg"], 1);       // the retro panel's background
    EXPECT_EQ(kinds["glitch"], 10);
    EXPECT_EQ(kinds["mid"], 8);
    EXPECT_EQ(kinds["scl"], 28);
    EXPECT_EQ(kinds["fxp"], 10);
    EXPECT_EQ(kinds["f32"], 10); // the overdrive picture's low and high drive wave of each of its five models
    // The page and area layouts (header, footer, keyboard, the modulation and arpeggiator pages, the oscillator
    // item's base and eight kind files, the retro panel among them), skin definitions and configuration, the
    // effect panels' layouts (31 insert types, 16 panels), and the sample editor's MIDI export, impulse, simple and
    // wavetable import panels and its zone bar; and the routing group's LFO and meter panels.
    EXPECT_EQ(kinds["json"], 31 + 32 + 16 + 5 + 2);
    // The last argument lets the parser skip comments in these layouts. at() throws when the key
    // is absent, so a layout that parses but has no components fails as well.
    for (const char* layout : {"routing_group_meter.json", "routing_group_mod.json", "routing_item_group.json",
                               "routing_item_layer.json", "routing_item_osc.json"})
        EXPECT_NO_THROW(nlohmann::json::parse(Tarq::getEmbeddedText(layout).toStdString(), nullptr, true, true)
                            .at("components"))
            << layout;

    int size = -1;
    const char* constants = BinaryData::getNamedResource("constants_json", size);
    ASSERT_NE(constants, nullptr);
    EXPECT_EQ(constants[size], 0);
    // The generated lookup knows identifiers only, while getEmbeddedText and getEmbeddedBlock are
    // given file names.
    EXPECT_EQ(BinaryData::getNamedResource("constants.json", size), nullptr);
    EXPECT_EQ(size, 0);

    for (const char* picture : {"layer-fader.png", "Orvel.png"})
    {
        const auto block = Tarq::getEmbeddedBlock(picture);
        EXPECT_TRUE(juce::ImageFileFormat::loadFrom(block.getData(), block.getSize()).isValid()) << picture;
    }
    EXPECT_NO_THROW(nlohmann::json::parse(Tarq::getEmbeddedText("PreviewConfig.json").toStdString()).at("midi_overrides"));
    // An unknown file name gives an empty block and not an error, so a caller has to check for it.
    EXPECT_TRUE(Tarq::getEmbeddedBlock("no such file.mid").isEmpty());
}

TEST(EmbeddedResources, GlitchPatternsAreOneSortedPointListEach)
{
    int patterns = 0;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String file = BinaryData::originalFilenames[i];
        if (!file.endsWith(".glitch")) continue;
        ++patterns;
        const auto block = Tarq::getEmbeddedBlock(file);
        // 8 bytes, then room for 256 points of 12 bytes, then 4 more: 8 + 3072 + 4 = 3084. The
        // count is read from offset 3080, the first two of those last four bytes.
        ASSERT_EQ(block.getSize(), 3084u) << file;
        const auto* bytes = static_cast<const std::uint8_t*>(block.getData());
        std::uint16_t count = 0;
        std::memcpy(&count, bytes + 8 + 256 * 12, 2);
        ASSERT_GE(count, 1) << file;
        // These bounds must stop the test and not only report, because the loop below reads as
        // many points as the count says and would run past the block.
        ASSERT_LE(count, 256) << file;
        // Starts below the smallest allowed position, so the first point passes. Later points may
        // share a position but not go back.
        float previous = -1.0f;
        for (int p = 0; p < count; ++p)
        {
            float point[3];
            // Copied out and not read through a cast pointer, as the block promises no alignment
            // for floats.
            std::memcpy(point, bytes + 8 + p * 12, sizeof(point));
            EXPECT_GE(point[0], previous) << file;
            EXPECT_TRUE(point[0] >= 0 && point[0] < 1 && point[1] >= 0 && point[1] <= 1) << file;
            EXPECT_TRUE(point[2] == 0.0f || point[2] == 0.5f || point[2] == 1.0f) << file;
            previous = point[0];
        }
    }
    EXPECT_EQ(patterns, 10);
}

TEST(EmbeddedResources, PreviewPhrasesHoldTheirNotes)
{
    struct Case
    {
        const char* file;
        int ticks;
        std::vector<std::array<int, 3>> notes; // note, start, end
    };
    // Times are in ticks, and the second column gives the ticks per quarter note. At 960, a note
    // from 0 to 3840 lasts four quarters, one bar of 4/4; at 96, a note from 192 to 288 lasts one
    // quarter and starts on the third.
    const Case cases[] = {
        {"C2 - 1 bar.mid", 960, {{48, 0, 3840}}},
        {"C3 - 1 bar.mid", 960, {{60, 0, 3840}}},
        {"NksDR.mid", 96, {{48, 0, 96}, {60, 192, 288}, {72, 384, 480}, {84, 576, 672}}},
        {"NksOC.mid", 96, {{48, 0, 384}, {72, 0, 384}}},
        {"NksDR_GM.mid", 96, {{48, 0, 96}, {50, 192, 288}, {54, 384, 480}, {58, 576, 672}}},
        {"NksCDEF1.mid", 96, {{36, 0, 96}, {38, 192, 288}, {40, 384, 480}, {41, 576, 672}}},
        {"NksCEF3.mid", 96, {{60, 0, 384}, {62, 0, 384}, {64, 0, 384}}},
        {"NksDL_ThatHiHat.mid", 96, {{60, 0, 192}, {64, 192, 264}, {65, 264, 288}, {60, 288, 384}}},
    };
    for (const auto& c : cases)
    {
        const auto block = Tarq::getEmbeddedBlock(c.file);
        // The stream reads the block in place without a copy, so the block has to outlive it.
        juce::MemoryInputStream in(block, false);
        juce::MidiFile midi;
        ASSERT_TRUE(midi.readFrom(in)) << c.file;
        EXPECT_EQ(midi.getTimeFormat(), c.ticks) << c.file;
        ASSERT_EQ(midi.getNumTracks(), 1) << c.file;
        // A copy, because pairing the events changes the sequence and the file hands out its track
        // as const.
        juce::MidiMessageSequence track(*midi.getTrack(0));
        track.updateMatchedPairs();
        std::vector<std::array<int, 3>> notes;
        for (auto* e : track)
            if (e->message.isNoteOn())
            {
                EXPECT_EQ(e->message.getVelocity(), 100) << c.file;
                // A note-on without a matching note-off gets the end -1, which no expected note
                // has, so it fails the comparison below.
                notes.push_back({e->message.getNoteNumber(), int(e->message.getTimeStamp()),
                                 e->noteOffObject != nullptr ? int(e->noteOffObject->message.getTimeStamp()) : -1});
            }
        // The order counts too: notes that start together are expected in the order in which the
        // track holds them.
        EXPECT_EQ(notes, c.notes) << c.file;
    }
}
