// The impulse selector and browser as the impulse-reverb panel uses them: bound to a group's impulse name,
// opened with a click, a choice written back through the binding and loaded into the group's chain.
#include "EditorLibraryFixture.h"

#include "SampleDocumentWriter.h"
#include "content/samples/ImpulseFile.h"
#include "engine/OS.h"
#include "foundation/ContentNameCaches.h"
#include "foundation/SampleNameCache.h"
#include "gui/pages/oscillator/GUI_ImpulseBrowser.h"

using namespace Tarq;

namespace
{
class ImpulseBrowserTest : public test::EditorLibraryFixture
{
  protected:
    void writeLibrary() override
    {
        // A pack with a "#" impulse sample and a plain sample; the factory impulse file is written in SetUp.
        const auto pack = library.getChildFile("Samples").getChildFile("Mine");
        test::writeSampleDocument(pack, "#Plate", 1);
        test::writeSampleDocument(pack, "Drum", 1);
    }

    void SetUp() override
    {
        EditorLibraryFixture::SetUp();
        useLibrarySamples({"Mine"});
        std::vector<i16> pulse(512, 0);
        pulse[0] = 30000;
        const auto file = ImpulseFile::write("Spike", 44100, pulse.data(), nullptr, 512);
        ASSERT_TRUE(engine().impulsesFolder.createDirectory());
        ASSERT_TRUE(engine().impulsesFolder.getChildFile("Spike.imp").replaceWithData(file.getData(), file.getSize()));
        engine().impulseNames->setFolder(0, engine().impulsesFolder);
        engine().impulseNames->scan();

        // The panel's part: the selector bound to the name, and the name's change loading the impulse.
        selector = std::make_unique<GUI_ImpulseSelector>(*editor, impulse());
        front().addAndMakeVisible(*selector);
        editor->directMemory.bind(*selector, impulse().name, TolvenDirectMemory::typeText + 128);
        editor->directMemory.addCallback(
            [this]
            {
                auto& chain = engine().fxChains[0];
                chain.loadImpulse(impulse(), engine().impulsesFolder, float(engine().getInternalRate()));
                ++loads;
            },
            this, impulse().name, TolvenDirectMemory::typeText + 128, false);
    }

    void TearDown() override
    {
        editor->directMemory.removeAllCallbacks(this);
        editor->directMemory.unbind(*selector);
        selector.reset();
        EditorLibraryFixture::TearDown();
    }

    IMPULSE_PRESET& impulse() { return engine().preset.fxGroups[0].chain.impulse; }
    juce::String storedName() { return EditorText::readField(impulse().name, sizeof(impulse().name)); }
    void setStoredName(const juce::String& name)
    {
        EditorText::copyUtf8Bounded(impulse().name, sizeof(impulse().name), name);
        editor->directMemory.fieldChanged(impulse().name);
    }
    GUI_ImpulseBrowser& open()
    {
        selector->setBounds(40, 40, 300, 24);
        selector->resized();
        selector->openBrowser();
        return *selector->getBrowser();
    }
    void choose(GUI_ImpulseBrowser& browser, const juce::String& entry)
    {
        const int index = browser.getEntries().indexOf(entry);
        ASSERT_GE(index, 0) << entry << " not in " << browser.getEntries().joinIntoString(", ");
        browser.chooseEntry(index);
    }

    std::unique_ptr<GUI_ImpulseSelector> selector;
    int loads = 0;
};
} // namespace

TEST_F(ImpulseBrowserTest, ChoosingAnImpulseWritesTheNameAndTheChainLoadsIt)
{
    setStoredName("Spike");
    EXPECT_EQ(selector->getLabel(), "Spike") << "a bare factory name shows as it is";
    auto& browser = open();
    // It opens on the current impulse's row; with every sample, each "#" sample and the factory file, never the
    // plain sample.
    EXPECT_EQ(browser.getEntries(), juce::StringArray({"Factory Presets/Spike"}));
    browser.selectRow("All Samples");
    EXPECT_EQ(browser.getEntries(), juce::StringArray({"Mine/#Plate", "Factory Presets/Spike"}));
    EXPECT_EQ(browser.getSelectedEntry(), "Factory Presets/Spike");

    loads = 0;
    choose(browser, "Factory Presets/Spike");
    EXPECT_EQ(loads, 0) << "the current impulse again changes nothing";

    choose(browser, "Mine/#Plate");
    EXPECT_EQ(storedName(), "Mine/#Plate");
    EXPECT_EQ(selector->getLabel(), "Mine / Plate");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(selector->getBrowser(), &browser) << "the browser stays open for the next choice";
    EXPECT_EQ(engine().fxChains[0].impulseName, "Mine/#Plate");
    EXPECT_TRUE(engine().fxChains[0].impulseData.isLoaded());

    // Back to the factory file: stored by its bare name, which the chain finds in the impulse folder.
    choose(browser, "Factory Presets/Spike");
    EXPECT_EQ(storedName(), "Spike");
    EXPECT_TRUE(engine().fxChains[0].impulseData.isLoaded());

    // A search with a content filter narrows the list to the pack.
    browser.setSearchText("/mine");
    GuiTest::pump(10);
    EXPECT_EQ(browser.getEntries(), juce::StringArray({"Mine/#Plate"}));
}

TEST_F(ImpulseBrowserTest, LabelsAndPlacement)
{
    const std::pair<const char*, const char*> labels[] = {{"Spike", "Spike"},
                                                          {"Mine/#Plate", "Mine / Plate"},
                                                          {"User Samples/#Room", "User Samples / Room"},
                                                          {"Mine/#A/B", "Mine / A/B"},
                                                          {"Mine/", "Mine / --"},
                                                          {"", "---"}};
    for (const auto& [value, label] : labels)
    {
        setStoredName(value);
        EXPECT_EQ(selector->getLabel(), label) << value;
    }

    // In the upper half the browser opens below the selector, right edges lined up, as narrow as it is.
    auto& below = open();
    auto* root = below.getParentComponent();
    ASSERT_NE(root, nullptr);
    const auto anchor = root->getLocalArea(selector.get(), selector->getLocalBounds());
    EXPECT_EQ(below.getRight() - 20, anchor.getRight());
    EXPECT_EQ(below.getY() + 20, anchor.getBottom());
    EXPECT_EQ(below.getWidth(), 300 + 40);
    // In the lower half it opens above.
    selector->setBounds(40, root->getHeight() - 60, 200, 24);
    selector->openBrowser();
    auto& above = *selector->getBrowser();
    const auto low = root->getLocalArea(selector.get(), selector->getLocalBounds());
    EXPECT_EQ(above.getBottom() - 20, low.getY());
    EXPECT_EQ(above.getWidth(), 200 + 40);

    // A press elsewhere in the editor closes it, after the press.
    auto& elsewhere = front();
    above.mouseDown(GuiTest::mouseAt(elsewhere, {5.0f, 5.0f}));
    ASSERT_TRUE(GuiTest::runUntil([&] { return selector->getBrowser() == nullptr; }));
}
