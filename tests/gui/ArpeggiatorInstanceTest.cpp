// One arpeggiator target on the page: the editor follows the mode, imports switch to the sequencer, loads
// refresh both editors.
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Paths.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/arp/GUI_ArpeggiatorInstance.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Tarq;

namespace
{
// A host that agrees to each question at once, so an import that asks before replacing something
// carries on within the same call.
struct Host : ArpPageHost
{
    OrvelAudioProcessor processor;
    TolvenDirectMemory registry;
    juce::StringArray messages;
    OS& getEngine() override { return processor.getEngine(); }
    TolvenDirectMemory& getRegistry() override { return registry; }
    juce::MidiKeyboardState& getKeyboardState() override { return processor.keyboardState; }
    void showMessage(const juce::String& key, const juce::String&) override { messages.add(key); }
    void confirm(const juce::String&, const juce::String&, std::function<void(bool)> fn) override { fn(true); }
    void presetLoaded(int) override {}
};
} // namespace

TEST(GUI_ArpeggiatorInstance, ModeImportAndRecordChanges)
{
    auto host = std::make_unique<Host>();
    auto& lay = host->getEngine().preset.layers[2];
    lay.arp.mode = 0;
    lay.arp.speed = 2;
    lay.arp.length = 16;
    lay.arpPattern = {};
    lay.arpPattern.steps[0] = {32, 0, 0, 100, 0};
    // The page is given layer 2's own records, which is why the test can read its edits in `lay`
    // and change them behind its back.
    GUI_ArpeggiatorInstance page(*host, lay.arp, lay.arpPattern, lay.sequence, 2);
    page.setSize(600, 500);
    EXPECT_FALSE(page.isSequencerShown());

    std::strcpy(host->getEngine().preset.properties.name, "Lead: Night");
    std::strcpy(lay.properties.name, "Arp 1");
    // The name joins preset and layer with a space and drops the colon, which not every file
    // system accepts.
    EXPECT_EQ(page.dragOutFile().getFileName(), "Lead Night Arp 1.mid");

    const auto file = Paths::cacheFolder().getNonexistentChildFile("inst", ".mid");
    // A round trip: the pattern's single step goes out as MIDI and comes back as one sequence
    // event, and the import also sets mode 6, which shows the sequencer.
    ASSERT_TRUE(page.exportMidiFile(file));
    ASSERT_TRUE(page.importMidiFile(file));
    EXPECT_TRUE(page.isSequencerShown());
    EXPECT_EQ(lay.arp.mode, 6);
    EXPECT_EQ(lay.sequence.eventCount, 1);
    file.deleteFile();

    // Someone else rewrites the record: the working list and its selection follow.
    lay.sequence.eventCount = 0;
    // The record was written directly, so its address is reported through the registry, which
    // brings the page's own note list up to date.
    host->registry.fieldChanged(&lay.sequence);
    EXPECT_TRUE(page.getSequenceModel().getNotes().empty());

    lay.arp.mode = 1;
    // Reporting the mode field takes the page back from the sequencer without any call on the page
    // itself.
    host->registry.fieldChanged(&lay.arp.mode);
    EXPECT_FALSE(page.isSequencerShown());
}
