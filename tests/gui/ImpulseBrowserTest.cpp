// The impulse selector and browser in the convolution reverb panel: the panel's field shows the group's impulse,
// a click opens the browser, a choice is written back through the binding and the chain loads it.
#include "tests/gui/FxPanelFixture.h"

#include "SampleDocumentWriter.h"
#include "content/samples/ImpulseFile.h"
#include "dsp/effects/FxChain.h"
#include "engine/OS.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/SampleNameCache.h"
#include "gui/pages/fx/GUI_FX_ImpulseReverb.h"
#include "gui/pages/fx/GUI_ImpulseWaveformDisplay.h"
#include "gui/pages/oscillator/GUI_ImpulseBrowser.h"

#include <cstring>
#include <stdexcept>

using namespace Tarq;

namespace
{
class ImpulseBrowserTest : public test::FxPanelFixture
{
  protected:
    void writeLibrary() override
    {
        FxPanelFixture::writeLibrary();
        // A pack with a "#" impulse sample, a plain sample and a compiled "#" container (which the sample cache
        // lists but the chain cannot read as an impulse); the factory impulse file is written in SetUp.
        const auto pack = library.getChildFile("Samples").getChildFile("Mine");
        test::writeSampleDocument(pack, "#Plate", 1);
        test::writeSampleDocument(pack, "Drum", 1);
        juce::MemoryBlock container;
        container.append("ORVEL5.2 Sample", 16);
        container.setSize(256, true);
        ASSERT_TRUE(pack.getChildFile("#Hall.ovs").replaceWithData(container.getData(), container.getSize()));
    }

    void SetUp() override
    {
        FxPanelFixture::SetUp();
        useLibrarySamples({"Mine"});
        std::vector<i16> pulse(512, 0);
        pulse[0] = 30000;
        const auto file = ImpulseFile::write("Spike", 44100, pulse.data(), nullptr, 512);
        ASSERT_TRUE(engine().impulsesFolder.createDirectory());
        ASSERT_TRUE(engine().impulsesFolder.getChildFile("Spike.imp").replaceWithData(file.getData(), file.getSize()));
        engine().impulseNames->setFolder(0, engine().impulsesFolder);
        engine().impulseNames->scan();
    }

    // The reverb alone on the main chain, wet fully up, naming the impulse; its panel open in the inspector.
    GUI_ImpulseSelector& openPanel(const char* name)
    {
        loadChain({"impulse"},
                  [&](OS_PRESET& p)
                  {
                      auto& impulse = p.mainFxGroup().chain.impulse;
                      std::strncpy(impulse.name, name, sizeof(impulse.name) - 1);
                      impulse.wet = 127;
                  });
        panel = dynamic_cast<GUI_FX_ImpulseReverb*>(FxPanelFixture::openPanel(0));
        if (panel == nullptr)
            throw std::runtime_error("the impulse reverb panel did not open"); // gtest reports it; no null use
        return panel->getSelector();
    }

    FxChain& chain() { return engine().fxChains[kMainFxGroup]; }
    juce::String storedName() { return EditorText::readField(mainChain().impulse.name, sizeof(mainChain().impulse.name)); }
    void setStoredName(const juce::String& name)
    {
        EditorText::copyUtf8Bounded(mainChain().impulse.name, sizeof(mainChain().impulse.name), name);
        registry().fieldChanged(mainChain().impulse.name);
    }
    // A click on the field, as the musician opens the browser.
    GUI_ImpulseBrowser& click(GUI_ImpulseSelector& selector)
    {
        const auto centre = selector.getLocalBounds().getCentre().toFloat();
        mouse(selector, centre, true);
        mouse(selector, centre, false);
        if (selector.getBrowser() == nullptr)
            throw std::runtime_error("the click did not open the impulse browser");
        return *selector.getBrowser();
    }
    void choose(GUI_ImpulseBrowser& browser, const juce::String& entry)
    {
        const int index = browser.getEntries().indexOf(entry);
        ASSERT_GE(index, 0) << entry << " not in " << browser.getEntries().joinIntoString(", ");
        browser.chooseEntry(index);
        GuiTest::pump(10);
    }
    GUI_FX_ImpulseReverb* panel = nullptr;
};
} // namespace

TEST_F(ImpulseBrowserTest, ChoosingAnImpulseInThePanelWritesTheNameAndTheReverbPlaysIt)
{
    // A name no impulse answers to: the reverb passes the dry note only.
    auto& selector = openPanel("Gone");
    EXPECT_EQ(selector.getLabel(), "Gone");
    EXPECT_FALSE(chain().impulseData.isLoaded());
    const auto dry = play(0.3);

    auto& browser = click(selector);
    browser.selectRow("All Samples");
    // Every "#" sample the chain can load and the factory file, never the plain sample nor the container.
    ASSERT_TRUE(engine().sampleNames->getSamples("Mine").contains("#Hall"));
    EXPECT_EQ(browser.getEntries(), juce::StringArray({"Mine/#Plate", "Factory Presets/Spike"}));
    EXPECT_EQ(browser.getSelectedEntry(), "");

    choose(browser, "Factory Presets/Spike");
    EXPECT_EQ(storedName(), "Spike") << "a factory impulse is stored by its bare name";
    EXPECT_EQ(selector.getLabel(), "Spike");
    EXPECT_EQ(chain().impulseName, "Spike");
    EXPECT_TRUE(chain().impulseData.isLoaded());
    EXPECT_EQ(selector.getBrowser(), &browser) << "the browser stays open for the next choice";
    EXPECT_TRUE(panel->getDisplay().hasData()) << "the waveform shows the chosen impulse";
    EXPECT_LT(panel->getDisplay().getOutline().getBounds().getY(), -0.5f) << "its spike points up";
    const auto spike = play(0.3);
    EXPECT_GT(difference(spike, dry), 0.1) << "the chosen impulse adds its wet signal";

    // The current impulse again changes nothing; a pack's "#" sample is stored with its folder.
    const auto revision = chain().impulseResponseRevision;
    choose(browser, "Factory Presets/Spike");
    EXPECT_EQ(chain().impulseResponseRevision, revision);
    choose(browser, "Mine/#Plate");
    EXPECT_EQ(storedName(), "Mine/#Plate");
    EXPECT_EQ(selector.getLabel(), "Mine / Plate");
    EXPECT_EQ(chain().impulseName, "Mine/#Plate");
    EXPECT_TRUE(chain().impulseData.isLoaded());
    EXPECT_GT(difference(play(0.3), dry), 0.1);
    // The container, named by a preset, loads nothing: the list left it out for that reason.
    setStoredName("Mine/#Hall");
    GuiTest::pump(10);
    EXPECT_EQ(chain().impulseName, "Mine/#Hall");
    EXPECT_FALSE(chain().impulseData.isLoaded());
    choose(browser, "Mine/#Plate");

    // A search with a content filter narrows the list to the pack.
    browser.setSearchText("/mine");
    GuiTest::pump(10);
    EXPECT_EQ(browser.getEntries(), juce::StringArray({"Mine/#Plate"}));

    // The previous and next buttons and the field agree.
    panel->getNext().triggerClick();
    GuiTest::pump(10);
    EXPECT_EQ(selector.getText(), storedName());
}

TEST_F(ImpulseBrowserTest, LabelsAndPlacement)
{
    auto& selector = openPanel("Spike");
    const std::pair<const char*, const char*> labels[] = {{"Spike", "Spike"},
                                                          {"Mine/#Plate", "Mine / Plate"},
                                                          {"User Samples/#Room", "User Samples / Room"},
                                                          {"Mine/#A/B", "Mine / A/B"},
                                                          {"Mine/", "Mine / --"},
                                                          {"", "---"}};
    for (const auto& [value, label] : labels)
    {
        setStoredName(value);
        EXPECT_EQ(selector.getLabel(), label) << value;
    }
    setStoredName("Spike");

    // It opens on the current impulse's row, right edges lined up with the field, as narrow as it is, above the
    // field in the lower half of the editor and below it in the upper half.
    auto& browser = click(selector);
    EXPECT_EQ(browser.getSelectedEntry(), "Factory Presets/Spike");
    auto* root = browser.getParentComponent();
    ASSERT_NE(root, nullptr);
    const auto anchor = root->getLocalArea(&selector, selector.getLocalBounds());
    EXPECT_EQ(browser.getRight() - 20, anchor.getRight());
    EXPECT_EQ(browser.getWidth(), selector.getWidth() + 40);
    const auto opensAtTheRightSide = [&](GUI_ImpulseBrowser& b, juce::Rectangle<int> a)
    {
        if (a.getY() > root->getHeight() / 2) return b.getBottom() - 20 == a.getY();
        return b.getY() + 20 == a.getBottom();
    };
    EXPECT_TRUE(opensAtTheRightSide(browser, anchor));
    const bool firstAbove = browser.getY() < anchor.getY();
    // Moved into the other half, the field opens a fresh browser on the other side.
    const int target = anchor.getY() > root->getHeight() / 2 ? root->getHeight() / 4 : root->getHeight() * 3 / 4;
    selector.setTopLeftPosition(selector.getX(), selector.getY() + target - anchor.getY());
    selector.openBrowser();
    auto& other = *selector.getBrowser();
    const auto moved = root->getLocalArea(&selector, selector.getLocalBounds());
    EXPECT_TRUE(opensAtTheRightSide(other, moved));
    EXPECT_NE(other.getY() < moved.getY(), firstAbove);

    // A press elsewhere in the editor closes it, after the press.
    other.mouseDown(GuiTest::mouseAt(front(), {5.0f, 5.0f}));
    ASSERT_TRUE(GuiTest::runUntil([&] { return selector.getBrowser() == nullptr; }));
}
