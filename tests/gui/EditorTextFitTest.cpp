// The editor at its design size, page by page as a user opens them: every text it draws fits where it is drawn.
#include "EditorLibraryFixture.h"
#include "FxPanelFixture.h"
#include "TextFitSupport.h"

#include "SampleDocumentWriter.h"
#include "content/samples/OvsContainerWriter.h"
#include "content/samples/UserSampleNames.h"
#include "engine/LayerHelpers.h"
#include "engine/ModulationQueries.h"
#include "engine/OS.h"
#include "foundation/TextUtilities.h"
#include "gui/pages/arp/GUI_Arpeggiator.h"
#include "gui/pages/layer/GUI_Layer.h"
#include "gui/pages/librarian/GUI_Overview.h"
#include "gui/pages/oscillator/GUI_OscItem.h"
#include "gui/pages/oscillator/GUI_OscSampleDisplay.h"
#include "gui/pages/routing/GUI_Routing.h"
#include "gui/pages/routing/RoutingActions.h"
#include "gui/pages/usersamples/GUI_UserSamples.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "state/records/OscillatorRecords.h"
#include "tests/content/OvsContainerTestSupport.h"

using namespace Tarq;

namespace
{
constexpr double kTwoPi = 6.283185307179586;

juce::Component* findNamed(juce::Component& root, const juce::String& name)
{
    if (root.getName() == name) return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findNamed(*child, name)) return found;
    return nullptr;
}

// The design size: 1466 x 1112 with the keyboard shown. The window was fitted to the display when it first
// showed; the walk looks at the design size.
void showAtDesignSize(OrvelEditor& editor)
{
    editor.engine->instance.ui.keyboardExpanded = 1;
    editor.directMemory.fieldChanged(&editor.engine->instance.ui.keyboardExpanded);
    GuiTest::pump(200);
    editor.resizeToScale(1.0f);
    GuiTest::pump(50);
    ASSERT_EQ(editor.getWidth(), 1466);
    ASSERT_EQ(editor.getHeight(), 1112);
}

// Checks what shows now and reports each fault under the view's name.
void expectTextFitsIn(OrvelEditor& editor, const juce::String& view)
{
    const auto report = TextFit::check(editor);
    EXPECT_GT(report.widgetsWithText, 20) << view << ": the walk found the page's text";
    EXPECT_TRUE(report.faults.isEmpty()) << view << ": " << report.faults.size() << " faults\n"
                                         << report.faults.joinIntoString("\n");
}

// A library of one pack (a looping sine, and a sample of two variations of it) and two sounds.
class EditorTextFitTest : public test::EditorLibraryFixture
{
  protected:
    void writeLibrary() override
    {
        const auto pack = library.getChildFile("Samples").getChildFile("Mine");
        pack.createDirectory();
        auto sine = test::makeTestZone(44100, false, 69, 0, 127, 4410 * 5, kTwoPi * 440.0 / 44100.0);
        sine.record.loopEnd = 4410 * 10;
        sine.record.length = 4410 * 10;
        sine.left.resize(4410 * 10);
        const auto container = OvsContainerWriter::writeContainer(0x050212, "Mine/Sine", {test::writerZones({sine})});
        ASSERT_TRUE(pack.getChildFile("Sine.ovs").replaceWithData(container.data(), container.size()));
        // Two variations: the viewer's strip gives room to the variation menu as well.
        const auto duo = OvsContainerWriter::writeContainer(0x050212, "Mine/+Duo",
                                                            {test::writerZones({sine}), test::writerZones({sine})});
        ASSERT_TRUE(pack.getChildFile("+Duo.ovs").replaceWithData(duo.data(), duo.size()));
        writeSound(presets().getChildFile("Leads").getChildFile("LD Bright Lead.fxp"), 0);
        writeSound(presets().getChildFile("Pads").getChildFile("PD Warm Pad.fxp"), 0);
    }

    void SetUp() override
    {
        EditorLibraryFixture::SetUp();
        useLibrarySamples({"Mine"});
        showAtDesignSize(*editor);
    }

    void show(int page)
    {
        front().showPage(page);
        GuiTest::pump(100);
    }

    void click(juce::Component* c)
    {
        ASSERT_NE(c, nullptr);
        if (auto* b = dynamic_cast<juce::Button*>(c)) b->triggerClick();
        GuiTest::pump(100);
    }

    void expectTextFits(const juce::String& view) { expectTextFitsIn(*editor, view); }

    GUI_Layer& layerPage() { return *dynamic_cast<GUI_Layer*>(front().getPage(PluginEditor_Front::layersPage)); }
};

// The routing page's inspector with the main chain of one effect, its panel opened by a click on its entry.
class EffectPanelTextFit : public test::FxPanelFixture
{
  protected:
    void SetUp() override
    {
        FxPanelFixture::SetUp();
        showAtDesignSize(*editor);
    }
};
} // namespace

// The walk itself, on widgets whose faults are known: it names each of them and passes the one that fits.
TEST(TextFit, FindsTextCutShortSqueezedPastItsEdgeOrRunningIntoOther)
{
    juce::Component root;
    root.setBounds(0, 0, 600, 100);
    juce::Label fits("fits", "Gain"), elided("elided", "Portamento"), left("left", "Len: 1000 ms"),
        right("right", "Loop: 500 ms"), pushed("pushed", "Pan");
    fits.setBounds(0, 0, 100, 20);
    elided.setBounds(0, 30, 40, 20);
    elided.setMinimumHorizontalScale(1.0f);
    left.setBounds(200, 0, 90, 20);
    right.setBounds(270, 0, 90, 20);
    // Two columns drawn by one widget, the second starting a little before the first one's text ends.
    struct Columns : juce::Component
    {
        void paint(juce::Graphics& g) override
        {
            g.setColour(juce::Colours::white);
            g.setFont(12.0f);
            g.drawText("Len: 1000 ms", 0, 0, 80, 20, juce::Justification::centredRight, false);
            g.drawText("Loop: 500 ms", 78, 0, 80, 20, juce::Justification::centredLeft, false);
        }
    } columns;
    columns.setName("columns");
    columns.setBounds(400, 0, 170, 20);
    // A row narrower than what it holds: the label reaches past the row's edge.
    juce::Component row("row");
    row.setBounds(0, 60, 50, 30);
    pushed.setBounds(30, 0, 60, 30);
    row.addAndMakeVisible(pushed);
    for (auto* c : std::initializer_list<juce::Component*>{&fits, &elided, &left, &right, &columns, &row})
        root.addAndMakeVisible(c);

    const auto faults = TextFit::check(root).faults.joinIntoString("\n");
    EXPECT_FALSE(faults.contains("fits [")) << faults;
    EXPECT_TRUE(faults.contains("elided [juce::Label]: shows")) << faults;
    EXPECT_TRUE(faults.contains("left [juce::Label] and right [juce::Label] overlap")) << faults;
    EXPECT_TRUE(faults.contains("columns [") && faults.contains("runs into")) << faults;
    EXPECT_TRUE(faults.contains("row/pushed [juce::Label]: \"Pan\" runs past its edge")) << faults;
}

TEST_F(EditorTextFitTest, EveryPageShowsItsTextWhole)
{
    show(PluginEditor_Front::librarianPage);
    expectTextFits("librarian");
    auto* overview = findNamed(*editor, "overview");
    ASSERT_NE(overview, nullptr);
    click(findNamed(*overview, "layers"));
    expectTextFits("librarian, layer overview");
    // The modifiers tab with the main effects' editors in place of the chain, and back.
    click(findNamed(*overview, "modifiers"));
    auto* modifiers = GuiTest::findChild<GUI_ModOverview>(*overview);
    ASSERT_NE(modifiers, nullptr);
    const bool compact = modifiers->isShowingCompactView();
    click(&modifiers->getViewButton());
    ASSERT_NE(modifiers->isShowingCompactView(), compact);
    expectTextFits(compact ? "librarian, main effects' chain" : "librarian, main effects' editors");
    click(&modifiers->getViewButton());

    show(PluginEditor_Front::routingPage);
    expectTextFits("routing");
    // The inspected chain's LFOs and their matrix, opened with the header's "mod" switch.
    auto* routing = RoutingActions::findPage(*editor);
    ASSERT_NE(routing, nullptr);
    auto& inspectorFrame = routing->getInspectorFrame();
    ASSERT_TRUE(inspectorFrame.expand.isShowing());
    click(&inspectorFrame.expand);
    ASSERT_TRUE(inspectorFrame.isExpanded());
    expectTextFits("routing, the chain's LFOs");
    click(&inspectorFrame.expand);

    show(PluginEditor_Front::modulationPage);
    expectTextFits("modulation");
    // Eight filled matrix rows, as `orvel init --mod` writes them.
    struct Row
    {
        const char* source;
        const char* destination;
        int depth;
    };
    const Row rows[] = {{"LFO1", "l1Cut", 64},        {"LFO2", "l2Cut", -48},        {"m1", "l3Vol", 80},
                        {"mod wheel", "fltCut", 40},  {"aftertouch", "volume", -30}, {"m2", "l1Pan", 50},
                        {"LFO3", "lfo1Spd", 30},      {"m4", "l2Res", -20}};
    auto& matrix = engine().currentPreset->modMatrix;
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        auto& slot = matrix[i];
        slot = {};
        slot.src = i8(ModulationQueries::getModSourceId(rows[i].source));
        ASSERT_NE(slot.src, 0) << rows[i].source;
        slot.depth = i8(rows[i].depth);
        copyStringZeroed(slot.destination, rows[i].destination, i32(sizeof(slot.destination)));
        slot.enable = 1;
    }
    engine().updateFromPreset();
    editor->actionListenerCallback("presetLoaded");
    show(PluginEditor_Front::modulationPage);
    expectTextFits("modulation, eight filled rows");

    show(PluginEditor_Front::arpeggiatorPage);
    expectTextFits("arpeggiator, main");
    auto* arp = dynamic_cast<GUI_ArpeggiatorWrapper*>(front().getPage(PluginEditor_Front::arpeggiatorPage));
    ASSERT_NE(arp, nullptr);
    click(&arp->getButtonBar().getButton(1));
    expectTextFits("arpeggiator, layer 1");

    show(PluginEditor_Front::instancePage);
    expectTextFits("instance");

    show(PluginEditor_Front::layersPage);
    expectTextFits("layers");
    // Every kind of oscillator, the sample kinds with a sample whose zone the info strip describes.
    for (const int kind : {kOscSample, kOscTimestretch, kOscWavetable, kOscRetro, kOscCloud, kOscFM, kOscGrain})
    {
        auto* item = layerPage().getOscFrame().getShownItem();
        ASSERT_NE(item, nullptr);
        item->getMainSection().getKindMenu().setSelectedId(kind + 1, juce::sendNotificationSync);
        GuiTest::pump(50);
        if (kind == kOscSample || kind == kOscTimestretch)
            layerPage().getOscFrame().getShownItem()->getSampleSection().loadIntoSlot("Mine/Sine");
        GuiTest::pump(100);
        expectTextFits("layers, oscillator kind " + juce::String(kind));
        if (kind == kOscSample)
        {
            layerPage().getOscFrame().getShownItem()->getSampleSection().loadIntoSlot("Mine/+Duo");
            GuiTest::pump(100);
            expectTextFits("layers, a sample of two variations");
        }
    }
    // A user sample: its slot offers the sample editor, which opens on it.
    auto* item = layerPage().getOscFrame().getShownItem();
    ASSERT_NE(item, nullptr);
    item->getMainSection().getKindMenu().setSelectedId(kOscSample + 1, juce::sendNotificationSync);
    test::writeSampleDocument(OSHelpers::Samples::getSampleFolder("User Samples"), "Voice", 1);
    layerPage().getOscFrame().getShownItem()->getSampleSection().loadIntoSlot("User Samples/Voice");
    GuiTest::pump(100);
    auto& edit = layerPage().getOscFrame().getShownItem()->getSampleSection().getEditButton();
    ASSERT_TRUE(edit.isShowing());
    expectTextFits("layers, a user sample");
    edit.triggerClick();
    GuiTest::pump(100);
    ASSERT_NE(front().getSampleEditor(), nullptr);
    ASSERT_TRUE(front().getSampleEditor()->isShowing());
    expectTextFits("sample editor");
    front().closeSampleEditor();
    // The routing page's tiles preview the sample.
    show(PluginEditor_Front::routingPage);
    expectTextFits("routing, a user sample");

    // Sixteen layers share the bar of layer buttons, each added with the bar's add button.
    show(PluginEditor_Front::layersPage);
    auto& layers = layerPage().getHeader();
    for (int i = 0; i < 16 && int(LayerHelpers::getLayersInOrder(*engine().currentPreset).size()) < 16; ++i)
        click(&layers.addButton);
    ASSERT_EQ(int(LayerHelpers::getLayersInOrder(*engine().currentPreset).size()), 16);
    GuiTest::pump(100);
    expectTextFits("layers, sixteen layers");

    show(PluginEditor_Front::retroPage);
    expectTextFits("retro");
}

// Every kind of effect that has a panel, each opened alone in the main chain as a musician opens it.
TEST_F(EffectPanelTextFit, EveryEffectPanelShowsItsTextWhole)
{
    for (const char* name : {"glitch", "hex eq", "impulse", "vinylizer", "insert1", "otter", "particle", "reverb",
                             "eq1", "tg", "vowel filter", "delay", "bucket delay", "follower", "ducker", "boost",
                             "filter"})
    {
        loadChain({name});
        auto* panel = openPanel(0);
        ASSERT_NE(panel, nullptr) << name;
        GuiTest::pump(100);
        expectTextFitsIn(*editor, juce::String("effect panel ") + name);
    }
}
