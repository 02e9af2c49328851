// The oscillator page driven as a user drives it: kind menu, sample browser, FM controls; checked on the
// slot's record and on the rendered sound.
#include "EditorLibraryFixture.h"
#include "FileDialogTestSupport.h"

#include "SampleDocumentWriter.h"
#include "content/samples/OvsContainerWriter.h"
#include "content/samples/UserSampleImport.h"
#include "content/samples/UserSampleLibrary.h"
#include "engine/ModulationQueries.h"
#include "engine/OS.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/ProcessValues.h"
#include "foundation/SampleNameCache.h"
#include "gui/pages/layer/GUI_Layer.h"
#include "gui/pages/librarian/GUI_PresetListboxFrame.h"
#include "gui/pages/oscillator/GUI_KeyZoneNumberSlider.h"
#include "gui/pages/oscillator/GUI_OscFM.h"
#include "gui/pages/oscillator/GUI_OscItem.h"
#include "gui/pages/oscillator/GUI_OscSampleDisplay.h"
#include "gui/pages/usersamples/GUI_UserSamples.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/controls/GUI_RadioSelector.h"
#include "gui/toolkit/dialogs/ModalDialog.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_FMAlgorithmPicker.h"
#include "gui/widgets/OscillatorMenus.h"
#include "state/presets/ComponentPresetIO.h"
#include "state/records/OscillatorSlotQueries.h"
#include "tests/content/AudioFileTestSupport.h"
#include "tests/content/OvsContainerTestSupport.h"
#include "tests/content/LogCapture.h"
#include "tests/support/AudioMeasure.h"
#include "tests/support/HeldLoad.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>
#include <optional>
#include <set>

using namespace Tarq;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;

// A pack "Mine" in the test library: a looping 440 Hz sine rooted at A4 and a wavetable of four
// single-cycle sine frames, both written by our own container writer.
class OscillatorPageTest : public test::EditorLibraryFixture
{
  protected:
    void writeLibrary() override
    {
        const auto pack = library.getChildFile("Samples").getChildFile("Mine");
        pack.createDirectory();
        constexpr u32 version = 0x050212;
        // 4410 frames hold 44 whole cycles of 440 Hz, so the loop is seamless.
        auto sine = test::makeTestZone(44100, false, 69, 0, 127, 4410 * 5, kTwoPi * 440.0 / 44100.0);
        sine.record.loopEnd = 4410 * 10;
        sine.record.length = 4410 * 10;
        sine.left.resize(4410 * 10);
        const auto container = OvsContainerWriter::writeContainer(version, "Mine/Sine", {test::writerZones({sine})});
        ASSERT_TRUE(pack.getChildFile("Sine.ovs").replaceWithData(container.data(), container.size()));
        const auto second = OvsContainerWriter::writeContainer(version, "Mine/Sine2", {test::writerZones({sine})});
        ASSERT_TRUE(pack.getChildFile("Sine2.ovs").replaceWithData(second.data(), second.size()));
        // Two variations of the sine: the "+" names a sample with variations.
        const auto duo = OvsContainerWriter::writeContainer(version, "Mine/+Duo",
                                                            {test::writerZones({sine}), test::writerZones({sine})});
        ASSERT_TRUE(pack.getChildFile("+Duo.ovs").replaceWithData(duo.data(), duo.size()));

        // A pack "Split": one sample of two looping zones, keys below 64 and from 64 up.
        const auto split = library.getChildFile("Samples").getChildFile("Split");
        split.createDirectory();
        auto low = sine, high = sine;
        low.record.rootKey = 57;
        low.record.highKey = 63;
        high.record.lowKey = 64;
        low.record.setName("low");
        high.record.setName("high");
        const auto keys = OvsContainerWriter::writeContainer(version, "Split/Keys", {test::writerZones({low, high})});
        ASSERT_TRUE(split.getChildFile("Keys.ovs").replaceWithData(keys.data(), keys.size()));

        constexpr u32 frame = 256, frames = 4;
        auto table = test::makeTestZone(frame * frames, false, 60, 0, 127, frame * (frames - 1), kTwoPi / frame);
        table.record.flags = OvsZoneRecord::kLoop | OvsZoneRecord::kWavetable;
        const auto wavetable =
            OvsContainerWriter::writeWavetable(version, "Mine/&Glass", {table.record, table.left.data()});
        ASSERT_TRUE(pack.getChildFile("&Glass.ovs").replaceWithData(wavetable.data(), wavetable.size()));
    }

    void SetUp() override
    {
        EditorLibraryFixture::SetUp();
        useLibrarySamples({"Mine", "Split"});
        front().showPage(PluginEditor_Front::layersPage);
        page = dynamic_cast<GUI_Layer*>(front().getPage(PluginEditor_Front::layersPage));
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->getOscFrame().getShownItem(), nullptr);
    }

    GUI_OscItem& item() { return *page->getOscFrame().getShownItem(); }
    int slot() { return item().getOscillator(); }
    OSC_PRESET& record() { return engine().preset.osc[slot()]; }
    juce::String slotName() { return EditorText::readField(engine().preset.oscNames[slot()].name, 128); }
    GUI_OscSampleDisplay& sampleSection() { return item().getSampleSection(); }

    // Picks a kind in the main section's menu as a click on its item does.
    void chooseKind(int kind)
    {
        auto& menu = item().getMainSection().getKindMenu();
        menu.setSelectedId(kind + 1, juce::sendNotificationSync);
        GuiTest::pump(30);
    }

    // A press and release on an FM operator's row, beside its dials, as the user selects the operator.
    void pressOperatorRow(int op, juce::Point<float> at = {8.0f, 25.0f})
    {
        auto& row = item().getFMSection().getOverview(op);
        GuiTest::sendPointer(row, at, juce::ModifierKeys::leftButtonModifier);
        GuiTest::sendPointer(row, at, {});
        GuiTest::pump(10);
    }

    // Opens the browser with the selector, finds the entry and clicks it.
    void pickInBrowser(const juce::String& row, const juce::String& entry)
    {
        // A browser left open from an earlier pick first closes, as the press on the selector's kind menu does.
        if (auto* open = sampleSection().getBrowser(); open != nullptr && open->isVisible())
        {
            GuiTest::sendPointer(front(), {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier);
            GuiTest::sendPointer(front(), {5.0f, 5.0f}, {});
        }
        sampleSection().getSelector().getClickSurface().triggerClick();
        ASSERT_TRUE(GuiTest::runUntil(
            [&] { return sampleSection().getBrowser() != nullptr && sampleSection().getBrowser()->isVisible(); }));
        auto& browser = *sampleSection().getBrowser();
        browser.selectRow(row);
        const int index = browser.getEntries().indexOf(entry);
        ASSERT_GE(index, 0) << entry << " not in " << browser.getEntries().joinIntoString(", ");
        browser.chooseEntry(index);
    }

    // A held note through the processor, as a host plays it; the first 50 ms (onset) are left out.
    std::vector<float> play(int note, int blocks = 60)
    {
        juce::AudioBuffer<float> buffer(2, 256);
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.9f), 0);
            if (b == blocks - 1) midi.addEvent(juce::MidiMessage::noteOff(1, note), 255);
            buffer.clear();
            processor->processBlock(buffer, midi);
            if (b >= 10) out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + 256);
        }
        // Let the release end, so the next note starts alone.
        for (int b = 0; b < 200; ++b)
        {
            juce::MidiBuffer none;
            buffer.clear();
            processor->processBlock(buffer, none);
        }
        return out;
    }

    // A dial of a section of the shown slot, by its record's name.
    GUI_Dial& dialIn(const char* section, const char* name)
    {
        for (const auto& r : item().findSection(section)->getRecords())
            if (r.name == name)
                if (auto* dial = dynamic_cast<GUI_Dial*>(r.control)) return *dial;
        ADD_FAILURE() << section << " has no dial " << name;
        static GUI_Dial none;
        return none;
    }

    // The shown layer's first matrix slot plays the note's velocity on a layer destination.
    void routeVelocity(const char* destination, int depth)
    {
        auto& slot = engine().preset.layers[item().getLayer()].modMatrix[0];
        std::memset(&slot, 0, sizeof(slot));
        std::strncpy(slot.source, "vel", sizeof(slot.source) - 1);
        std::strncpy(slot.destination, destination, sizeof(slot.destination) - 1);
        slot.depth = i8(depth);
        slot.enable = 1;
        engine().rebuildLayerModulation(item().getLayer());
    }

    // Blocks through the processor, the first starting a message when one is given.
    void run(std::optional<juce::MidiMessage> message, int blocks)
    {
        juce::AudioBuffer<float> buffer(2, 256);
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0 && message) midi.addEvent(*message, 0);
            buffer.clear();
            processor->processBlock(buffer, midi);
        }
    }

    static double pitchOf(const std::vector<float>& audio)
    {
        const int n = 8192;
        return audio.size() >= size_t(n) ? TestAudio::peakFrequency(audio.data() + audio.size() - n, n, kRate) : 0.0;
    }

    // The open "Import Wavetable" dialog over the editor, or null.
    ModalDialog* wavetableDialog(juce::Component* parent = nullptr)
    {
        for (auto* child : (parent != nullptr ? parent : editor.get())->getChildren())
        {
            if (auto* d = dynamic_cast<ModalDialog*>(child); d != nullptr && d->isOpen() && d->getName() == "Import Wavetable")
                return d;
            if (auto* inner = wavetableDialog(child)) return inner;
        }
        return nullptr;
    }

    GUI_Layer* page = nullptr;
};

// The slots whose buttons the oscillator header shows, left to right.
std::vector<int> shownButtons(GUI_OscHeader& header)
{
    std::vector<std::pair<int, int>> byX;
    for (int slot = 0; slot < kNumOscillators; ++slot)
        if (header.getButton(slot).isVisible()) byX.emplace_back(header.getButton(slot).getX(), slot);
    std::sort(byX.begin(), byX.end());
    std::vector<int> slots;
    for (const auto& [x, slot] : byX)
        slots.push_back(slot);
    return slots;
}

bool isShown(GUI_OscItem& item, const char* id)
{
    auto* section = item.findSection(id);
    return section != nullptr && section->isVisible();
}
} // namespace

TEST_F(OscillatorPageTest, BrowserLoadsASampleAndAWavetableThatPlayAtTheirPitch)
{
    chooseKind(kOscSample);
    EXPECT_EQ(record().type, kOscSample);
    EXPECT_EQ(item().getCurrentLayout(), 2);
    auto& viewer = sampleSection().getViewer();
    EXPECT_EQ(viewer.getView(), GUI_OSCViewer::View::message) << "a sampler without a sample says so";

    pickInBrowser("Mine", "Mine/Sine");
    EXPECT_EQ(slotName(), "Mine/Sine");
    EXPECT_EQ(engine().oscillators[slot()].loadStatus.load(), 0);
    EXPECT_EQ(sampleSection().getSelector().getLabel(), "Mine / Sine");
    EXPECT_EQ(sampleSection().getSelector().getText(), "Mine/Sine") << "the field follows the slot's name";
    // Rooted at A4: an octave up plays 880 Hz.
    EXPECT_NEAR(pitchOf(play(81)), 880.0, 8.0);
    item().updateDisplay();
    EXPECT_EQ(viewer.getView(), GUI_OSCViewer::View::sample);
    ASSERT_EQ(viewer.getMarkers().size(), 1u) << "the loop start alone";
    EXPECT_NEAR(viewer.getMarkers()[0], viewer.getWidth() / 2.0f, 1.0f) << "the loop starts half way in";
    EXPECT_FALSE(viewer.getCurve().isEmpty());

    // Previous and next step through the folder's samples (never its wavetables) and wrap at either end.
    auto* next = &sampleSection().getNextButton();
    auto* previous = &sampleSection().getPreviousButton();
    const std::pair<juce::Button*, const char*> steps[] = {
        {next, "Mine/Sine2"}, {next, "Mine/+Duo"}, {previous, "Mine/Sine2"}, {previous, "Mine/Sine"}};
    for (const auto& [button, expected] : steps)
    {
        button->triggerClick();
        GuiTest::pump(10);
        EXPECT_EQ(slotName(), expected);
    }
    // The play mode menu is the sample player's: "Rsv" (reverse loop) is stored as 1.
    auto& modeMenu = sampleSection().getModeMenu();
    ASSERT_TRUE(modeMenu.isVisible());
    modeMenu.setSelectedId(2, juce::sendNotificationSync);
    GuiTest::pump(30);
    EXPECT_EQ(record().playMode, 1);
    modeMenu.setSelectedId(1, juce::sendNotificationSync);
    GuiTest::pump(30);

    chooseKind(kOscWavetable);
    EXPECT_EQ(slotName(), "Mine/") << "a wavetable slot starts in the pack that holds wavetables";
    EXPECT_EQ(item().getCurrentLayout(), 4);
    pickInBrowser("Mine", "Mine/&Glass");
    EXPECT_EQ(sampleSection().getBrowser()->getEntries(), juce::StringArray({"Mine/&Glass"}))
        << "the wavetable browser lists wavetables only";
    auto* browser = sampleSection().getBrowser();
    EXPECT_TRUE(browser->isVisible()) << "the browser stays open for the next choice";
    EXPECT_EQ(slotName(), "Mine/&Glass");
    EXPECT_EQ(sampleSection().getSelector().getText(), "Mine/&Glass") << "the page shows the pick at once";
    // A press elsewhere in the editor closes it; one on the browser's panel does not, while its shadow margin
    // takes none.
    EXPECT_FALSE(browser->hitTest(5, 5));
    GuiTest::sendPointer(*browser, {40.0f, 30.0f}, juce::ModifierKeys::leftButtonModifier);
    GuiTest::sendPointer(*browser, {40.0f, 30.0f}, {});
    EXPECT_TRUE(browser->isVisible());
    GuiTest::sendPointer(front(), {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier);
    GuiTest::sendPointer(front(), {5.0f, 5.0f}, {});
    GuiTest::pump(10);
    EXPECT_FALSE(browser->isVisible()) << "a press elsewhere closes the browser";
    // One sine cycle per frame: the note's own pitch.
    EXPECT_NEAR(pitchOf(play(69)), 440.0, 6.0);
    item().updateDisplay();
    EXPECT_EQ(viewer.getView(), GUI_OSCViewer::View::wavetable);
    EXPECT_FALSE(viewer.getCurve().isEmpty());

    // A name the library lacks leaves the slot silent and says why.
    sampleSection().loadIntoSlot("Mine/Gone");
    EXPECT_EQ(viewer.getView(), GUI_OSCViewer::View::message);
    EXPECT_TRUE(viewer.getMessage().contains("Mine/Gone"));
    EXPECT_LT(TestAudio::peak(play(69).data(), 4096), 1e-6f);
}

// A user sample in "User Samples" of that many variations.
void writeUserSample(const juce::String& name, int variations)
{
    test::writeSampleDocument(OSHelpers::Samples::getSampleFolder("User Samples"), name, variations);
}

// The variation menu shows only where the slot's sample has variations; the info strip under the waveform
// describes the zone and keeps its text clear of the controls over it.
TEST_F(OscillatorPageTest, VariationMenuFollowsTheSampleAndTheInfoStripKeepsClearOfTheControls)
{
    writeUserSample("Pair", 2);
    writeUserSample("Solo", 1);
    chooseKind(kOscSample);
    struct Case
    {
        int kind;
        const char* sample;
        bool variations, menu;
    };
    // Only the sample player chooses among variations.
    const Case cases[] = {{kOscSample, "Mine/Sine", false, false},
                          {kOscSample, "Mine/+Duo", true, true},
                          {kOscCloud, "Mine/+Duo", true, false},
                          {kOscWavetable, "Mine/+Duo", false, false},
                          {kOscSample, "User Samples/Pair", true, true},
                          {kOscSample, "User Samples/Solo", false, false},
                          {kOscGrain, "Mine/Sine", false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sample);
        if (record().type != c.kind) chooseKind(c.kind);
        sampleSection().loadIntoSlot(c.sample);
        GuiTest::pump(10);
        EXPECT_EQ(sampleSection().hasVariations(), c.variations);
        EXPECT_EQ(sampleSection().getVariationMenu().isVisible(), c.menu);
    }

    chooseKind(kOscSample);
    pickInBrowser("Mine", "Mine/+Duo");
    GuiTest::pump(10);
    // The variation menu's "Velocity" is stored as 4.
    auto& variationMenu = sampleSection().getVariationMenu();
    ASSERT_TRUE(variationMenu.isVisible());
    variationMenu.setSelectedId(5, juce::sendNotificationSync);
    GuiTest::pump(30);
    EXPECT_EQ(record().variation, 4);

    item().updateDisplay();
    auto& viewer = sampleSection().getViewer();
    // Two variations of one zone each: the variation picker shows, the zone picker does not.
    ASSERT_TRUE(viewer.getVariationPicker().isVisible());
    EXPECT_FALSE(viewer.getZonePicker().isVisible());
    auto& picker = viewer.getVariationPicker();
    const auto cells = picker.computeCells();
    ASSERT_EQ(cells.size(), 2);
    picker.mouseDown(GuiTest::mouseAt(picker, cells[1].getCentre()));
    EXPECT_EQ(viewer.getVariation(), 1);
    EXPECT_EQ(viewer.getZone(), 0);
    EXPECT_EQ(viewer.getView(), GUI_OSCViewer::View::sample) << "the second variation's zone is drawn";
    auto& strip = viewer.getInfoPanel();
    ASSERT_TRUE(strip.isVisible());
    const auto texts = strip.getShownTexts();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts[0], "Root: " + engine().getNoteName(69));
    EXPECT_EQ(texts[2], "Len: 1000 ms");
    EXPECT_EQ(texts[3], "Loop: 500 ms") << "the loop's second half of the zone";
    const auto textArea = strip.getTextArea() + strip.getPosition() + viewer.getPosition();
    ASSERT_GT(textArea.getWidth(), 100);
    for (juce::Component* control : {static_cast<juce::Component*>(&sampleSection().getModeMenu()),
                                     static_cast<juce::Component*>(&variationMenu),
                                     static_cast<juce::Component*>(&sampleSection().getEditButton())})
        EXPECT_FALSE(control->getBounds().intersects(textArea)) << control->getName();
    // Without the variation menu the text starts right of the play mode menu.
    sampleSection().loadIntoSlot("Mine/Sine");
    GuiTest::pump(10);
    EXPECT_LT(strip.getLeftInset() + strip.getX() + viewer.getX(), variationMenu.getX() + 8);

    // A sample of no zones leaves the strip empty.
    sampleSection().loadIntoSlot("Mine/Gone");
    item().updateDisplay();
    EXPECT_TRUE(strip.getShownTexts().isEmpty());
    EXPECT_FALSE(strip.isVisible());
}

// A new browser starts from what the last one showed: its like filter (off, favourites only, no favourites) and
// whether "All Samples" was selected rather than the current sample's pack.
TEST_F(OscillatorPageTest, TheBrowserRemembersItsLikeFilterAndAllSamples)
{
    chooseKind(kOscSample);
    pickInBrowser("Mine", "Mine/Sine");
    engine().sampleNames->setFavoriteSample("Mine/Sine2", true);
    const auto reopen = [&]() -> GUI_SampleBrowser&
    {
        if (sampleSection().getBrowser() != nullptr && sampleSection().getBrowser()->isVisible())
            sampleSection().hideBrowser();
        sampleSection().showBrowser();
        return *sampleSection().getBrowser();
    };
    const auto clickLike = [](GUI_SampleBrowser& b)
    {
        b.getLikeButton().triggerClick();
        GuiTest::pump(20);
    };

    auto* browser = &reopen();
    EXPECT_FALSE(browser->showsAllSamples()) << "it opens on the current sample's pack";
    EXPECT_TRUE(browser->getEntries().contains("Mine/Sine"));
    clickLike(*browser);
    EXPECT_EQ(browser->getEntries(), juce::StringArray({"Mine/Sine2"}));
    clickLike(*browser);
    EXPECT_FALSE(browser->getEntries().contains("Mine/Sine2"));
    EXPECT_TRUE(browser->getEntries().contains("Mine/Sine"));
    browser->selectRow("All Samples");

    browser = &reopen();
    EXPECT_EQ(browser->getLikeButton().getTagState(), 2);
    EXPECT_TRUE(browser->showsAllSamples());
    EXPECT_FALSE(browser->getEntries().contains("Mine/Sine2"));
    clickLike(*browser);
    EXPECT_TRUE(browser->getEntries().contains("Mine/Sine2")) << "the third click turns the filter off";
    browser->selectRow("Mine");

    browser = &reopen();
    EXPECT_EQ(browser->getLikeButton().getTagState(), 0);
    EXPECT_FALSE(browser->showsAllSamples());
    engine().sampleNames->setFavoriteSample("Mine/Sine2", false);
}

// The search field as a user types into it: the lists follow each key, a search that finds something and is
// finished (Return, or a sample chosen after it) is offered again the next time, and choosing it runs it again.
TEST_F(OscillatorPageTest, TheBrowserSearchFiltersAsTypedAndOffersFinishedSearchesAgain)
{
    chooseKind(kOscSample);
    auto& names = *engine().sampleNames;
    for (const auto& term : names.getSearchTerms())
        names.removeSearchTerm(term);
    const auto open = [&]() -> GUI_SampleBrowser&
    {
        if (sampleSection().getBrowser() == nullptr || !sampleSection().getBrowser()->isVisible())
            sampleSection().getSelector().getClickSurface().triggerClick();
        // The click arrives asynchronously and replaces a hidden browser.
        EXPECT_TRUE(GuiTest::runUntil(
            [&] { return sampleSection().getBrowser() != nullptr && sampleSection().getBrowser()->isVisible(); }));
        return *sampleSection().getBrowser();
    };
    const auto type = [](GUI_SampleBrowser& b, const juce::String& keys)
    {
        auto& field = b.getSearchBox().editor;
        if (!field.hasKeyboardFocus(true)) field.grabKeyboardFocus();
        for (auto ch : keys)
            field.keyPressed(juce::KeyPress(int(ch), {}, ch));
        GuiTest::pump(20); // text changes reach the listeners asynchronously
    };
    const auto clear = [](GUI_SampleBrowser& b)
    {
        b.getSearchBox().clearButton.triggerClick();
        GuiTest::pump(20);
    };
    const auto pressReturn = [](GUI_SampleBrowser& b)
    {
        b.getSearchBox().editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        GuiTest::pump(20);
    };

    auto* browser = &open();
    browser->selectRow("All Samples");
    const auto everything = browser->getEntries();
    ASSERT_TRUE(everything.contains("Mine/Sine2") && everything.contains("Split/Keys"));
    const auto contentRows = browser->getRows();
    type(*browser, "SIN");
    EXPECT_EQ(browser->getEntries(), juce::StringArray({"Mine/Sine", "Mine/Sine2"})) << "any letter case matches";
    EXPECT_TRUE(browser->getSearchBox().clearButton.isVisible());
    type(*browser, "e2");
    EXPECT_EQ(browser->getEntries(), juce::StringArray({"Mine/Sine2"}));
    EXPECT_EQ(browser->getRows(), contentRows) << "a plain word leaves the content rows alone";
    auto* header = dynamic_cast<GUI_ListBox_header*>(browser->getEntryList().getHeaderComponent());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getText(), "ALL SAMPLES: 1 SAMPLE");
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(browser->getEntryList().getRowPosition(0, true).getY(), header->getBottom()) << "rows start under it";
    pressReturn(*browser);
    EXPECT_EQ(names.getSearchTerms().joinIntoString("|"), "SINe2") << "kept as typed";

    // A search that finds nothing is not kept; "/" and a word narrow the content rows as well.
    clear(*browser);
    type(*browser, "nothing here");
    EXPECT_TRUE(browser->getEntries().isEmpty());
    pressReturn(*browser);
    EXPECT_EQ(names.getSearchTerms().joinIntoString("|"), "SINe2");
    clear(*browser);
    EXPECT_EQ(browser->getEntries(), everything);
    type(*browser, "/spl");
    EXPECT_EQ(browser->getRows(), juce::StringArray({"All Samples", "---", "Split"}));
    EXPECT_EQ(browser->getEntries(), juce::StringArray({"Split/Keys"}));

    // Choosing a sample after a search finishes it too, trimmed; the newest term comes first.
    clear(*browser);
    type(*browser, "/mine duo ");
    ASSERT_EQ(browser->getEntries(), juce::StringArray({"Mine/+Duo"}));
    auto& list = browser->getEntryList();
    const auto row = list.getRowPosition(0, true).toFloat().getCentre();
    GuiTest::sendPointer(list, row, juce::ModifierKeys::leftButtonModifier);
    GuiTest::sendPointer(list, row, {});
    GuiTest::pump(20);
    EXPECT_EQ(slotName(), "Mine/+Duo") << "a click on the row loads it";
    EXPECT_EQ(names.getSearchTerms().joinIntoString("|"), "/mine duo|SINe2");
    EXPECT_TRUE(Tarq::getUserFolder().getChildFile("samplesearchterms.csv").existsAsFile());
    EXPECT_TRUE(browser->isVisible()) << "the browser stays open for the next choice";
    GuiTest::sendPointer(front(), {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier);
    GuiTest::sendPointer(front(), {5.0f, 5.0f}, {});

    // The next browser offers both while its field has focus, filtered by what is typed; a click on one runs it.
    browser = &open();
    browser->selectRow("All Samples");
    auto& box = browser->getSearchBox();
    box.editor.grabKeyboardFocus();
    ASSERT_TRUE(GuiTest::runUntil([&] { return box.isHistoryOpen() && box.getNumRows() == 2; }));
    EXPECT_EQ(box.getRow(0)->term, "/mine duo");
    EXPECT_GT(box.getBottom(), browser->getEntryList().getY()) << "the list opens over the lists below the field";
    type(*browser, "s");
    ASSERT_EQ(box.getNumRows(), 1);
    auto& earlier = *const_cast<Tarq::SearchEditor::HistoryRow*>(box.getRow(0));
    EXPECT_EQ(earlier.term, "SINe2");
    GuiTest::sendPointer(earlier, {20.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier);
    GuiTest::sendPointer(earlier, {20.0f, 5.0f}, {});
    ASSERT_TRUE(GuiTest::runUntil([&] { return !box.isHistoryOpen(); }));
    EXPECT_EQ(box.editor.getText(), "SINe2");
    EXPECT_EQ(browser->getEntries(), juce::StringArray({"Mine/Sine2"})) << "the earlier search runs again";
    // A row's delete button forgets its term for every later browser.
    clear(*browser);
    ASSERT_TRUE(GuiTest::runUntil([&] { return box.isHistoryOpen() && box.getNumRows() == 2; }));
    const_cast<Tarq::SearchEditor::HistoryRow*>(box.getRow(0))->deleteButton.triggerClick();
    ASSERT_TRUE(GuiTest::runUntil([&] { return box.getNumRows() == 1; }));
    EXPECT_EQ(names.getSearchTerms().joinIntoString("|"), "SINe2");
    for (const auto& term : names.getSearchTerms())
        names.removeSearchTerm(term);
}

// While a note sounds the sample viewer marks where the newest voice's play head is and moves to the zone that
// voice plays; with the note gone the marks go.
TEST_F(OscillatorPageTest, TheSampleViewerFollowsTheNewestVoice)
{
    chooseKind(kOscSample);
    pickInBrowser("Mine", "Mine/+Duo");
    GuiTest::pump(10);
    record().variation = 1; // round-robin: each note the other variation
    editor->directMemory.fieldChanged(&record().variation);
    engine().updateOscillatorSetup(slot());
    auto& viewer = sampleSection().getViewer();
    item().updateDisplay();
    ASSERT_EQ(viewer.getView(), GUI_OSCViewer::View::sample);
    EXPECT_TRUE(viewer.getPlayPositions().empty());

    juce::AudioBuffer<float> buffer(2, 256);
    const auto run = [&](std::optional<juce::MidiMessage> message, int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0 && message) midi.addEvent(*message, 0);
            buffer.clear();
            processor->processBlock(buffer, midi);
        }
    };
    std::set<int> shown;
    for (int round = 0; round < 2; ++round)
    {
        run(juce::MidiMessage::noteOn(1, 69, 0.9f), 4);
        item().updateDisplay();
        ASSERT_EQ(viewer.getPlayPositions().size(), 1u);
        const float early = viewer.getPlayPositions()[0];
        shown.insert(viewer.getVariation());
        run(std::nullopt, 20);
        item().updateDisplay();
        ASSERT_EQ(viewer.getPlayPositions().size(), 1u);
        EXPECT_GT(viewer.getPlayPositions()[0], early) << "the mark moves on with the play head";
        run(juce::MidiMessage::noteOff(1, 69), 200);
        item().updateDisplay();
        EXPECT_TRUE(viewer.getPlayPositions().empty());
    }
    EXPECT_EQ(shown, std::set<int>({0, 1})) << "the viewer showed the variation each note played";
}

// In every sample-based kind the viewer moves to the zone the newest voice plays and marks its read heads, or
// for the cloud and grain kinds its grains; only the kinds that play the loop mark where it starts.
TEST_F(OscillatorPageTest, TheSampleViewerShowsTheZoneAndHeadsOrGrainsOfEverySampleKind)
{
    chooseKind(kOscSample);
    pickInBrowser("Split", "Split/Keys");
    GuiTest::pump(10);
    auto& viewer = sampleSection().getViewer();
    item().updateDisplay();
    EXPECT_TRUE(viewer.getZonePicker().isVisible());
    EXPECT_EQ(viewer.getZonePicker().items.joinIntoString("|"), engine().getNoteName(57) + "|" + engine().getNoteName(69))
        << "the zones are named by their root notes";
    struct Case
    {
        int kind;
        bool grains;
        size_t loopMarkers;
    };
    const Case cases[] = {{kOscSample, false, 1},
                          {kOscTimestretch, false, 1},
                          {kOscRetro, false, 0},
                          {kOscCloud, true, 0},
                          {kOscGrain, true, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        chooseKind(c.kind);
        item().updateDisplay();
        ASSERT_EQ(viewer.getView(), GUI_OSCViewer::View::sample);
        EXPECT_EQ(viewer.getMarkers().size(), c.loopMarkers);
        const auto& heads = viewer.getPlayPositions();
        const auto& grains = viewer.getGrains();
        // Key 50 plays the first zone, key 80 the second.
        for (const int key : {50, 80})
        {
            SCOPED_TRACE(key);
            const int expected = key < 64 ? 0 : 1;
            run(juce::MidiMessage::noteOn(1, key, 0.9f), 12);
            item().updateDisplay();
            EXPECT_EQ(viewer.getZone(), expected) << "the viewer moved to the playing zone";
            EXPECT_EQ(viewer.getZonePicker().getValue(), expected);
            if (c.grains)
            {
                EXPECT_TRUE(heads.empty());
                ASSERT_FALSE(grains.empty()) << "the sounding grains are marked";
                for (const auto& g : grains)
                {
                    EXPECT_TRUE(g.position >= 0.0f && g.position <= float(viewer.getWidth())) << g.position;
                    EXPECT_TRUE(g.level >= 0.0f && g.level <= 1.0f) << g.level;
                    EXPECT_TRUE(g.y >= -1.0f && g.y <= 1.0f) << g.y;
                }
            }
            else
            {
                EXPECT_TRUE(grains.empty());
                ASSERT_FALSE(heads.empty());
                const float early = heads[0];
                run(std::nullopt, 20);
                item().updateDisplay();
                ASSERT_FALSE(heads.empty());
                EXPECT_GT(heads[0], early) << "the mark moves on with the play head";
            }
            run(juce::MidiMessage::noteOff(1, key), 200);
            item().updateDisplay();
            EXPECT_TRUE(heads.empty() && grains.empty()) << "the marks go with the note";
        }
    }
}

// The cloud and grain speeds read as factors and the cloud's chances as whole percentages; a typed text is
// stored in the field's own unit, and a double click returns a dial to the kind's default.
TEST_F(OscillatorPageTest, CloudGrainAndRetroDialsShowAndTakeTheirUnits)
{
    struct Case
    {
        int kind;
        const char* section;
        const char* dial;
        double value;
        const char* text;
    };
    const Case shown[] = {{kOscCloud, "Cloud", "Autospeed", 100.0, "1.0"},
                          {kOscCloud, "Cloud", "Autospeed", -1000.0, "-10.0"},
                          {kOscCloud, "Cloud", "Octvarchance", 64.0, "50%"},
                          {kOscCloud, "Cloud", "Octvarchance", 127.0, "99%"},
                          {kOscCloud, "Cloud", "Revvarchance", 32.0, "25%"},
                          {kOscGrain, "Grain", "Autospeed", -150.0, "-1.5"}};
    for (const auto& c : shown)
    {
        SCOPED_TRACE(juce::String(c.dial) + " " + juce::String(c.value));
        if (record().type != c.kind) chooseKind(c.kind);
        EXPECT_EQ(dialIn(c.section, c.dial).getTextFromValue(c.value), c.text);
    }

    chooseKind(kOscCloud);
    auto& cloud = engine().preset.cloud[slot()];
    auto& speed = dialIn("Cloud", "Autospeed");
    speed.setValue(speed.getValueFromText("2.5"), juce::sendNotificationSync);
    EXPECT_EQ(cloud.autoSpeed, 250);
    auto& chance = dialIn("Cloud", "Octvarchance");
    chance.setValue(chance.getValueFromText("50"), juce::sendNotificationSync);
    EXPECT_NEAR(cloud.octaveVariationChance, 63.5, 0.5) << "typed percent back to 0..127";
    chooseKind(kOscGrain);
    auto& grainSpeed = dialIn("Grain", "Autospeed");
    grainSpeed.setValue(grainSpeed.getValueFromText("-1.5"), juce::sendNotificationSync);
    EXPECT_EQ(engine().preset.grain[slot()].autoSpeed, -150);
    chooseKind(kOscRetro);
    auto& bits = dialIn("Retro", "Bits");
    bits.setValue(12.0, juce::sendNotificationSync);
    auto& retro = engine().preset.retro[slot()];
    EXPECT_EQ(retro.bits, 12);
    bits.setValue(bits.getDoubleClickReturnValue(), juce::sendNotificationSync);
    EXPECT_EQ(retro.bits, 8);
}

TEST_F(OscillatorPageTest, EveryKindFromTheMenuShowsItsSectionsAndSounds)
{
    chooseKind(kOscSample);
    pickInBrowser("Mine", "Mine/Sine");
    struct Case
    {
        int kind;
        const char* shown;
        const char* hidden;
    };
    // Sample kinds first: they keep the sample; then the wavetable, FM and the virtual analog.
    const Case cases[] = {{kOscSample, "Pitch", "Timestretch"},  {kOscTimestretch, "Timestretch", "Unison"},
                          {kOscRetro, "Retro", "Cloud"},         {kOscCloud, "Cloud", "Retro"},
                          {kOscGrain, "Grain", "1Up"},           {kOscWavetable, "Wavetable Phase", "Shift"},
                          {kOscFM, "FM", "Sample"},              {kOscVirtualAnalog, "Polygonal", "FM"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        chooseKind(c.kind);
        if (c.kind == kOscWavetable) pickInBrowser("Mine", "Mine/&Glass");
        EXPECT_EQ(record().type, c.kind);
        EXPECT_EQ(item().getCurrentLayout(), GUI_OscItem::layoutNumberFor(c.kind));
        EXPECT_TRUE(isShown(item(), "OSC"));
        EXPECT_TRUE(isShown(item(), "Ranges"));
        EXPECT_TRUE(isShown(item(), c.shown));
        EXPECT_FALSE(isShown(item(), c.hidden));
        EXPECT_EQ(item().getMainSection().getPresetButton().isVisible(), c.kind == kOscFM);
        const auto audio = play(69);
        EXPECT_TRUE(TestAudio::allFinite(audio.data(), int(audio.size())));
        EXPECT_GT(TestAudio::rms(audio.data(), int(audio.size())), 1e-3);
    }
    EXPECT_EQ(slotName(), "OSC/BASIC_SAW");

    // Every control with a field is bound to it, in every section, shown or not.
    for (auto* section : item().getSections())
        for (const auto& r : section->getRecords())
            if (r.address != nullptr && r.control != nullptr)
            {
                EXPECT_TRUE(editor->directMemory.isBound(*r.control)) << section->getName() << " " << r.name;
            }

    // The waveform menu of a virtual-analog slot changes what the slot plays.
    auto& menu = sampleSection().getWaveformMenu();
    for (int i = 0; i < menu.getNumItems(); ++i)
        if (menu.getItemText(i) == "Square") menu.setSelectedItemIndex(i, juce::sendNotificationSync);
    EXPECT_EQ(slotName(), "OSC/BASIC_SQR");

    // The viewer follows live edits: a pulse's width dial moves its falling edge.
    for (int i = 0; i < menu.getNumItems(); ++i)
        if (menu.getItemText(i) == "Pulse") menu.setSelectedItemIndex(i, juce::sendNotificationSync);
    ASSERT_EQ(slotName(), "OSC/PWM_PULSE");
    auto& viewer = sampleSection().getViewer();
    item().updateDisplay();
    const auto narrow = viewer.getCurve();
    GUI_Dial* pwm = nullptr;
    for (const auto& r : item().findSection("Mod")->getRecords())
        if (r.name == "PWM") pwm = dynamic_cast<GUI_Dial*>(r.control);
    ASSERT_NE(pwm, nullptr);
    pwm->setValue(120.0, juce::sendNotificationSync);
    GuiTest::pump(30);
    EXPECT_EQ(record().pulseWidth, 120);
    item().updateDisplay();
    EXPECT_FALSE(viewer.getCurve() == narrow);
}

namespace
{
// A descendant by its path of layout ids ("Unison/page1/vcs"), each matched without regard to case against a
// child's component id, else its name.
juce::Component* placed(juce::Component& root, const juce::String& path)
{
    juce::Component* c = &root;
    for (const auto& part : juce::StringArray::fromTokens(path, "/", ""))
    {
        juce::Component* next = nullptr;
        for (auto* child : c->getChildren())
            if ((child->getComponentID().isNotEmpty() ? child->getComponentID() : child->getName()).equalsIgnoreCase(part))
                next = child;
        if (next == nullptr) return nullptr;
        c = next;
    }
    return c;
}
} // namespace

// Every kind at the item's default size (1440 by 223): which sections show, and where the sections and their
// controls stand, as the base file and the kind file give them (worked out by hand from the files' numbers).
TEST_F(OscillatorPageTest, EveryKindPlacesItsSectionsAndTheirControlsAsItsLayoutFilesSay)
{
    ASSERT_EQ(item().getLocalBounds(), juce::Rectangle<int>(0, 0, 1440, 223));
    using R = juce::Rectangle<int>;
    struct Kind
    {
        int kind;
        std::vector<const char*> shown;
        std::vector<std::pair<const char*, R>> at;
    };
    // Placed alike by every kind but FM, which has no sample display.
    const std::vector<std::pair<const char*, R>> common = {
        {"OSC", {3, 3, 525, 105}},
        {"OSC/page1/*mode", {4, 4, 120, 20}},
        {"OSC/page1/*card", {4, 29, 517, 76}},
        {"OSC/page1/*accent", {4, 29, 4, 76}},
        {"OSC/page1/*bk1", {180, 42, 66, 49}},
        {"OSC/page1/*bk2", {475, 42, 38, 49}},
        {"OSC/page1/*solo", {499, 4, 22, 22}},
        {"OSC/page1/*mute", {476, 4, 22, 22}},
        {"OSC/page1/vol", {17, 49, 29, 29}},
        {"OSC/page1/det", {142, 49, 29, 29}},
        {"OSC/page1/rnd", {212, 49, 29, 29}},
        {"OSC/page1/AMt", {427, 49, 29, 29}},
        {"OSC/page1/del", {480, 49, 29, 29}},
        {"Ranges", {3, 108, 525, 112}},
        {"Ranges/header", {5, 5, 172, 20}},
        {"Ranges/header/!", {2, 1, 16, 16}},
        {"Ranges/page1/*card", {4, 28, 517, 80}},
        {"Ranges/page1/klow", {51, 32, 40, 14}},
        {"Ranges/page1/kFadeOut", {477, 32, 40, 14}},
        {"Ranges/page1/khigh", {434, 32, 40, 14}},
        {"Ranges/page1/key rangeL", {91, 32, 343, 14}},
        {"Ranges/page1/keyvis", {8, 50, 509, 30}},
        {"Ranges/page1/velvis", {8, 83, 509, 4}},
        {"Ranges/page1/vFadeOut", {477, 90, 40, 14}},
        {"Ranges/page1/velocity rangeL", {91, 90, 343, 14}}};
    // The sample kinds' display, 537 wide with the sample row and the editor button.
    const std::vector<std::pair<const char*, R>> wide = {
        {"Sample", {529, 3, 537, 217}},
        {"Sample/page1/*import", {511, 4, 22, 22}},
        {"Sample/page1/*next", {485, 4, 22, 22}},
        {"Sample/page1/*prev", {462, 4, 22, 22}},
        {"Sample/page1/*sample", {4, 4, 454, 22}},
        {"Sample/page1/*osc", {4, 32, 529, 181}},
        {"Sample/page1/mode", {5, 189, 101, 23}},
        {"Sample/page1/var", {107, 189, 101, 23}},
        {"Sample/page1/edit", {447, 188, 85, 25}},
        {"frame1", {1067, 3, 370, 217}}};
    const auto with = [](std::vector<std::pair<const char*, R>> a, const std::vector<std::pair<const char*, R>>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Kind kinds[] = {
        {kOscVirtualAnalog,
         {"Sample", "frame1", "Mod", "Sync", "Polygonal", "1UP", "Phase", "Unison"},
         with(common, {{"Sample", {529, 3, 477, 217}},
                       {"Sample/page1/*wave", {4, 4, 120, 22}},
                       {"Sample/page1/*osc", {4, 29, 469, 185}},
                       {"Sample/page1/mode", {5, 190, 101, 23}},
                       {"Sample/page1/var", {107, 190, 101, 23}},
                       {"frame1", {1007, 3, 430, 217}},
                       {"Mod", {1010, 3, 58, 107}},
                       {"Mod/header", {6, 5, 50, 20}},
                       {"Mod/page1/*card", {1, 29, 55, 78}},
                       {"Mod/page1/pwm", {14, 50, 29, 29}},
                       {"Sync", {1069, 3, 109, 107}},
                       {"Sync/page1/syncMode", {12, 49, 35, 36}},
                       {"Sync/page1/sync", {58, 49, 29, 29}},
                       {"Polygonal", {1179, 3, 167, 107}},
                       {"Polygonal/page1/phase", {21, 50, 29, 29}},
                       {"Polygonal/page1/teeth", {65, 50, 29, 29}},
                       {"Polygonal/page1/rot", {105, 50, 29, 29}},
                       {"1UP", {1349, 3, 84, 107}},
                       {"1UP/header/!", {7, 4, 12, 12}},
                       {"1UP/page1/vol", {29, 50, 29, 29}},
                       {"Phase", {1010, 110, 168, 106}},
                       {"Phase/page1/*bk", {80, 43, 66, 49}},
                       {"Phase/page1/mode", {22, 38, 75, 51}},
                       {"Phase/page1/min", {85, 49, 29, 29}},
                       {"Phase/page1/max", {113, 49, 29, 29}},
                       {"Unison", {1181, 110, 252, 106}},
                       {"Unison/header", {-2, 4, 244, 20}},
                       {"Unison/page1/mode", {34, 49, 75, 36}},
                       {"Unison/page1/vcs", {91, 45, 47, 32}},
                       {"Unison/page1/vcsL", {91, 79, 47, 16}},
                       {"Unison/page1/det", {149, 49, 29, 29}},
                       {"Unison/page1/wdth", {190, 49, 29, 29}}})},
        {kOscSample,
         {"Sample", "frame1", "Unison", "Pitch", "1UP", "Phase", "Shift"},
         with(with(common, wide), {{"Unison", {1068, 3, 215, 107}},
                                   {"Unison/header", {1, 5, 207, 20}},
                                   {"Unison/page1/*card", {3, 29, 212, 78}},
                                   {"Unison/page1/mode", {16, 50, 75, 36}},
                                   {"Unison/page1/vcs", {74, 46, 47, 32}},
                                   {"Unison/page1/vcsL", {74, 80, 47, 16}},
                                   {"Unison/page1/det", {133, 50, 29, 29}},
                                   {"Unison/page1/wdth", {173, 50, 29, 29}},
                                   {"Pitch", {1286, 3, 72, 107}},
                                   {"Pitch/page1/bpm", {12, 47, 47, 32}},
                                   {"Pitch/page1/bpmL", {12, 81, 47, 16}},
                                   {"1UP", {1361, 3, 72, 107}},
                                   {"1UP/page1/vol", {22, 49, 29, 29}},
                                   {"Phase", {1068, 110, 170, 106}},
                                   {"Phase/page1/min", {87, 49, 29, 29}},
                                   {"Phase/page1/max", {114, 49, 29, 29}},
                                   {"Shift", {1241, 110, 192, 106}},
                                   {"Shift/page1/variation", {35, 40, 75, 53}},
                                   {"Shift/page1/val", {110, 45, 47, 32}},
                                   {"Shift/page1/valL", {110, 79, 47, 16}}})},
        {kOscTimestretch,
         {"Sample", "frame1", "Timestretch", "Phase", "Shift"},
         with(with(common, wide), {{"Timestretch", {1067, 3, 370, 107}},
                                   {"Timestretch/header", {9, 5, 362, 20}},
                                   {"Timestretch/page1/*card", {4, 29, 362, 78}},
                                   {"Timestretch/page1/bpm", {32, 48, 48, 32}},
                                   {"Timestretch/page1/bpmL", {32, 82, 48, 16}},
                                   {"Timestretch/page1/mode", {104, 42, 50, 50}},
                                   {"Timestretch/page1/factor", {173, 50, 29, 29}},
                                   {"Timestretch/page1/order", {225, 52, 60, 24}},
                                   {"Timestretch/page1/orderL", {225, 78, 60, 16}},
                                   {"Timestretch/page1/1 Oct", {308, 52, 60, 24}},
                                   {"Phase", {1069, 110, 169, 106}},
                                   {"Phase/page1/min", {86, 49, 29, 29}},
                                   {"Phase/page1/max", {114, 49, 29, 29}},
                                   {"Shift", {1241, 110, 192, 106}},
                                   {"Shift/page1/val", {110, 46, 47, 32}}})},
        {kOscWavetable,
         {"Sample", "frame1", "Wavetable Phase", "1UP", "Phase", "Unison"},
         with(common, {{"Sample", {529, 3, 477, 217}},
                       {"Sample/page1/*import", {451, 4, 22, 22}},
                       {"Sample/page1/*prev", {402, 4, 22, 22}},
                       {"Sample/page1/*sample", {4, 4, 394, 22}},
                       {"Sample/page1/*osc", {4, 32, 469, 181}},
                       {"frame1", {1007, 3, 430, 217}},
                       {"Wavetable Phase", {1010, 3, 314, 107}},
                       {"Wavetable Phase/page1/pos", {43, 50, 29, 29}},
                       {"Wavetable Phase/page1/sync", {243, 50, 29, 29}},
                       {"1UP", {1327, 3, 106, 107}},
                       {"1UP/page1/vol", {39, 50, 29, 29}},
                       {"Phase", {1010, 110, 168, 106}},
                       {"Unison", {1181, 110, 252, 106}},
                       {"Unison/page1/vcs", {92, 46, 47, 32}},
                       {"Unison/page1/wdth", {190, 49, 29, 29}}})},
        {kOscRetro,
         {"Sample", "frame1", "Retro", "1UP", "Phase", "Shift"},
         with(with(common, wide), {{"Retro", {1067, 3, 257, 107}},
                                   {"Retro/header", {9, 5, 249, 20}},
                                   {"Retro/page1/single", {65, 55, 50, 12}},
                                   {"Retro/page1/mono", {65, 70, 50, 12}},
                                   {"Retro/page1/bits", {128, 50, 29, 29}},
                                   {"Retro/page1/rate", {168, 50, 29, 29}},
                                   {"1UP", {1327, 3, 106, 107}},
                                   {"Phase", {1067, 110, 171, 106}},
                                   {"Phase/page1/mode", {25, 41, 55, 51}},
                                   {"Phase/page1/min", {88, 49, 29, 29}},
                                   {"Shift", {1241, 110, 192, 106}},
                                   {"Shift/page1/variation", {35, 41, 65, 51}}})},
        {kOscCloud,
         {"Sample", "frame1", "Cloud", "Phase", "Shift"},
         with(with(common, wide), {{"Cloud", {1070, 3, 365, 107}},
                                   {"Cloud/page1/sync", {22, 92, 25, 12}},
                                   {"Cloud/page1/autoSpeed", {20, 50, 29, 29}},
                                   {"Cloud/page1/density", {53, 50, 29, 29}},
                                   {"Cloud/page1/revVarChance", {251, 50, 29, 29}},
                                   {"Cloud/page1/grainShape", {317, 50, 29, 29}},
                                   {"Phase", {1070, 110, 168, 106}},
                                   {"Shift", {1241, 110, 192, 106}}})},
        {kOscGrain,
         {"Sample", "frame1", "Grain", "Shift", "Phase"},
         with(with(common, wide), {{"Grain", {1070, 3, 168, 107}},
                                   {"Grain/page1/autoSpeed", {69, 50, 29, 29}},
                                   {"Grain/page1/sync", {72, 89, 25, 12}},
                                   {"Shift", {1241, 3, 192, 107}},
                                   {"Shift/page1/val", {110, 48, 47, 32}},
                                   {"Phase", {1070, 110, 363, 106}},
                                   {"Phase/page1/mode", {120, 38, 75, 51}},
                                   {"Phase/page1/min", {183, 49, 29, 29}},
                                   {"Phase/page1/max", {210, 49, 29, 29}}})},
        {kOscFM,
         {"FM"},
         with(common, {{"FM", {529, 3, 908, 217}},
                       {"FM/page1/algorithm", {4, 4, 115, 87}},
                       {"FM/page1/fmviewer", {4, 94, 115, 119}},
                       {"FM/page1/ov1", {122, 163, 270, 50}},
                       {"FM/page1/ov4", {122, 4, 270, 50}},
                       {"FM/page1/op1", {395, 4, 510, 210}},
                       {"OSC/page1/*preset", {132, 5, 18, 18}}})}};
    const char* const sections[] = {"frame1", "Mod", "Sync", "Unison", "Shift", "Phase", "1UP", "Pitch",
                                    "Timestretch", "Wavetable Phase", "Polygonal", "Sample", "FM", "Cloud",
                                    "Retro", "Grain"};
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(GUI_OscItem::layoutFileFor(k.kind));
        chooseKind(k.kind);
        for (const char* id : {"OSC", "Ranges"})
            EXPECT_TRUE(isShown(item(), id)) << id;
        for (const char* id : sections)
        {
            auto* section = placed(item(), id);
            ASSERT_NE(section, nullptr) << id;
            const bool shown = std::find_if(k.shown.begin(), k.shown.end(), [id](const char* s)
                                            { return juce::String(s) == id; }) != k.shown.end();
            EXPECT_EQ(section->isVisible(), shown) << id;
        }
        for (const auto& [path, bounds] : k.at)
        {
            auto* c = placed(item(), path);
            ASSERT_NE(c, nullptr) << path;
            EXPECT_EQ(c->getBounds(), bounds) << path;
        }
    }
}

// The base file alone (a kind file that places nothing) gives every section its own size and inner arrangement,
// the ones every sample kind overrides included, and undoes what the last kind file changed.
TEST_F(OscillatorPageTest, TheBaseLayoutFileAloneGivesEverySectionItsOwnGeometry)
{
    using R = juce::Rectangle<int>;
    const std::pair<const char*, R> base[] = {{"Mod", {0, 0, 58, 107}},
                                              {"Mod/header", {6, 5, 50, 20}},
                                              {"Mod/page1/*card", {1, 29, 55, 78}},
                                              {"Mod/page1/pwm", {14, 50, 29, 29}},
                                              {"Sync", {0, 0, 109, 107}},
                                              {"Sync/page1/syncMode", {12, 49, 35, 36}},
                                              {"Sync/page1/sync", {58, 49, 29, 29}},
                                              {"Phase", {0, 0, 168, 106}},
                                              {"Phase/header", {6, 4, 160, 20}},
                                              {"Phase/page1/*card", {1, 28, 168, 78}},
                                              {"Phase/page1/min", {85, 49, 29, 29}},
                                              {"Shift", {0, 0, 143, 118}},
                                              {"Shift/header", {4, 4, 135, 20}},
                                              {"Shift/page1/variation", {20, 38, 75, 51}},
                                              {"Shift/page1/val", {86, 41, 47, 32}},
                                              {"Shift/page1/valL", {86, 75, 47, 16}},
                                              {"Unison", {0, 0, 252, 106}},
                                              {"Unison/header/!", {7, 4, 12, 12}},
                                              {"Unison/page1/mode", {34, 49, 75, 36}},
                                              {"Unison/page1/vcs", {91, 45, 47, 32}},
                                              {"Unison/page1/det", {149, 49, 29, 29}},
                                              {"Unison/page1/wdth", {190, 49, 29, 29}},
                                              {"1UP", {0, 0, 84, 107}},
                                              {"1UP/page1/vol", {29, 50, 29, 29}},
                                              {"Polygonal", {0, 0, 167, 107}},
                                              {"Polygonal/page1/rot", {105, 50, 29, 29}},
                                              {"Pitch", {0, 0, 143, 110}},
                                              {"Pitch/header/!", {2, 2, 12, 12}},
                                              // Centred on 71.5 with the width's half truncated to 23: 48.5, rounded.
                                              {"Pitch/page1/bpm", {49, 50, 47, 32}},
                                              {"Pitch/page1/bpmL", {49, 84, 47, 16}},
                                              {"OSC", {0, 0, 525, 105}},
                                              {"OSC/page1/*preset", {132, 5, 18, 18}},
                                              {"Ranges", {0, 0, 525, 112}},
                                              {"Sample", {4, 154, 477, 217}},
                                              {"Sample/page1/*wave", {4, 4, 120, 22}},
                                              {"Sample/page1/*osc", {4, 29, 469, 185}}};
    using File = LayoutSupport::JsonFile;
    // After the sample kind, whose file narrows the unison section and widens the sample display.
    chooseKind(kOscSample);
    ASSERT_EQ(placed(item(), "Unison")->getWidth(), 215);
    item().getLayoutSupport().setLayoutInternal(
        juce::Array<File>{File{"constants.json", LayoutSupport::getLayoutText("constants.json")},
                          File{"layer_osc_base.json", LayoutSupport::getLayoutText("layer_osc_base.json")},
                          File{"layer_osc_none.json", R"({ "components": [] })"}});
    for (const auto& [path, bounds] : base)
    {
        auto* c = placed(item(), path);
        ASSERT_NE(c, nullptr) << path;
        // A section keeps the place the kind gave it; its size and everything inside are the base file's.
        EXPECT_EQ(juce::String(path).containsChar('/') || juce::String(path) == "Sample" ? c->getBounds()
                                                                                         : c->getLocalBounds(),
                  bounds)
            << path;
    }
}

// The small sections' choices and fields as the user clicks and types them: a press on a choice stores its value,
// the voices field shows two more than it stores, and the stretcher's mode takes a new stretcher, whose order and
// factor only "Pro" uses.
TEST_F(OscillatorPageTest, TheFrameSectionsChoicesAndFieldsStoreWhatTheyShow)
{
    // A press in the middle of a choice's row, as the user picks it.
    const auto pick = [](GUI_OscSection& section, const char* name, const char* choice)
    {
        auto* selector = dynamic_cast<GUI_RadioSelector*>(section.findControl(name));
        ASSERT_NE(selector, nullptr) << name;
        const int row = selector->labels.indexOf(choice);
        ASSERT_GE(row, 0) << choice;
        const float h = float(selector->getHeight()) / float(selector->labels.size());
        const juce::Point<float> at(float(selector->getWidth()) / 2, h * (float(row) + 0.5f));
        GuiTest::sendPointer(*selector, at, juce::ModifierKeys::leftButtonModifier);
        GuiTest::sendPointer(*selector, at, {});
        GuiTest::pump(10);
    };
    const auto number = [&](const char* section, const char* name)
    {
        auto* field = dynamic_cast<GUI_NumberSlider*>(item().findSection(section)->findControl(name));
        EXPECT_NE(field, nullptr) << section << " " << name;
        return field;
    };

    chooseKind(kOscVirtualAnalog);
    auto& sync = *item().findSection("Sync");
    pick(sync, "SyncMode", "Soft");
    EXPECT_EQ(record().syncMode, 1);
    pick(sync, "SyncMode", "Hard");
    EXPECT_EQ(record().syncMode, 0);
    pick(*item().findSection("Unison"), "Mode", "Random");
    EXPECT_EQ(record().unisonMode, 1);
    auto* voices = number("Unison", "Vcs");
    ASSERT_NE(voices, nullptr);
    EXPECT_EQ(voices->getTextFromValue(0.0), "2");
    EXPECT_EQ(voices->getTextFromValue(3.0), "5");
    voices->setValue(voices->getValueFromText("4"), juce::sendNotificationSync);
    EXPECT_EQ(record().unisonVoices, 2);
    voices->setValue(voices->getValueFromText("9"), juce::sendNotificationSync);
    EXPECT_EQ(record().unisonVoices, 3) << "no more than five voices";

    // The stretcher needs a sample, which the sample kinds keep between them.
    chooseKind(kOscSample);
    pickInBrowser("Mine", "Mine/Sine");
    pick(*item().findSection("Shift"), "Variation", "Random");
    EXPECT_EQ(record().variationShiftMode, 2);
    auto* shift = number("Shift", "Val");
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->getRange(), juce::Range<double>(-10.0, 10.0));
    auto* tempo = number("Pitch", "BPM");
    ASSERT_NE(tempo, nullptr);
    tempo->setValue(tempo->getValueFromText("140"), juce::sendNotificationSync);
    EXPECT_EQ(record().bpm, 140);

    chooseKind(kOscTimestretch);
    ASSERT_EQ(record().timestretchMode, 3);
    auto& stretch = *item().findSection("Timestretch");
    auto* order = dynamic_cast<GUI_DropdownMenu*>(stretch.findControl("Order"));
    ASSERT_NE(order, nullptr);
    auto& factor = dialIn("Timestretch", "Factor");
    const auto stretcher = [&] { return engine().oscillators[slot()].timestretch.get(); };
    struct Case
    {
        const char* mode;
        int stored, stretcherMode;
        bool pro;
    };
    for (const auto& c : {Case{"Efficient", 2, 1, false}, Case{"Solo", 1, 0, false}, Case{"Pro", 3, 2, true}})
    {
        SCOPED_TRACE(c.mode);
        pick(stretch, "Mode", c.mode);
        EXPECT_EQ(record().timestretchMode, c.stored);
        ASSERT_NE(stretcher(), nullptr);
        EXPECT_EQ(stretcher()->stretchMode, c.stretcherMode) << "the slot plays through a stretcher of the new mode";
        EXPECT_EQ(order->isEnabled(), c.pro);
        EXPECT_EQ(factor.isEnabled(), c.pro);
    }
    order->setSelectedId(129, juce::sendNotificationSync);
    EXPECT_EQ(record().timestretchOrder, 128);
    EXPECT_EQ(order->getText(), "128");
    factor.setValue(-7.0, juce::sendNotificationSync);
    EXPECT_EQ(record().timestretchFactor, -7);
    const auto audio = play(69);
    EXPECT_GT(TestAudio::rms(audio.data(), int(audio.size())), 1e-3);
}

// The sections' controls stand where "layer_osc_base.json" and the kind's file put them; an edit of a file moves
// them, the sample display's included.
TEST_F(OscillatorPageTest, TheSectionsControlsComeFromTheLayoutFiles)
{
    chooseKind(kOscVirtualAnalog);
    auto& volume = dialIn("OSC", "Vol");
    auto& pan = dialIn("OSC", "Pan");
    EXPECT_EQ(volume.getBounds(), juce::Rectangle<int>(17, 49, 29, 29));
    EXPECT_EQ(pan.getBounds().getCentreX(), 70);
    EXPECT_EQ(item().getMainSection().getKindMenu().getBounds(), juce::Rectangle<int>(4, 4, 120, 20));
    EXPECT_EQ(sampleSection().getWaveformMenu().getBounds(), juce::Rectangle<int>(4, 4, 120, 22));

    using File = LayoutSupport::JsonFile;
    const auto layOut = [&](int kind, const juce::String& base, const juce::String& kindText)
    {
        item().getLayoutSupport().setLayoutInternal(juce::Array<File>{
            File{"constants.json", LayoutSupport::getLayoutText("constants.json")}, File{"layer_osc_base.json", base},
            File{GUI_OscItem::layoutFileFor(kind), kindText}});
    };
    const auto base = LayoutSupport::getLayoutText("layer_osc_base.json");
    auto moved = base.replace("{ \"id\": \"vol\", \"cx\": 31,", "{ \"id\": \"vol\", \"cx\": 71,")
                     .replace("{ \"id\": \"*wave\", \"visible\": true, \"x\": 4,", "{ \"id\": \"*wave\", \"visible\": true, \"x\": 24,");
    ASSERT_EQ(moved.length(), base.length() + 1);
    layOut(kOscVirtualAnalog, moved, LayoutSupport::getLayoutText(GUI_OscItem::layoutFileFor(kOscVirtualAnalog)));
    EXPECT_EQ(volume.getBounds(), juce::Rectangle<int>(57, 49, 29, 29));
    // The next dial is placed from the one before it.
    EXPECT_EQ(pan.getBounds().getCentreX(), 110);
    EXPECT_EQ(sampleSection().getWaveformMenu().getBounds(), juce::Rectangle<int>(24, 4, 120, 22));

    // The sample kind's row: the import button 40 from the right moves the row's other controls with it.
    chooseKind(kOscSample);
    const juce::String sampleFile = GUI_OscItem::layoutFileFor(kOscSample);
    const auto kindText = LayoutSupport::getLayoutText(sampleFile);
    const auto narrower = kindText.replace("{\"id\": \"*import\", \"visible\": true, \"r\": \"parW - 4\"",
                                           "{\"id\": \"*import\", \"visible\": true, \"r\": \"parW - 40\"");
    ASSERT_NE(narrower, kindText);
    EXPECT_EQ(sampleSection().getImportButton().getBounds(), juce::Rectangle<int>(511, 4, 22, 22));
    layOut(kOscSample, base, narrower);
    EXPECT_EQ(sampleSection().getImportButton().getBounds(), juce::Rectangle<int>(475, 4, 22, 22));
    EXPECT_EQ(sampleSection().getNextButton().getBounds(), juce::Rectangle<int>(449, 4, 22, 22));
    EXPECT_EQ(sampleSection().getSelector().getBounds(), juce::Rectangle<int>(4, 4, 418, 22));
}

// A screen reader names every control the oscillator item shows, in every generator kind.
TEST_F(OscillatorPageTest, EveryShownControlOfEveryKindHasAScreenReaderTitle)
{
    for (const auto& [name, kind] : oscillatorKindMenu)
    {
        chooseKind(kind);
        juce::StringArray untitled;
        std::function<void(juce::Component&)> walk = [&](juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (!child->isShowing()) continue;
                const bool control = dynamic_cast<juce::Slider*>(child) != nullptr || dynamic_cast<juce::Button*>(child) != nullptr ||
                                     dynamic_cast<juce::ComboBox*>(child) != nullptr;
                if (control && child->isAccessible())
                    if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle().isEmpty())
                        untitled.add(c.getName() + "/" + child->getName());
                walk(*child);
            }
        };
        walk(item());
        EXPECT_TRUE(untitled.isEmpty()) << name << ": " << untitled.joinIntoString(", ");
    }
}

// The FM section shows every operator's row at once, A at the bottom, and the page of the operator last pressed.
TEST_F(OscillatorPageTest, TheFMRowsShowEveryOperatorAndAPressSelectsOne)
{
    chooseKind(kOscFM);
    auto& fm = item().getFMSection();
    auto& block = engine().preset.fm[slot()];
    // A new section shows operator A, its row drawn selected.
    EXPECT_EQ(fm.getSelectedOperator(), 0);
    for (int op = 0; op < 4; ++op)
    {
        auto& row = fm.getOverview(op);
        EXPECT_TRUE(row.isShowing()) << op;
        EXPECT_EQ(row.selected, op == 0) << op;
        EXPECT_EQ(fm.getOperatorPage(op).isVisible(), op == 0) << op;
        // Where "layer_osc_fm.json" puts them: 270 by 50 at x 122, stacked upwards from the section's foot.
        EXPECT_EQ(row.getBounds(), juce::Rectangle<int>(122, fm.getHeight() - 54 - 53 * op, 270, 50)) << op;
        EXPECT_EQ(row.getName(), "ov" + juce::String(op + 1));
    }
    auto& rowA = fm.getOverview(0);
    EXPECT_EQ(rowA.dials[1].getBounds().getCentre(), juce::Point<int>(86, 21)) << "the ratio dial leads the row";
    EXPECT_EQ(rowA.dials[2].getBounds().getCentreX(), 86 + 38);
    EXPECT_EQ(rowA.dials[0].getBounds().getCentreX(), 86 + 2 * 38);
    EXPECT_EQ(fm.getOperatorPage(0).getBounds(), juce::Rectangle<int>(395, 4, fm.getWidth() - 3 - 395, fm.getHeight() - 7));

    // A press on the letter selects the row and leaves the operator on; a press on a dial of another row
    // selects that operator while the dial still takes the drag.
    auto& rowC = fm.getOverview(2);
    ASSERT_EQ(block.op[2].Enabled, 1);
    pressOperatorRow(2, rowC.enableIndicator.getBounds().getCentre().toFloat());
    EXPECT_EQ(fm.getSelectedOperator(), 2);
    EXPECT_EQ(block.op[2].Enabled, 1);
    EXPECT_TRUE(rowC.selected);
    EXPECT_FALSE(rowA.selected);
    EXPECT_TRUE(fm.getOperatorPage(2).isShowing());
    EXPECT_FALSE(fm.getOperatorPage(0).isVisible());
    auto& levelB = fm.getOverview(1).dials[0];
    const int before = block.op[1].Level;
    const auto grab = levelB.getLocalBounds().getCentre().toFloat();
    GuiTest::sendPointer(levelB, grab, juce::ModifierKeys::leftButtonModifier);
    for (float dy = 4.0f; dy <= 40.0f; dy += 4.0f)
        GuiTest::sendPointer(levelB, grab - juce::Point<float>(0.0f, dy), juce::ModifierKeys::leftButtonModifier);
    GuiTest::sendPointer(levelB, grab - juce::Point<float>(0.0f, 40.0f), {});
    GuiTest::pump(20);
    EXPECT_EQ(fm.getSelectedOperator(), 1);
    EXPECT_GT(block.op[1].Level, before) << "the dial took the drag";

    // The dials' texts: ratio in hundredths, offset in tenths of a hertz, envelope times as times.
    auto& ratio = rowA.dials[1];
    EXPECT_EQ(ratio.getTextFromValue(100.0), "1.00");
    EXPECT_EQ(ratio.getTextFromValue(3200.0), "32.00");
    EXPECT_DOUBLE_EQ(ratio.getValueFromText("2.5"), 250.0);
    EXPECT_EQ(rowA.dials[2].getTextFromValue(10000.0), "1000 Hz");
    EXPECT_DOUBLE_EQ(rowA.dials[2].getValueFromText("440"), 4400.0);
    auto& operatorPage = fm.getOperatorPage(0);
    EXPECT_EQ(operatorPage.dials[0].getTextFromValue(64.0), Tarq::ModulationQueries::envelopeTimeToText(64.0));
    EXPECT_EQ(operatorPage.dials[2].getTextFromValue(64.0), "64");

    // Only the operators the algorithm feeds back offer their feedback dial, as soon as it is picked.
    const auto feedback = [&]
    {
        juce::String on;
        for (int op = 0; op < 4; ++op)
            if (fm.getOverview(op).dials[3].isEnabled()) on << "ABCD"[op];
        return on;
    };
    for (const auto& [algorithm, expected] : {std::pair{0, "D"}, {5, "AD"}, {10, "ABCD"}, {6, "BCD"}})
    {
        fm.getAlgorithmPicker().buttons[size_t(algorithm)].triggerClick();
        ASSERT_TRUE(GuiTest::runUntil([&] { return block.Algorithm == algorithm; }));
        EXPECT_EQ(feedback(), juce::String(expected)) << algorithm;
    }

    // Switched off in the diagram, an operator's letter dims without a click in the section.
    auto& diagram = fm.getAlgorithmView();
    diagram.mouseDown(GuiTest::mouseAt(diagram, diagram.getOperatorBox(3).getCentre()));
    EXPECT_EQ(block.op[3].Enabled, 0);
    EXPECT_FALSE(fm.getOverview(3).enableIndicator.getToggleState());
    EXPECT_TRUE(fm.getOverview(2).enableIndicator.getToggleState());

    // Every control of the section is named for screen readers.
    std::function<void(juce::Component&)> named = [&](juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            const bool control = dynamic_cast<juce::Slider*>(child) != nullptr || dynamic_cast<juce::Button*>(child) != nullptr ||
                                 dynamic_cast<juce::ComboBox*>(child) != nullptr;
            if (control && child->isAccessible())
                if (auto* handler = child->getAccessibilityHandler())
                {
                    EXPECT_TRUE(handler->getTitle().isNotEmpty()) << child->getName() << " in " << c.getName();
                }
            named(*child);
        }
    };
    named(fm);
}

TEST_F(OscillatorPageTest, OperatorRatioMovesThePartialAndTheAlgorithmPickerRewires)
{
    chooseKind(kOscFM);
    ASSERT_EQ(item().getCurrentLayout(), 5);
    auto& fm = item().getFMSection();
    // Algorithm 10 puts all four operators side by side as carriers.
    fm.getAlgorithmPicker().buttons[10].triggerClick();
    ASSERT_TRUE(GuiTest::runUntil([&] { return engine().preset.fm[slot()].Algorithm == 10; }));
    for (int op = 1; op < 4; ++op)
    {
        pressOperatorRow(op);
        EXPECT_EQ(fm.getSelectedOperator(), op);
        auto* level = dynamic_cast<GUI_Dial*>(fm.getOperatorControl(op, "Level"));
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(level->isShowing()) << "every operator's row shows its level";
        level->setValue(0.0, juce::sendNotificationSync);
    }
    pressOperatorRow(0);
    GuiTest::pump(30);
    EXPECT_EQ(engine().preset.fm[slot()].op[3].Level, 0);
    EXPECT_NEAR(pitchOf(play(57)), 220.0, 4.0);

    auto* ratio = dynamic_cast<GUI_Dial*>(fm.getOperatorControl(0, "Freqratio"));
    ASSERT_NE(ratio, nullptr);
    ratio->setValue(300.0, juce::sendNotificationSync);
    EXPECT_EQ(engine().preset.fm[slot()].op[0].Freqratio, 300);
    // The section applies its edits after a short delay, on a slow machine later than any fixed wait.
    double heard = 0.0;
    GuiTest::runUntil([&] { return std::abs((heard = pitchOf(play(57))) - 660.0) <= 8.0; }, 20000);
    EXPECT_NEAR(heard, 660.0, 8.0) << "ratio 3 moves the partial to the third harmonic";

    // The preset button saves the FM settings as a ".fm" file and loads them back.
    auto& presetButton = item().getMainSection().getPresetButton();
    ASSERT_TRUE(presetButton.isVisible());
    presetButton.triggerClick();
    ASSERT_TRUE(GuiTest::runUntil([&] { return item().getPresetsPopup() != nullptr; }));
    item().getPresetsPopup()->onSave("Third");
    const auto saved = ComponentPresetIO::userPresetsFolder().getChildFile("Third.fm");
    ASSERT_TRUE(saved.existsAsFile());
    ratio->setValue(100.0, juce::sendNotificationSync);
    GuiTest::pump(30);
    ASSERT_EQ(engine().preset.fm[slot()].op[0].Freqratio, 100);
    item().getPresetsPopup()->onLoad(saved);
    EXPECT_EQ(engine().preset.fm[slot()].op[0].Freqratio, 300);
    for (int op = 1; op < 4; ++op)
        EXPECT_EQ(engine().preset.fm[slot()].op[op].Level, 0) << op;
    EXPECT_DOUBLE_EQ(ratio->getValue(), 300.0) << "the dial follows the loaded settings";
    const auto loaded = play(57);
    EXPECT_NEAR(pitchOf(loaded), 660.0, 8.0);

    // A click on operator A's box in the diagram switches it off: the carrier's partial goes.
    auto& diagram = fm.getAlgorithmView();
    const auto box = diagram.getOperatorBox(0);
    diagram.mouseDown(GuiTest::mouseAt(diagram, box.getCentre()));
    EXPECT_EQ(engine().preset.fm[slot()].op[0].Enabled, 0);
    const auto off = play(57);
    EXPECT_LT(TestAudio::rms(off.data(), int(off.size())), 0.1 * TestAudio::rms(loaded.data(), int(loaded.size())));
}

// Drawing an operator's harmonics makes it play the drawn partials; the waveform views follow.
TEST_F(OscillatorPageTest, DrawnHarmonicsMoveThePartialAndTheWaveformViewsFollow)
{
    chooseKind(kOscFM);
    auto& fm = item().getFMSection();
    fm.getAlgorithmPicker().buttons[10].triggerClick();
    ASSERT_TRUE(GuiTest::runUntil([&] { return engine().preset.fm[slot()].Algorithm == 10; }));
    for (int op = 1; op < 4; ++op)
        engine().preset.fm[slot()].op[op].Level = 0;
    engine().updateOscillatorSetup(slot());
    EXPECT_NEAR(pitchOf(play(57)), 220.0, 4.0);

    auto& viewer = sampleSection().getViewer();
    item().updateDisplay();
    EXPECT_EQ(viewer.getView(), GUI_OSCViewer::View::fm);
    const auto sineVoice = viewer.getFMView().getSamples();
    ASSERT_EQ(sineVoice.size(), 2048u);
    const auto sineOperator = fm.getOperatorWaveform(0).getSamples();

    auto& bars = fm.getHarmonics(0);
    ASSERT_TRUE(bars.isShowing());
    EXPECT_FLOAT_EQ(bars.getValues()[0], 1.0f) << "a sine is its fundamental alone";
    const auto inner = bars.getInnerArea();
    const auto dragTo = [&](int harmonic, float y, juce::ModifierKeys mods)
    {
        bars.mouseDrag(GuiTest::mouseAt(bars, {bars.getBarSpan(harmonic).getStart() + 1.0f, y}, mods));
    };
    // Shift clears the fundamental; the third harmonic is drawn to full height.
    dragTo(0, inner.getCentreY(), juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    auto& block = engine().preset.fm[slot()].op[0];
    EXPECT_EQ(block.Waveform, 7) << "drawing makes the wave the user's";
    auto* waveMenu = dynamic_cast<GUI_DropdownMenu*>(fm.getOperatorControl(0, "Waveform"));
    ASSERT_NE(waveMenu, nullptr);
    EXPECT_EQ(waveMenu->getText(), "user");
    dragTo(2, inner.getY(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_FLOAT_EQ(block.userHarmonics[0], 0.0f);
    EXPECT_FLOAT_EQ(block.userHarmonics[2], 1.0f);
    EXPECT_EQ(block.userHarmonicCodes[2], 32767);
    EXPECT_NEAR(pitchOf(play(57)), 660.0, 8.0) << "the drawn partial sounds";
    EXPECT_NE(fm.getOperatorWaveform(0).getSamples(), sineOperator) << "the operator's view follows the drawing";
    EXPECT_NE(viewer.getFMView().getSamples(), sineVoice) << "and so does the voice's";

    // All sixteen at full height: each keeps 1/16 of the sum, played from the root of it.
    for (int h = 0; h < 16; ++h)
        dragTo(h, inner.getY(), juce::ModifierKeys::leftButtonModifier);
    for (int h = 0; h < 16; ++h)
    {
        EXPECT_FLOAT_EQ(block.userHarmonics[h], 1.0f / 16.0f) << h;
        EXPECT_EQ(block.userHarmonicCodes[h], 8192) << h;
        EXPECT_EQ(block.userHarmonicMagnitudes[h], 8192) << h;
    }
    EXPECT_FLOAT_EQ(bars.getValues()[5], 1.0f) << "the bars keep the drawing until the next reload";

    // A lone operator's view shows its own wave even while the algorithm makes it a modulator.
    const auto quiet = fm.getOperatorWaveform(1).getSamples();
    pressOperatorRow(1);
    auto* squareMenu = dynamic_cast<GUI_DropdownMenu*>(fm.getOperatorControl(1, "Waveform"));
    ASSERT_NE(squareMenu, nullptr);
    squareMenu->setSelectedId(3, juce::sendNotificationSync);
    GuiTest::pump(30);
    EXPECT_EQ(engine().preset.fm[slot()].op[1].Waveform, 2);
    const auto square = fm.getOperatorWaveform(1).getSamples();
    EXPECT_NE(square, quiet);
    EXPECT_GT(TestAudio::rms(square.data(), int(square.size())), 0.1);
}

// While a voice of the layer sounds the FM views draw at its pitch, a fifth of the way up from 16.8 with the note
// held within 36..96, and at note 30 without one; each change of the voice draws the curve again.
TEST_F(OscillatorPageTest, TheFMViewsFollowTheSoundingVoice)
{
    chooseKind(kOscFM);
    // The FM layout shows the operators' views (the sample row with the whole voice's view is hidden).
    auto& view = item().getFMSection().getOperatorWaveform(0);
    ASSERT_TRUE(view.isShowing());
    item().updateDisplay();
    EXPECT_EQ(view.getLiveNote(), -1.0f);
    EXPECT_EQ(view.renderNote(), 30.0f);
    const auto idle = view.getSamples();

    juce::AudioBuffer<float> buffer(2, 256);
    const auto run = [&](const juce::MidiMessage& message, int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0) midi.addEvent(message, 0);
            buffer.clear();
            processor->processBlock(buffer, midi);
        }
    };
    struct Case
    {
        int note;
        float rendered;
    };
    for (const auto& c : {Case{96, 36.0f}, Case{60, 28.8f}, Case{30, 24.0f}})
    {
        SCOPED_TRACE(c.note);
        run(juce::MidiMessage::noteOn(1, c.note, 0.9f), 8);
        item().updateDisplay();
        EXPECT_NEAR(view.getLiveNote(), float(c.note), 0.01f);
        EXPECT_NEAR(view.renderNote(), c.rendered, 0.01f);
        EXPECT_NEAR(view.getLiveDrive(), float(record().drive) / 127.0f, 0.01f);
        if (c.note == 96)
        {
            EXPECT_NE(view.getSamples(), idle) << "drawn again at the voice's pitch";
        }
        run(juce::MidiMessage::noteOff(1, c.note), 200);
    }
    item().updateDisplay();
    EXPECT_EQ(view.getLiveNote(), -1.0f) << "with the voice gone it rests at note 30";
    EXPECT_EQ(view.getSamples(), idle);
}

// The FM views draw with the operator modulation the sounding voice plays with: its elements are copied into the
// private generator, so a velocity that lowers operator A's level draws a smaller wave than the same note unmodulated.
TEST_F(OscillatorPageTest, TheFMViewsTakeTheSoundingVoicesOperatorModulation)
{
    chooseKind(kOscFM);
    auto& view = item().getFMSection().getOperatorWaveform(0);
    ASSERT_TRUE(view.isShowing());
    const auto drawnAt = [&](int depth)
    {
        routeVelocity("Fm1Lev", depth);
        run(juce::MidiMessage::noteOn(1, 72, 1.0f), 8);
        item().updateDisplay();
        const auto elements = view.getLiveElements();
        const auto samples = view.getSamples();
        run(juce::MidiMessage::noteOff(1, 72), 200);
        item().updateDisplay();
        return std::pair{elements, TestAudio::rms(samples.data(), int(samples.size()))};
    };
    const auto [plainElements, plain] = drawnAt(0);
    const auto [lowered, quiet] = drawnAt(-90);
    EXPECT_EQ(plainElements[0], 0.0f);
    EXPECT_LT(lowered[0], -0.5f) << "operator A's level offset";
    for (size_t e = 1; e < lowered.size(); ++e)
        EXPECT_EQ(lowered[e], 0.0f) << e;
    EXPECT_LT(quiet, plain * 0.7) << "plain " << plain << ", lowered " << quiet;
    EXPECT_EQ(view.getLiveElements()[0], 0.0f) << "nothing is copied without a voice";
}

// The virtual-analog picture is rendered by a generator: at note 52 without a voice, and while a note sounds at a
// pitch that rises with it, so a high note shows more periods.
TEST_F(OscillatorPageTest, TheVirtualAnalogPictureFollowsTheSoundingVoice)
{
    chooseKind(kOscVirtualAnalog);
    sampleSection().loadIntoSlot("OSC/BASIC_SINE");
    auto& viewer = sampleSection().getViewer();
    item().updateDisplay();
    ASSERT_EQ(viewer.getView(), GUI_OSCViewer::View::virtualAnalog);
    EXPECT_EQ(viewer.getLiveNote(), -1.0f);
    // Upward crossings of the centre line by the drawn curve.
    const auto periods = [&]
    {
        const float mid = float(viewer.getHeight()) / 2.0f;
        int crossings = 0;
        float last = mid;
        for (juce::Path::Iterator it(viewer.getCurve()); it.next();)
        {
            if (last > mid && it.y1 <= mid) ++crossings;
            last = it.y1;
        }
        return crossings;
    };
    const int idle = periods();
    EXPECT_GE(idle, 3);

    juce::AudioBuffer<float> buffer(2, 256);
    for (int b = 0; b < 8; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 96, 0.9f), 0);
        buffer.clear();
        processor->processBlock(buffer, midi);
    }
    item().updateDisplay();
    EXPECT_GT(viewer.getLiveNote(), 50.0f);
    EXPECT_GT(periods(), 2 * idle) << "the voice's high note shows more periods";
}

// The virtual-analog picture takes what the sounding voice plays with: the pulse width its modulation moves and
// the polygon's rotation phase where the voice has reached it.
TEST_F(OscillatorPageTest, TheVirtualAnalogPictureTakesTheVoicesPulseWidthAndPolygonPhase)
{
    chooseKind(kOscVirtualAnalog);
    sampleSection().loadIntoSlot("OSC/PWM_PULSE");
    dialIn("Mod", "PWM").setValue(32.0, juce::sendNotificationSync);
    GuiTest::pump(30);
    routeVelocity("Pwm", 50);
    auto& viewer = sampleSection().getViewer();
    item().updateDisplay();
    ASSERT_EQ(viewer.getView(), GUI_OSCViewer::View::virtualAnalog);
    // The share of a period the drawn pulse spends above its mean.
    const auto duty = [](const std::vector<float>& s)
    {
        if (s.empty()) return 0.0;
        double mean = 0.0;
        for (const float v : s)
            mean += v;
        mean /= double(s.size());
        return double(std::count_if(s.begin(), s.end(), [mean](float v) { return v > mean; })) / double(s.size());
    };
    const double idle = duty(viewer.getShapeSamples());

    run(juce::MidiMessage::noteOn(1, 60, 1.0f), 8);
    item().updateDisplay();
    const auto& live = viewer.getLiveShape();
    EXPECT_NEAR(live.pulseWidth, 50.0f / 127.0f, 0.02f) << "the full velocity's modulation";
    EXPECT_EQ(live.polygonPhase, -1.0f) << "only the polygon has a rotation phase";
    const double played = duty(viewer.getShapeSamples());
    EXPECT_GT(std::abs(played - idle), 0.25) << "idle " << idle << ", played " << played;
    run(juce::MidiMessage::noteOff(1, 60), 200);
    item().updateDisplay();
    EXPECT_EQ(viewer.getLiveShape().pulseWidth, 0.0f);
    EXPECT_NEAR(duty(viewer.getShapeSamples()), idle, 0.01) << "with the voice gone the stored width is drawn";

    // A turning polygon: each look at the voice finds it further round, and the picture turns with it.
    sampleSection().loadIntoSlot("OSC/POLYGONAL");
    dialIn("Polygonal", "Rot").setValue(90.0, juce::sendNotificationSync);
    GuiTest::pump(30);
    item().updateDisplay();
    const auto still = viewer.getShapeSamples();
    run(juce::MidiMessage::noteOn(1, 60, 1.0f), 8);
    std::set<float> phases;
    std::vector<std::vector<float>> pictures;
    for (int look = 0; look < 3; ++look)
    {
        item().updateDisplay();
        const float phase = viewer.getLiveShape().polygonPhase;
        EXPECT_GE(phase, 0.0f);
        EXPECT_LT(phase, 1.0f);
        phases.insert(phase);
        pictures.push_back(viewer.getShapeSamples());
        run(std::nullopt, 3);
    }
    EXPECT_EQ(phases.size(), 3u) << "the phase moves on between looks";
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], still);
    run(juce::MidiMessage::noteOff(1, 60), 200);
}

// The sample and virtual-analog drawings follow, at once, the dials that colour what the slot plays: drive and
// post filter for both, the polygon's own settings for the polygon.
TEST_F(OscillatorPageTest, TheDrawingsFollowTheDialsThatShapeTheSound)
{
    struct Case
    {
        int kind;
        const char* section;
        const char* dial;
        double value;
    };
    const Case cases[] = {{kOscSample, "OSC", "Drv", 127.0},       {kOscSample, "OSC", "Fold", 100.0},
                          {kOscSample, "OSC", "Asym", 90.0},       {kOscVirtualAnalog, "OSC", "Drv", 127.0},
                          {kOscVirtualAnalog, "OSC", "Fold", 100.0}, {kOscVirtualAnalog, "Polygonal", "Teeth", 90.0},
                          {kOscWavetable, "OSC", "Drv", 127.0},    {kOscWavetable, "Wavetable Phase", "Bend", 40.0}};
    auto& viewer = sampleSection().getViewer();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.kind) + " " + c.dial);
        if (record().type != c.kind)
        {
            chooseKind(c.kind);
            if (c.kind == kOscSample) pickInBrowser("Mine", "Mine/Sine");
            if (c.kind == kOscVirtualAnalog) sampleSection().loadIntoSlot("OSC/POLYGONAL");
            if (c.kind == kOscWavetable) pickInBrowser("Mine", "Mine/&Glass");
        }
        auto& dial = dialIn(c.section, c.dial);
        dial.setValue(0.0, juce::sendNotificationSync);
        item().updateDisplay();
        const auto plain = viewer.getCurve();
        const auto stack = viewer.getStackedFrames();
        ASSERT_FALSE(plain.isEmpty());
        dial.setValue(c.value, juce::sendNotificationSync);
        EXPECT_FALSE(viewer.getCurve() == plain) << "drawn again on the edit";
        if (c.kind == kOscWavetable)
        {
            EXPECT_FALSE(viewer.getStackedFrames() == stack) << "every frame drawn again";
        }
        dial.setValue(0.0, juce::sendNotificationSync);
        EXPECT_TRUE(viewer.getCurve() == plain);
    }
}

// The wavetable drawing is a stack of the table's frames played by a private generator, as many as the height has
// room for, with the frame at the position highlighted; a note whose velocity moves the position moves the
// highlight along the stack without drawing the stack again.
TEST_F(OscillatorPageTest, TheWavetableStackHighlightsThePlayingPosition)
{
    chooseKind(kOscWavetable);
    pickInBrowser("Mine", "Mine/&Glass");
    auto& viewer = sampleSection().getViewer();
    item().updateDisplay();
    ASSERT_EQ(viewer.getView(), GUI_OSCViewer::View::wavetable);
    ASSERT_TRUE(viewer.showsAllFrames());
    const int h = viewer.getHeight();
    EXPECT_EQ(viewer.sliceCount(), std::clamp(int(float(h) * 16.0f / 9.0f - 64.0f), 32, 128));
    int slices = 0;
    for (juce::Path::Iterator it(viewer.getStackedFrames()); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath) ++slices;
    EXPECT_EQ(slices, viewer.sliceCount());
    EXPECT_FLOAT_EQ(viewer.getLiveTable().position, 0.0f);
    // One sine period per frame: the highlighted frame swings both ways about its base.
    const auto& frame = viewer.getShapeSamples();
    ASSERT_EQ(frame.size(), 128u);
    EXPECT_GT(*std::max_element(frame.begin(), frame.end()), 0.3f);
    EXPECT_LT(*std::min_element(frame.begin(), frame.end()), -0.3f);

    const auto stack = viewer.getStackedFrames();
    const auto still = viewer.getCurve();
    routeVelocity("WtPos", 80);
    run(juce::MidiMessage::noteOn(1, 60, 1.0f), 8);
    item().updateDisplay();
    EXPECT_NEAR(viewer.getLiveTable().position, 80.0f / 127.0f, 0.02f) << "the voice's position";
    EXPECT_FALSE(viewer.getCurve() == still) << "the highlight moved";
    EXPECT_TRUE(viewer.getStackedFrames() == stack) << "the stack stays as drawn";
    run(juce::MidiMessage::noteOff(1, 60), 200);
    item().updateDisplay();
    EXPECT_FLOAT_EQ(viewer.getLiveTable().position, 0.0f) << "back to the stored position";
    EXPECT_TRUE(viewer.getCurve() == still);
}

// The phase mode selector names what a note start does with the stored value: "Fixed" starts every note at "Min"
// ("Max" has no say), "Random" anywhere between "Min" and "Max", "Velocity" the more of the way up the harder
// the note.
TEST_F(OscillatorPageTest, ThePhaseModeSelectorNamesWhatANoteStartDoes)
{
    chooseKind(kOscVirtualAnalog);
    sampleSection().loadIntoSlot("OSC/BASIC_SINE");
    auto* selector = dynamic_cast<GUI_RadioSelector*>(item().findSection("Phase")->findControl("Mode"));
    ASSERT_NE(selector, nullptr);
    // One start for the slot's voice, not a spread of starts for unison copies.
    record().unisonMode = 0;
    auto& maximum = dialIn("Phase", "Max");
    dialIn("Phase", "Min").setValue(30.0, juce::sendNotificationSync);
    maximum.setValue(90.0, juce::sendNotificationSync);
    GuiTest::pump(30);
    // Where the slot's generator started the note's voice.
    const auto startOf = [&](juce::uint8 velocity)
    {
        run(juce::MidiMessage::noteOn(1, 69, velocity), 2);
        const int voice = engine().newestLayerVoice[size_t(item().getLayer())].load();
        const float start = voice >= 0 ? engine().oscillators[slot()].vaMain->voices[voice].startPhase : -1.0f;
        run(juce::MidiMessage::noteOff(1, 69), 200);
        return start;
    };
    struct Case
    {
        const char* text;
        int stored;
        bool maxEnabled;
    };
    for (const auto& c : {Case{"Fixed", 2, false}, Case{"Random", 0, true}, Case{"Velocity", 1, true}})
    {
        SCOPED_TRACE(c.text);
        ASSERT_GE(selector->labels.indexOf(c.text), 0);
        selector->setValue(double(selector->labels.indexOf(c.text)), juce::sendNotificationSync);
        GuiTest::pump(30);
        EXPECT_EQ(record().phaseMode, c.stored);
        EXPECT_EQ(maximum.isEnabled(), c.maxEnabled);
        const float soft = startOf(32), hard = startOf(127), again = startOf(127);
        if (c.stored == 2)
        {
            for (const float start : {soft, hard, again})
                EXPECT_NEAR(start, 0.3f, 1e-5f);
        }
        if (c.stored == 0)
        {
            // Starts come in whole percents, so two notes share one now and then: among several notes at one
            // velocity, all alike would mean one start for every note.
            std::set<float> starts{soft, hard, again};
            for (int note = 0; note < 5; ++note)
                starts.insert(startOf(127));
            for (const float start : starts)
            {
                EXPECT_GE(start, 0.3f - 1e-5f);
                EXPECT_LE(start, 0.9f + 1e-5f);
            }
            EXPECT_GE(starts.size(), 3u) << "a start of its own for each note";
        }
        if (c.stored == 1)
        {
            EXPECT_NEAR(soft, 0.3f + 0.6f * 32.0f / 128.0f, 0.011f);
            EXPECT_NEAR(hard, 0.3f + 0.6f * 127.0f / 128.0f, 0.011f);
            EXPECT_FLOAT_EQ(hard, again);
        }
    }
}

// Dragging a start-phase dial fades in the range a new note starts in over the viewer, and it follows the dial
// until the drag ends and it fades out.
TEST_F(OscillatorPageTest, DraggingAPhaseDialShowsTheStartRange)
{
    auto& viewer = sampleSection().getViewer();
    auto& minimum = dialIn("Phase", "Min");
    const auto press = [&](bool dragged, float dx)
    {
        const auto centre = minimum.getLocalBounds().getCentre().toFloat();
        return GuiTest::mouseAt(minimum, centre.translated(0.0f, -dx), juce::ModifierKeys::leftButtonModifier, 1,
                                dragged);
    };
    const auto ticks = [&](int n)
    {
        for (int i = 0; i < n; ++i)
            item().updateDisplay();
    };
    struct Case
    {
        int kind, playMode, phaseMode;
        // Expected edges as shares of the sample's width or of the middle period; a fixed start is one line.
        float first, second;
    };
    const Case cases[] = {{kOscSample, 0, 0, 0.2f, 0.8f},
                          {kOscSample, 1, 0, 0.8f, 0.2f},
                          {kOscSample, 0, 2, 0.2f, 0.2f},
                          {kOscVirtualAnalog, 0, 1, 0.2f, 0.8f},
                          {kOscVirtualAnalog, 0, 2, 0.2f, 0.2f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.kind) + " " + juce::String(c.playMode) + " " + juce::String(c.phaseMode));
        chooseKind(c.kind);
        if (c.kind == kOscSample) pickInBrowser("Mine", "Mine/Sine");
        record().playMode = i8(c.playMode);
        record().phaseMode = i8(c.phaseMode);
        record().phaseMax = 80;
        editor->directMemory.fieldChanged(&record().phaseMode);
        dialIn("Phase", "Min").setValue(10.0, juce::sendNotificationSync);
        item().updateDisplay();
        ASSERT_TRUE(viewer.getView() == GUI_OSCViewer::View::sample
                    || viewer.getView() == GUI_OSCViewer::View::virtualAnalog);
        EXPECT_FALSE(viewer.getStartRange().has_value());
        const auto before = GuiTest::paintToImage(viewer);

        // The press starts the drag; dragging up raises "Min" to 20.
        minimum.mouseDown(press(false, 0.0f));
        for (float dx = 1.0f; minimum.getValue() < 20.0 && dx < 400.0f; dx += 1.0f)
            minimum.mouseDrag(press(true, dx));
        ASSERT_EQ(record().phaseMin, 20);
        ticks(12);
        EXPECT_LT(viewer.getHoverFade(), 1.0f);
        ticks(1);
        EXPECT_EQ(viewer.getHoverFade(), 1.0f) << "full after 13 ticks";
        const auto range = viewer.getStartRange();
        ASSERT_TRUE(range.has_value());
        const float w = float(viewer.getWidth());
        float origin = 2.0f, span = w - 4.0f;
        if (c.kind == kOscVirtualAnalog)
        {
            // The picture without a voice is rendered at note 52; its middle period holds the range.
            span = w * float(44100.0 / (220.0 * std::pow(2.0, (52.0 - 69.0) / 12.0))) / 2048.0f;
            origin = w / 2.0f - span / 2.0f;
        }
        EXPECT_NEAR(range->first, origin + c.first * span, 0.5f);
        EXPECT_NEAR(range->second, origin + c.second * span, 0.5f);

        // Painted: only the columns the band and its two 2-pixel lines cover change.
        const auto shown = GuiTest::paintToImage(viewer);
        int changedInside = 0, changedOutside = 0;
        const float lo = std::min(range->first, range->second) - 1.0f, hi = std::max(range->first, range->second) + 1.0f;
        for (int x = 0; x < shown.getWidth(); ++x)
            for (int y = 0; y < shown.getHeight(); y += 4)
                if (shown.getPixelAt(x, y) != before.getPixelAt(x, y))
                    ++(float(x + 1) > lo && float(x) < hi ? changedInside : changedOutside);
        EXPECT_GT(changedInside, 0);
        EXPECT_EQ(changedOutside, 0);

        minimum.mouseUp(press(true, 0.0f));
        ticks(12);
        EXPECT_GT(viewer.getHoverFade(), 0.0f);
        ticks(1);
        EXPECT_EQ(viewer.getHoverFade(), 0.0f) << "gone 13 ticks after the drag";
        EXPECT_FALSE(viewer.getStartRange().has_value());
    }
}

// The ranges section: note menus that cannot cross, velocity fields whose limits follow each other, and a key
// range that silences the notes outside it.
TEST_F(OscillatorPageTest, RangesKeepLowBelowHighAndLimitWhatSounds)
{
    auto* ranges = item().findSection("Ranges");
    ASSERT_NE(ranges, nullptr);
    const auto control = [&](const char* name) -> juce::Component*
    {
        for (const auto& r : ranges->getRecords())
            if (r.name == name) return r.control;
        return nullptr;
    };
    auto* low = dynamic_cast<GUI_DropdownMenu*>(control("Klow"));
    auto* high = dynamic_cast<GUI_DropdownMenu*>(control("Khigh"));
    auto* vLow = dynamic_cast<GUI_KeyZoneNumberSlider*>(control("Vlow"));
    auto* vHigh = dynamic_cast<GUI_KeyZoneNumberSlider*>(control("Vhigh"));
    ASSERT_TRUE(low != nullptr && high != nullptr && vLow != nullptr && vHigh != nullptr);
    // Where "layer_osc_base.json" puts them: key fields over the keyboard picture, velocity fields under its bar.
    const int w = ranges->getWidth();
    EXPECT_EQ(control("Kfadein")->getBounds(), juce::Rectangle<int>(8, 32, 40, 14));
    EXPECT_EQ(low->getBounds(), juce::Rectangle<int>(51, 32, 40, 14));
    EXPECT_EQ(control("Kfadeout")->getBounds(), juce::Rectangle<int>(w - 48, 32, 40, 14));
    EXPECT_EQ(high->getBounds(), juce::Rectangle<int>(w - 91, 32, 40, 14));
    EXPECT_EQ(control("*Keyvis")->getBounds(), juce::Rectangle<int>(8, 50, w - 16, 30));
    EXPECT_EQ(control("*Velvis")->getBounds(), juce::Rectangle<int>(8, 83, w - 16, 4));
    EXPECT_EQ(control("Vfadein")->getBounds(), juce::Rectangle<int>(8, 90, 40, 14));
    EXPECT_EQ(vHigh->getBounds(), juce::Rectangle<int>(w - 91, 90, 40, 14));

    ranges->getHeaderToggle().triggerClick();
    low->setSelectedId(61, juce::sendNotificationSync);
    high->setSelectedId(73, juce::sendNotificationSync);
    GuiTest::pump(30);
    EXPECT_EQ(record().rangesOn, 1);
    EXPECT_EQ(record().keyLow, 60);
    EXPECT_EQ(record().keyHigh, 72);
    const auto enabledNotes = [](GUI_DropdownMenu& menu)
    {
        juce::Range<int> notes;
        for (int note = 0; note < 128; ++note)
            if (menu.isItemEnabled(note + 1)) notes = notes.isEmpty() ? juce::Range<int>(note, note + 1)
                                                                      : notes.getUnionWith({note, note + 1});
        return notes;
    };
    EXPECT_EQ(enabledNotes(*low), juce::Range<int>(0, 73));
    EXPECT_EQ(enabledNotes(*high), juce::Range<int>(60, 128));
    high->setSelectedId(65, juce::sendNotificationSync);
    GuiTest::pump(30);
    EXPECT_EQ(enabledNotes(*low), juce::Range<int>(0, 65)) << "the low menu follows a new high key at once";

    const auto inside = play(62), below = play(48);
    EXPECT_GT(TestAudio::rms(inside.data(), int(inside.size())), 1e-3);
    // What remains below is the effects' tail of the note before.
    EXPECT_LT(TestAudio::rms(below.data(), int(below.size())), 0.05 * TestAudio::rms(inside.data(), int(inside.size())))
        << "a key below the range is silent";

    // Velocity: each field's limit is the other's value; at the extremes the other field goes.
    vHigh->setValue(100.0, juce::sendNotificationSync);
    vLow->setValue(30.0, juce::sendNotificationSync);
    GuiTest::pump(30);
    EXPECT_EQ(record().velocityHigh, 100);
    EXPECT_EQ(record().velocityLow, 30);
    EXPECT_EQ(vLow->getMaximum(), 100.0);
    EXPECT_EQ(vHigh->getMinimum(), 30.0);
    vHigh->setValue(1.0, juce::sendNotificationSync);
    GuiTest::pump(30);
    EXPECT_EQ(record().velocityHigh, 30) << "the high field stops at the low value";
    record().velocityHigh = 1;
    editor->directMemory.fieldChanged(&record().velocityHigh);
    EXPECT_FALSE(vLow->isVisible());
    record().velocityHigh = 127;
    record().velocityLow = 127;
    editor->directMemory.fieldChanged(&record().velocityLow);
    EXPECT_FALSE(vHigh->isVisible());
    EXPECT_TRUE(vLow->isVisible());

    // A disabled field is drawn grey at 0.375 of its brightness.
    const auto lit = vLow->getFillColour();
    vLow->setEnabled(false);
    const auto grey = vLow->getFillColour();
    EXPECT_FLOAT_EQ(grey.getSaturation(), 0.0f);
    EXPECT_NEAR(grey.getBrightness(), lit.getBrightness() * 0.375f, 0.01f);
}

// The section's import button: every sample kind shows it; a wavetable slot asks for an audio file, the others
// open the sample editor on a new user sample, where the editor button opens it on the slot's own sample.
TEST_F(OscillatorPageTest, TheImportButtonStartsANewSampleOrAsksForAWavetable)
{
    for (const int kind : {kOscSample, kOscTimestretch, kOscRetro, kOscCloud, kOscGrain, kOscWavetable, kOscFM,
                           kOscVirtualAnalog})
    {
        chooseKind(kind);
        EXPECT_EQ(sampleSection().getImportButton().isShowing(), kind != kOscFM && kind != kOscVirtualAnalog) << kind;
    }

    chooseKind(kOscSample);
    test::writeSampleDocument(OSHelpers::Samples::getSampleFolder("User Samples"), "Voice", 1);
    sampleSection().loadIntoSlot("User Samples/Voice");
    GuiTest::pump(10);
    auto& model = engine().getSampleEditor();
    sampleSection().getEditButton().triggerClick();
    GuiTest::pump(10);
    ASSERT_NE(front().getSampleEditor(), nullptr);
    EXPECT_TRUE(front().getSampleEditor()->isVisible());
    EXPECT_EQ(model.getFile().getFileNameWithoutExtension(), "Voice") << "the editor button opens the slot's sample";
    front().closeSampleEditor();

    sampleSection().getImportButton().triggerClick();
    GuiTest::pump(10);
    EXPECT_TRUE(front().getSampleEditor()->isVisible());
    EXPECT_EQ(front().getSampleEditor()->getOscillator(), slot());
    EXPECT_FALSE(model.hasFile()) << "the import button starts a new sample";
    EXPECT_EQ(slotName(), "User Samples/Voice") << "the slot keeps what it plays";
    front().closeSampleEditor();
}

// A wavetable made from an audio file on the page: written off the message thread, then played; a file that
// gives no audio leaves the slot as it was and says why.
TEST_F(OscillatorPageTest, ImportedAudioFileBecomesTheSlotsWavetable)
{
    chooseKind(kOscWavetable);
    auto& section = sampleSection();
    ASSERT_TRUE(section.getImportButton().isVisible());
    const auto before = slotName();

    // Four frames of one sine cycle of 1024 samples each.
    const auto wav = juce::File(juce::SystemStats::getEnvironmentVariable("ORVEL_HOME", {})).getChildFile("Cycle.wav");
    juce::WavAudioFormat format;
    ASSERT_TRUE(test::writeAudioFile(wav, format, 1, 4096, 44100.0, {},
                                     [](int, int i) { return 0.8f * float(std::sin(kTwoPi * (i % 1024) / 1024.0)); }));
    section.importWavetableFile(wav);
    EXPECT_TRUE(section.isImporting());
    EXPECT_TRUE(section.getViewer().getNotice().startsWith("Importing Cycle.wav"));
    ASSERT_TRUE(GuiTest::runUntil([&] { return !section.isImporting(); }));
    EXPECT_EQ(slotName(), "User Samples/&Cycle") << "the slot plays the new wavetable while the dialog is open";
    ASSERT_TRUE(GuiTest::runUntil([&] { return wavetableDialog() != nullptr; }));
    wavetableDialog()->getButton(1).triggerClick();
    GuiTest::pump(30);
    EXPECT_EQ(wavetableDialog(), nullptr);
    EXPECT_EQ(slotName(), "User Samples/&Cycle") << "kept";
    EXPECT_EQ(engine().oscillators[slot()].loadStatus.load(), 0);
    EXPECT_NEAR(pitchOf(play(69)), 440.0, 6.0) << "one cycle per frame plays the note's pitch";

    // A second table, cancelled in the dialog: the slot gets its wavetable back and the new one is deleted.
    const auto other = wav.getSiblingFile("Other.wav");
    ASSERT_TRUE(wav.copyFileTo(other));
    section.importWavetableFile(other);
    ASSERT_TRUE(GuiTest::runUntil([&] { return !section.isImporting() && wavetableDialog() != nullptr; }));
    EXPECT_EQ(slotName(), "User Samples/&Other");
    wavetableDialog()->getButton(0).triggerClick();
    GuiTest::pump(30);
    EXPECT_EQ(slotName(), "User Samples/&Cycle");
    EXPECT_FALSE(OSHelpers::Samples::getUserSampleFile("User Samples/&Other").exists());
    EXPECT_NEAR(pitchOf(play(69)), 440.0, 6.0);
    item().updateDisplay();
    auto& viewer = section.getViewer();
    EXPECT_EQ(viewer.getView(), GUI_OSCViewer::View::wavetable);

    // A drag over the drawing moves the table's position (and so what plays); a plain click switches from the stack
    // of frames to the frame at the position.
    auto& dial = viewer.getPositionDial();
    ASSERT_TRUE(dial.isVisible());
    const int position = record().wavetablePosition;
    const juce::Point<float> left(10.0f, 20.0f), right(float(dial.getWidth()) - 10.0f, 20.0f);
    dial.mouseDown(GuiTest::mouseAt(dial, left));
    dial.mouseDrag(GuiTest::mouseAt(dial, right, juce::ModifierKeys::leftButtonModifier, 1, true));
    dial.mouseUp(GuiTest::mouseAt(dial, right, juce::ModifierKeys::leftButtonModifier, 1, true));
    GuiTest::pump(30);
    EXPECT_NE(int(record().wavetablePosition), position);
    EXPECT_TRUE(viewer.showsAllFrames()) << "a drag is no click: the stack of frames stays";
    dial.mouseDown(GuiTest::mouseAt(dial, left));
    dial.mouseUp(GuiTest::mouseAt(dial, left));
    EXPECT_FALSE(viewer.showsAllFrames()) << "a click shows the frame alone";

    // Files the importer refuses: nothing is written, the slot keeps its wavetable and its picture, and the
    // notice over it gives the importer's own reason, as the sample editor does, until the slot changes.
    const auto broken = wav.getSiblingFile("Broken.wav");
    ASSERT_TRUE(broken.replaceWithText("not audio"));
    const auto doubles = wav.getSiblingFile("Doubles.wav");
    ASSERT_TRUE(
        test::writeWavOfDoubles(doubles, 4096, [](int i) { return 0.5 * std::sin(kTwoPi * (i % 1024) / 1024.0); }));
    struct Refused
    {
        juce::File file;
        const char* reason;
    };
    for (const auto& r :
         {Refused{broken, "Unable to import file. Broken.wav holds no audio this program reads."},
          Refused{doubles, "Unable to import file. Doubles.wav is of a kind this program does not read: "
                           "its samples are 64-bit floating point"}})
    {
        section.importWavetableFile(r.file);
        ASSERT_TRUE(GuiTest::runUntil([&] { return !section.isImporting(); }));
        item().updateDisplay();
        EXPECT_EQ(slotName(), "User Samples/&Cycle");
        EXPECT_FALSE(OSHelpers::Samples::getSampleFolder("User Samples")
                         .getChildFile("&" + r.file.getFileNameWithoutExtension())
                         .exists());
        EXPECT_TRUE(viewer.getNotice().startsWith(r.reason)) << viewer.getNotice();
        SampleEditorEngine model([](int) { return juce::String(); });
        EXPECT_EQ(viewer.getNotice(),
                  UserSampleImport::importOnThisThread(model, {r.file}, -1, false, {}).result.getErrorMessage())
            << "the sample editor's words";
        EXPECT_EQ(viewer.getView(), GUI_OSCViewer::View::wavetable) << "the table that plays stays drawn";
        EXPECT_FALSE(viewer.noticeArea().isEmpty());
    }
    // Another kind ends the notice, and so does another load into the slot.
    chooseKind(kOscSample);
    item().updateDisplay();
    EXPECT_TRUE(viewer.getNotice().isEmpty());
    chooseKind(kOscWavetable);
    section.importWavetableFile(broken);
    ASSERT_TRUE(GuiTest::runUntil([&] { return !section.isImporting(); }));
    ASSERT_TRUE(viewer.getNotice().isNotEmpty());
    engine().loadOscillatorSample(slot(), "User Samples/&Cycle");
    item().updateDisplay();
    EXPECT_TRUE(viewer.getNotice().isEmpty());
    EXPECT_NE(before, slotName());
}

// The import button's chooser offers every audio file the importer reads, as a drop does: an AIFF-C file chosen
// there becomes the slot's wavetable.
TEST_F(OscillatorPageTest, TheWavetableChooserOffersEveryAudioFileKind)
{
    chooseKind(kOscWavetable);
    auto& section = sampleSection();
    ASSERT_TRUE(FileDialog::openDialogs().empty());
    section.getImportButton().triggerClick();
    ASSERT_TRUE(GuiTest::runUntil([] { return !FileDialog::openDialogs().empty(); })) << "the chooser opens";
    const auto dialog = FileDialog::openDialogs().back();
    const auto patterns = juce::StringArray::fromTokens(dialog->getPatterns(), ";", "");
    for (const char* pattern : {"*.wav", "*.aif", "*.aiff", "*.aifc", "*.flac", "*.ogg", "*.mp3"})
        EXPECT_TRUE(patterns.contains(pattern)) << pattern << " in " << dialog->getPatterns();

    const auto aifc = juce::File(juce::SystemStats::getEnvironmentVariable("ORVEL_HOME", {})).getChildFile("Cycle.aifc");
    juce::AiffAudioFormat format;
    ASSERT_TRUE(test::writeAudioFile(aifc, format, 1, 4096, 44100.0, {},
                                     [](int, int i) { return 0.8f * float(std::sin(kTwoPi * (i % 1024) / 1024.0)); }));
    GuiTest::answerFileDialog(*dialog, aifc, true);
    ASSERT_TRUE(GuiTest::runUntil([&] { return !section.isImporting() && wavetableDialog() != nullptr; }));
    wavetableDialog()->getButton(1).triggerClick();
    GuiTest::pump(30);
    EXPECT_EQ(slotName(), "User Samples/&Cycle");
    EXPECT_NEAR(pitchOf(play(69)), 440.0, 6.0);
}

// The oscillator page beside a load on another thread.
class OscillatorPageThreaded : public OscillatorPageTest
{
};

// Next pressed while a load holds the records (as long as its samples take) steps from the sample the slot plays in
// the sound the load leaves, once the load lets go.
TEST_F(OscillatorPageThreaded, NextLeftToALoadStepsFromTheLoadedSample)
{
    chooseKind(kOscSample);
    pickInBrowser("Mine", "Mine/Sine");
    ASSERT_EQ(slotName(), "Mine/Sine");
    juce::MemoryBlock before, loaded;
    processor->getCurrentProgramStateInformation(before);
    copyStringZeroed(engine().preset.oscNames[slot()].name, "Mine/+Duo", 128);
    processor->getCurrentProgramStateInformation(loaded);
    processor->setCurrentProgramStateInformation(before.getData(), int(before.getSize()));
    GuiTest::pump(30);
    ASSERT_EQ(slotName(), "Mine/Sine");
    test::editDuringHeldLoad(
        engine(), [&] { processor->setCurrentProgramStateInformation(loaded.getData(), int(loaded.getSize())); },
        [&]
        {
            // Pressed and let go at once, as the user's click (a triggered click would wait for the message loop).
            auto& next = sampleSection().getNextButton();
            const auto centre = next.getLocalBounds().getCentre().toFloat();
            GuiTest::sendPointer(next, centre, juce::ModifierKeys::leftButtonModifier);
            GuiTest::sendPointer(next, centre, {});
        });
    GuiTest::pump(30);
    EXPECT_EQ(slotName(), "Mine/Sine") << "the one after the loaded \"Mine/+Duo\", wrapping round";
}

// Cancel in "Import Wavetable" after a load came in (one that ended before the click, or one that holds the records
// while the click is made) takes back only what the import put in: the loaded sound keeps the wavetable it plays.
TEST_F(OscillatorPageThreaded, CancelledWavetableImportLeavesALoadedSoundsWavetable)
{
    chooseKind(kOscWavetable);
    juce::MemoryBlock before, loaded;
    processor->getCurrentProgramStateInformation(before);
    copyStringZeroed(engine().preset.oscNames[slot()].name, "Mine/&Glass", 128);
    processor->getCurrentProgramStateInformation(loaded);
    const auto load = [&] { processor->setCurrentProgramStateInformation(loaded.getData(), int(loaded.getSize())); };
    juce::WavAudioFormat format;
    for (const bool held : {false, true})
    {
        SCOPED_TRACE(held ? "the load holds the records during the click" : "the load ended before the click");
        processor->setCurrentProgramStateInformation(before.getData(), int(before.getSize()));
        GuiTest::pump(30);
        ASSERT_NE(slotName(), "Mine/&Glass");
        const juce::String name = held ? "Held" : "Ended";
        const auto wav = juce::File(juce::SystemStats::getEnvironmentVariable("ORVEL_HOME", {})).getChildFile(name + ".wav");
        ASSERT_TRUE(test::writeAudioFile(wav, format, 1, 4096, 44100.0, {},
                                         [](int, int i) { return 0.8f * float(std::sin(kTwoPi * (i % 1024) / 1024.0)); }));
        sampleSection().importWavetableFile(wav);
        ASSERT_TRUE(GuiTest::runUntil([&] { return !sampleSection().isImporting() && wavetableDialog() != nullptr; }));
        ASSERT_EQ(slotName(), "User Samples/&" + name);
        const auto cancel = [&] { GuiTest::clickWithPointer(wavetableDialog()->getButton(0)); };
        if (held)
            test::editDuringHeldLoad(engine(), load, cancel);
        else
        {
            load();
            GuiTest::pump(30);
            cancel();
        }
        GuiTest::pump(30);
        EXPECT_EQ(wavetableDialog(), nullptr);
        EXPECT_EQ(slotName(), "Mine/&Glass") << "the loaded sound's own wavetable";
        EXPECT_FALSE(OSHelpers::Samples::getUserSampleFile("User Samples/&" + name).exists());
    }
}

// The slot's import worker while the editor closes: the close waits only for the worker's next step, the worker
// ends on its own and removes what it wrote. The minute of audio comes through a pipe as from a slow drive, so the
// worker is still copying it when the editor closes.
class WavetableImportThreaded : public OscillatorPageTest
{
};

TEST_F(WavetableImportThreaded, ClosingTheEditorStopsAnImportAtItsNextStepAndLeavesNothing)
{
    chooseKind(kOscWavetable);
    juce::MemoryBlock bytes;
    {
        // A minute of stereo float audio at 96 kHz: 46 MB.
        auto stream = std::make_unique<juce::MemoryOutputStream>(bytes, false);
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer(format.createWriterFor(stream.get(), 96000.0, 2, 32, {}, 0));
        ASSERT_NE(writer, nullptr);
        stream.release();
        juce::AudioBuffer<float> second(2, 96000);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < second.getNumSamples(); ++i)
                second.setSample(c, i, 0.5f * float(std::sin(kTwoPi * (i % 1024) / 1024.0)));
        for (int s = 0; s < 60; ++s)
            ASSERT_TRUE(writer->writeFromAudioSampleBuffer(second, 0, second.getNumSamples()));
    }
    const auto wav = juce::File(juce::SystemStats::getEnvironmentVariable("ORVEL_HOME", {})).getChildFile("Minute.wav");
    wav.deleteFile();
    ASSERT_EQ(::mkfifo(wav.getFullPathName().toRawUTF8(), 0600), 0);
    // The reader goes away mid-stream: the feeder's writes then fail instead of ending the process.
    const auto previousSigpipe = std::signal(SIGPIPE, SIG_IGN);
    // Whether the whole file went down the pipe: an import read to its end.
    std::atomic<bool> fedWhole{false};
    std::thread feeder(
        [&]
        {
            const int out = ::open(wav.getFullPathName().toRawUTF8(), O_WRONLY);
            if (out < 0) return;
            constexpr size_t kPiece = 1 << 16;
            size_t at = 0;
            for (; at < bytes.getSize(); at += kPiece)
            {
                const auto* from = static_cast<const char*>(bytes.getData()) + at;
                if (::write(out, from, std::min(kPiece, bytes.getSize() - at)) < 0) break;
                // About ten seconds for the whole file: longer than closing the editor takes on any machine.
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
            }
            fedWhole = at >= bytes.getSize();
            ::close(out);
        });
    const auto samples = OSHelpers::Samples::getSampleFolder("User Samples");
    const auto folder = samples.getChildFile("&Minute");
    const auto before = samples.findChildFiles(juce::File::findFilesAndDirectories, true, "*");

    sampleSection().importWavetableFile(wav);
    // The worker has begun to copy: its copy of the audio stands in the new sample's folder.
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (folder.getNumberOfChildFiles(juce::File::findFiles, "*") == 0 && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep(1);
    EXPECT_GT(folder.getNumberOfChildFiles(juce::File::findFiles, "*"), 0);

    const test::LogCapture log;
    window->content.removeChildComponent(editor.get());
    processor->editorBeingDeleted(editor.get());
    editor.reset();
    page = nullptr; // the closed editor's
    // Closing returned while the file was still arriving: it never waited for the import to read it all.
    EXPECT_FALSE(fedWhole) << "closing waited for the import";
    // A reader of our own lets the feeder go, whether or not the worker ever opened the pipe.
    if (const int unblock = ::open(wav.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK); unblock >= 0)
        ::close(unblock);
    feeder.join();
    std::signal(SIGPIPE, previousSigpipe);
    EXPECT_EQ(log.count("Wavetable import of Minute.wav stopped"), 1) << "the worker ended on its own";
    EXPECT_EQ(log.count("did not stop in time"), 0);

    GuiTest::pump(50);
    EXPECT_FALSE(folder.exists());
    EXPECT_EQ(samples.findChildFiles(juce::File::findFilesAndDirectories, true, "*"), before);
    wav.deleteFile();
}

// Files dragged over the slot's viewer: halves for audio (sample left, wavetable right), one zone for a PNG image,
// a red one for a file no reader takes; audio dropped on the right half becomes the slot's wavetable.
TEST_F(OscillatorPageTest, AudioDroppedOnTheViewerBecomesTheSlotsWavetable)
{
    chooseKind(kOscWavetable);
    auto& viewer = sampleSection().getViewer();
    const int w = viewer.getWidth();
    ASSERT_GT(w, 100);
    const auto homeFolder = juce::File(juce::SystemStats::getEnvironmentVariable("ORVEL_HOME", {}));
    const auto wav = homeFolder.getChildFile("Drop.wav"), png = homeFolder.getChildFile("Table.png"),
               text = homeFolder.getChildFile("Notes.xyz");
    juce::WavAudioFormat format;
    ASSERT_TRUE(test::writeAudioFile(wav, format, 1, 4096, 44100.0, {},
                                     [](int, int i) { return 0.8f * float(std::sin(kTwoPi * (i % 1024) / 1024.0)); }));
    ASSERT_TRUE(png.replaceWithText("x"));
    ASSERT_TRUE(text.replaceWithText("x"));
    struct Case
    {
        juce::File file;
        int state;
        juce::StringArray zones;
    };
    for (const auto& c : {Case{wav, 1, {"Import as sample", "Import as wavetable"}}, Case{png, 1, {"Import as wavetable"}},
                          Case{text, 2, {"Unsupported file type"}}})
    {
        SCOPED_TRACE(c.file.getFileName());
        const juce::StringArray files{c.file.getFullPathName()};
        ASSERT_TRUE(viewer.isInterestedInFileDrag(files));
        viewer.fileDragEnter(files, 10, 10);
        EXPECT_EQ(viewer.getDropState(), c.state);
        juce::StringArray shown;
        for (const auto& zone : viewer.dropZones())
            shown.add(zone.second);
        EXPECT_EQ(shown, c.zones);
        viewer.fileDragExit(files);
        EXPECT_TRUE(viewer.dropZones().empty());
    }
    const juce::StringArray audio{wav.getFullPathName()};
    EXPECT_FALSE(viewer.isWavetableDrop(audio, w / 4, 10));
    EXPECT_TRUE(viewer.isWavetableDrop(audio, 3 * w / 4, 10));

    viewer.isInterestedInFileDrag(audio);
    viewer.fileDragEnter(audio, 3 * w / 4, 10);
    viewer.filesDropped(audio, 3 * w / 4, 10);
    ASSERT_TRUE(GuiTest::runUntil([&] { return wavetableDialog() != nullptr; }));
    wavetableDialog()->getButton(1).triggerClick();
    GuiTest::pump(30);
    EXPECT_EQ(slotName(), "User Samples/&Drop");
    EXPECT_NEAR(pitchOf(play(69)), 440.0, 6.0);
}

TEST_F(OscillatorPageTest, TheLowerHalfShowsAndEditsTheSlotsOfTheShownLayer)
{
    auto& header = page->getOscHeader();
    const int first = slot();
    ASSERT_EQ(shownButtons(header), std::vector<int>({first}));
    EXPECT_EQ(header.getSelectedSlot(), first);
    EXPECT_LE(header.getButton(first).getWidth(), 200);
    EXPECT_EQ(header.addButton.getX(), header.getButton(first).getRight() + 3);

    // The add button gives the layer a fresh slot, selects it and shows its panel.
    header.addButton.triggerClick();
    GuiTest::pump(30);
    const auto slots = shownButtons(header);
    ASSERT_EQ(slots.size(), 2u);
    const int added = slots[1];
    EXPECT_EQ(header.getSelectedSlot(), added);
    EXPECT_EQ(item().getOscillator(), added);
    EXPECT_TRUE(item().isShowing());
    EXPECT_EQ(slotName(), "OSC/BASIC_SAW");

    // Shift+click on the first slot's button mutes it (dimmed on the next tick): what sounds is the new saw.
    auto& firstButton = header.getButton(first);
    firstButton.mouseDown(GuiTest::mouseAt(firstButton, {5.0f, 5.0f},
                                           juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier));
    static_cast<juce::Component&>(firstButton).mouseUp(GuiTest::mouseAt(firstButton, {5.0f, 5.0f}));
    EXPECT_EQ(engine().preset.osc[first].mute, 1);
    page->timerTick();
    EXPECT_NEAR(firstButton.getAlpha(), 0.3f, 0.01f);
    const auto alone = play(69);
    EXPECT_GT(TestAudio::rms(alone.data(), int(alone.size())), 1e-3) << "the muted first slot leaves the new one";

    // A second layer with its own slot: choosing it shows that slot; back on the first layer, its first slot.
    page->getHeader().addButton.triggerClick();
    GuiTest::pump(30);
    const int second = page->getCurrentLayer();
    ASSERT_GT(second, 0);
    const auto own = getLayerOscillators(engine().preset, second);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(shownButtons(header), std::vector<int>({own[0]}));
    EXPECT_EQ(item().getOscillator(), own[0]);
    page->getHeader().getButton(1).triggerClick();
    GuiTest::pump(30);
    EXPECT_EQ(shownButtons(header), std::vector<int>({first, added}));
    EXPECT_EQ(header.getSelectedSlot(), first);
    EXPECT_EQ(item().getOscillator(), first);
}
