// The note-sequencer grid under the mouse and the page's MIDI entry points.
#include "GuiTestSupport.h"
#include "foundation/Paths.h"
#include "gui/pages/arp/ArpMidiExchange.h"
#include "gui/pages/arp/GUI_SeqPatternEditor.h"
#include "gui/skin/GUI_OrvelLookAndFeel.h"
#include "gui/skin/SkinColourIds.h"

#include <gtest/gtest.h>

using namespace Tarq;
using GuiTest::mouseAt;
using SequenceCodec::SeqNote;

namespace
{
// A 16-step pattern with its model and grid. The model works on the settings and the record in
// place, so edits made in the grid can be read back from the record. Reverse destruction takes the
// grid down first, then the model, then the look-and-feel.
struct Seq
{
    ARP_PRESET settings{};
    ARP_PATTERN_PRESET pattern{};
    SEQUENCE_PRESET record{};
    PatternSelection selection;
    // The grid draws only with the product's look-and-feel.
    GUI_OrvelLookAndFeel lookAndFeel;
    std::unique_ptr<NoteSequenceModel> model;
    std::unique_ptr<GUI_SeqPatternEditor> grid;

    Seq()
    {
        settings.length = 16;
        settings.speed = 2;
        SequenceCodec::clearRecord(record);
        model = std::make_unique<NoteSequenceModel>(settings, record, selection);
        grid = std::make_unique<GUI_SeqPatternEditor>(*model, selection);
        // The skin fills the look-and-feel's colours; the notes take its tint.
        lookAndFeel.setColour(findSkinColourId("tint"), juce::Colour(0xff93efa4));
        grid->setLookAndFeel(&lookAndFeel);
        // The size gives round cells: 16 steps of 20 pixels are 320, and 128 rows of 10 pixels are
        // 1280, from key 79 at the top to key -48 at the bottom.
        grid->setBounds(0, 0, 320, 1280);
        grid->setStepWidth(20.0f);
    }
};
} // namespace

TEST(GUI_SeqPatternEditor, DrawMoveAndErase)
{
    Seq s;
    auto& g = *s.grid;
    // x 45 / 20 falls in step 2 and y 195 / 10 in row 19, which is key 79 - 19 = 60. A step is 32
    // ticks, so the drawn note starts at 64.
    const juce::Point<float> cell{45.0f, 195.0f}; // step 2, row of key 60
    g.mouseDown(mouseAt(g, cell));
    g.mouseUp(mouseAt(g, cell, {}));
    EXPECT_EQ(s.model->getNotes(), (std::vector<SeqNote>{{64, 32, 60, 127}}));
    EXPECT_EQ(s.record.eventCount, 1);

    g.mouseDown(mouseAt(g, cell));
    // The press lands on the note just drawn, so the drag moves it instead of drawing another. 41
    // pixels are two whole steps, 64 + 2 * 32 = 128, and 20 pixels up are two rows, key 62.
    g.mouseDrag(mouseAt(g, cell.translated(41.0f, -20.0f), juce::ModifierKeys::leftButtonModifier, 1, true));
    g.mouseUp(mouseAt(g, cell.translated(41.0f, -20.0f), {}, 1, true));
    EXPECT_EQ(s.model->getNotes(), (std::vector<SeqNote>{{128, 32, 62, 127}}));

    const juce::Point<float> moved{85.0f, 175.0f};
    g.mouseDown(mouseAt(g, moved, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier)));
    g.mouseUp(mouseAt(g, moved, {}));
    EXPECT_TRUE(s.model->getNotes().empty());
    EXPECT_EQ(s.record.eventCount, 0);
    GuiTest::paintToImage(g);
}

TEST(GUI_SeqPatternEditor, DroppedAndImportedFilesSwitchToTheSequencer)
{
    Seq s;
    const auto dir = Paths::cacheFolder().getNonexistentChildFile("seqx", "");
    ASSERT_TRUE(dir.createDirectory());

    // Arpeggiator mode exports the steps; the file then comes back as a sequence.
    s.pattern.steps[1] = {32, 0, 5, 80, 0};
    const auto file = dir.getChildFile("Steps.mid");
    ASSERT_TRUE(ArpMidiExchange::exportMidiFile(s.settings, s.pattern, s.record, file));

    int modeChanges = 0;
    // The grid just hands over the dropped file; the import runs in this callback and reports the
    // mode change through its last argument.
    s.grid->onMidiFileDropped = [&](const juce::File& f)
    { ArpMidiExchange::importMidiFile(f, s.settings, *s.model, [&](const void*) { ++modeChanges; }); };
    EXPECT_FALSE(s.grid->isInterestedInFileDrag({dir.getChildFile("a.wav").getFullPathName()}));
    // Selected indices refer to the old note list, so the selection must be empty once the import
    // has replaced the notes.
    s.selection.select(0);
    s.grid->filesDropped({file.getFullPathName()}, 0, 0);
    EXPECT_EQ(s.settings.mode, 6);
    EXPECT_EQ(modeChanges, 1);
    EXPECT_EQ(s.model->getNotes(), (std::vector<SeqNote>{{32, 32, 5, 80}}));
    EXPECT_EQ(s.selection.getNumSelected(), 0);

    // Sequencer mode exports the sequence; an unreadable file changes nothing.
    const auto seqFile = dir.getChildFile("Seq.mid");
    ASSERT_TRUE(ArpMidiExchange::exportMidiFile(s.settings, s.pattern, s.record, seqFile));
    // Set back to 0 so that a failed import that touched the mode would show.
    s.settings.mode = 0;
    const auto bad = dir.getChildFile("bad.mid");
    bad.replaceWithText("MThd but not really");
    EXPECT_FALSE(ArpMidiExchange::importMidiFile(bad, s.settings, *s.model, {}));
    EXPECT_EQ(s.settings.mode, 0);
    EXPECT_TRUE(ArpMidiExchange::importMidiFile(seqFile, s.settings, *s.model, {}));
    EXPECT_EQ(s.model->getNotes(), (std::vector<SeqNote>{{32, 32, 5, 80}}));
    dir.deleteRecursively();
}

TEST(GUI_SeqPatternEditor, DuplicateAndQuantizeKeepToThePattern)
{
    struct Case
    {
        const char* what;
        int length;
        std::vector<SeqNote> notes;
        std::vector<SeqNote> duplicated; // the whole list after duplicating every note
    };
    const Case cases[] = {
        // 40..100 spans the steps 32..128, so the copies move by 96.
        {"shift by the steps spanned", 16, {{40, 20, 0, 90}, {80, 20, 3, 100}},
         {{40, 20, 0, 90}, {80, 20, 3, 100}, {136, 20, 0, 90}, {176, 20, 3, 100}}},
        {"refused past the pattern end", 5, {{40, 20, 0, 90}, {80, 20, 3, 100}}, {{40, 20, 0, 90}, {80, 20, 3, 100}}},
    };
    for (const auto& c : cases)
    {
        Seq s;
        s.settings.length = i16(c.length);
        ASSERT_TRUE(SequenceCodec::storeNotes(c.notes, s.settings, s.record));
        // The notes went into the record directly, past the model, so the model must read them
        // again before it duplicates.
        s.model->reload();
        // With length 5 the pattern ends at 5 * 32 = 160. The copy at 40 + 96 = 136 would still
        // fit but the one at 80 + 96 = 176 would not, so duplicate adds neither and returns false.
        EXPECT_EQ(s.model->duplicate({0, 1}), c.duplicated.size() != c.notes.size()) << c.what;
        EXPECT_EQ(SequenceCodec::readNotes(s.record), c.duplicated) << c.what;
        if (c.duplicated.size() != c.notes.size())
        {
            // The copies are appended behind the originals, at indices 2 and 3, and become the new
            // selection.
            EXPECT_EQ(s.selection.getSelectedIndices(), (juce::Array<int>{2, 3})) << c.what;
        }
    }

    // Halves round up; only the targets move.
    Seq s;
    for (int start : {48, 47, 100}) s.model->addNote(start, 0);
    // 48 is one and a half steps and goes up to 64, 47 goes down to 32, and 100 stays between
    // steps because index 2 is not a target.
    s.model->quantize({0, 1});
    EXPECT_EQ(s.model->getNotes(), (std::vector<SeqNote>{{64, 32, 0, 127}, {32, 32, 0, 127}, {100, 32, 0, 127}}));
    // The model keeps its notes in the order they were added, so indices still fit after a move,
    // while the record is sorted by start.
    EXPECT_EQ(SequenceCodec::readNotes(s.record), (std::vector<SeqNote>{{32, 32, 0, 127}, {64, 32, 0, 127}, {100, 32, 0, 127}}));

    // No room for the copies under the note limit.
    Seq full;
    full.settings.length = 256;
    // Fills one key over 256 steps before going to the next, so no two notes share a cell: i = 257
    // gives start 32 on key 1.
    for (int i = 0; i < SequenceCodec::kMaxNotes; ++i) full.model->addNote(i % 256 * 32, i / 256);
    // A copy of note 0 would fit the pattern one step later, so the note limit alone refuses it.
    EXPECT_FALSE(full.model->duplicate({0}));
    EXPECT_EQ(full.model->getNotes().size(), size_t(SequenceCodec::kMaxNotes));
}

TEST(GUI_SeqPatternEditor, DropsRowsAndSoundingNotes)
{
    Seq s;
    auto& g = *s.grid;
    const juce::StringArray midi{"/x/a.mid"}, capitals{"/x/A.MIDI"}, two{"/x/a.mid", "/x/b.mid"}, audio{"/x/a.wav"};
    EXPECT_TRUE(g.isInterestedInFileDrag(midi));
    EXPECT_TRUE(g.isInterestedInFileDrag(capitals));
    EXPECT_FALSE(g.isInterestedInFileDrag(two));
    EXPECT_FALSE(g.isInterestedInFileDrag(audio));
    // The same path was accepted above, so the callback alone turns it down now.
    g.acceptsFileDrops = [] { return false; };
    EXPECT_FALSE(g.isInterestedInFileDrag(midi)) << "a file the page drags out is not offered back";

    // The whole grid is tinted while a file is over it.
    const auto plain = GuiTest::paintToImage(g).getPixelAt(5, 5);
    g.fileDragEnter(midi, 5, 5);
    EXPECT_TRUE(g.isDropHighlighted());
    g.fileDragExit(midi);
    EXPECT_FALSE(g.isDropHighlighted());
    EXPECT_EQ(GuiTest::paintToImage(g).getPixelAt(5, 5), plain);

    // Rows: key 79 (G, white) at the top is lighter than key 78 (F sharp) under it; E|F has a dark line.
    const int row = 10;
    auto image = GuiTest::paintToImage(g);
    EXPECT_NE(image.getPixelAt(5, row / 2), image.getPixelAt(5, row + row / 2));
    // Key 65 fills y 140 to 149, so fBottom is 150: the line is the last pixel row, 149, and 145
    // is the plain middle of the key.
    const int fBottom = (80 - 65) * row; // F over E
    EXPECT_EQ(image.getPixelAt(5, fBottom - 1), image.getPixelAt(5, row + row / 2)) << "the E|F line";
    EXPECT_EQ(image.getPixelAt(5, fBottom - 5), image.getPixelAt(5, row / 2));

    // A sounding note is lit.
    s.model->addNote(0, 60);
    const auto noteAt = juce::Point<int>(10, (79 - 60) * row + 5);
    const auto idle = GuiTest::paintToImage(g).getPixelAt(noteAt.x, noteAt.y);
    g.setPlayPosition(0.5f);
    // The note covers 0 to 32, so position 16 is inside it and its index 0 is reported.
    EXPECT_EQ(g.notesSoundingAt(16.0f), juce::Array<int>{0});
    EXPECT_NE(GuiTest::paintToImage(g).getPixelAt(noteAt.x, noteAt.y), idle);
    GuiTest::paintToImage(g);
}
