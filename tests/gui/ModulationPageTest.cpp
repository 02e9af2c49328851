// The modulation page's matrix, driven through its own widgets in a real editor, measured on the rendered sound.
#include "GuiTestSupport.h"

#include "engine/OS.h"
#include "foundation/Settings.h"
#include "engine/OrvelAudioProcessor.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/mod/GUI_Modulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kOnsetFrames = 12;

struct ModulationPage : testing::Test
{
    void SetUp() override
    {
        OrvelAudioProcessor::setEditorFactory([](OrvelAudioProcessor& p) { return new OrvelEditor(p); });
        processor = std::make_unique<OrvelAudioProcessor>();
        processor->setRateAndBufferSizeDetails(kRate, kBlock);
        processor->prepareToPlay(kRate, kBlock);
        auto& os = processor->getEngine();
        if (auto& settings = os.settings) settings->crashUploaderLastRun = juce::Time::currentTimeMillis();
        // A low-pass saw layer and a steady LFO 1: what the matrix row routes is all that moves the tone.
        OS_PRESET& p = os.preset;
        std::strcpy(p.layers[0].properties.name, "bass");
        auto& filter = p.layers[0].filters[0];
        filter.enable = 1;
        filter.cutoff = 40;
        filter.resonance = 0;
        filter.envAmount = 0;
        p.layers[0].arp.enable = 0;
        p.arp.enable = 0;
        p.userLfos[0].shape = 0;
        p.userLfos[0].speed = 90;
        p.userLfos[0].sync = 0;
        p.userLfos[0].depth = 127;
        for (auto& slot : p.modMatrix)
            slot.enable = 0;
        os.updateFromPreset();
        editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
        editor->getFront().showPage(PluginEditor_Front::modulationPage);
        page = dynamic_cast<GUI_Modulation*>(editor->getFront().getPage(PluginEditor_Front::modulationPage));
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        if (editor != nullptr) processor->editorBeingDeleted(editor.get());
        editor.reset();
        processor.reset();
        OrvelAudioProcessor::setEditorFactory(nullptr);
    }

    // Picks an item of a drop-down by its text, as a click on it in the open menu does.
    static bool choose(Tarq::GUI_DropdownMenu& box, const juce::String& text)
    {
        if (box.onShowPopup) box.onShowPopup();
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText(i) == text)
            {
                box.setSelectedId(box.getItemId(i), juce::sendNotificationSync);
                return true;
            }
        return false;
    }

    // Brightness of each 2048-sample frame of a held note: the energy of the first difference over the energy.
    std::vector<float> brightness(int frames)
    {
        juce::MidiBuffer on;
        on.addEvent(juce::MidiMessage::noteOn(1, 48, juce::uint8(110)), 0);
        juce::AudioBuffer<float> buffer(2, kBlock);
        std::vector<float> mono;
        for (int b = 0; b < frames * 2048 / kBlock + 8; ++b)
        {
            juce::MidiBuffer midi = b == 0 ? on : juce::MidiBuffer();
            buffer.clear();
            processor->processBlock(buffer, midi);
            mono.insert(mono.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        }
        std::vector<float> out;
        // The first frames hold the note's onset.
        for (int f = kOnsetFrames; f < frames; ++f)
        {
            double e = 0.0, d = 0.0;
            for (int i = 2048 * f + 2048 + 1; i < 2048 * (f + 1) + 2048; ++i)
            {
                e += double(mono[size_t(i)]) * mono[size_t(i)];
                const double diff = double(mono[size_t(i)]) - mono[size_t(i) - 1];
                d += diff * diff;
            }
            out.push_back(e > 0.0 ? float(d / e) : 0.0f);
        }
        return out;
    }

    static float spread(const std::vector<float>& v)
    {
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        return *lo > 0.0f ? *hi / *lo : 0.0f;
    }

    std::unique_ptr<OrvelAudioProcessor> processor;
    std::unique_ptr<OrvelEditor> editor;
    GUI_Modulation* page = nullptr;
};

} // namespace

TEST_F(ModulationPage, AnLfoOnTheLayerCutoffFromAMatrixRowMovesTheSpectrum)
{
    const auto steady = brightness(80);
    ASSERT_GT(steady.front(), 0.0f) << "the layer sounds";
    EXPECT_LT(spread(steady), 1.7f) << "nothing but the voice's own beating moves the tone yet";

    auto& os = processor->getEngine();
    auto& row = page->getMatrix().row(3);
    const int undoEntries = os.undoManager.getNumEntries();
    row.enabled.setToggleState(true, juce::sendNotificationSync);
    ASSERT_TRUE(choose(row.src, "LFO1"));
    row.depth.setValue(127.0, juce::sendNotificationSync);
    ASSERT_TRUE(choose(row.dst, "l1:bass > flt1 cutoff"));

    const MODMATRIX_SLOT& slot = os.preset.modMatrix[3];
    EXPECT_EQ(slot.enable, 1);
    EXPECT_EQ(slot.src, 22);
    EXPECT_EQ(slot.depth, 127);
    EXPECT_STREQ(slot.destination, "l1Cut");
    EXPECT_EQ(row.dst.getText(), "l1:bass > flt1 cutoff");

    const auto moving = brightness(80);
    EXPECT_GT(spread(moving), 3.0f) << "the LFO sweeps the cutoff";
    EXPECT_GT(spread(moving), 2.5f * spread(steady));
    GuiTest::runUntil([&] { return !editor->isUndoSnapshotPending(); }, 2000);
    EXPECT_EQ(os.undoManager.getNumEntries(), undoEntries + 1) << "the row's edits are one undo step";

    // The depth bar shows the slot's live value while the note plays.
    float largest = 0.0f;
    for (int i = 0; i < 40; ++i)
    {
        brightness(kOnsetFrames + 1);
        page->getMatrix().updateLiveValues();
        largest = std::max(largest, std::fabs(row.depth.getCurrentValue()));
    }
    EXPECT_GT(largest, 0.2f);
}

TEST_F(ModulationPage, MenusFollowTheSoundAndTheNamesItCarries)
{
    auto& os = processor->getEngine();
    OS_PRESET& p = os.preset;
    auto& matrix = page->getMatrix();
    const auto menu = matrix.destinationMenu();
    EXPECT_TRUE(menu.startsWith("---|front|{|"));
    EXPECT_TRUE(menu.contains("layers|{|l1:bass|{|l1:bass > volume|"));
    EXPECT_FALSE(menu.contains("l2:")) << "only layers that are on";
    EXPECT_TRUE(menu.contains("main|{|main > "));

    // A macro's new name shows in every row's source menu; a named follower of a group that is off is greyed.
    std::strcpy(p.macros[1].name, "Wobble");
    std::strcpy(p.fxGroups[2].properties.name, "Drums");
    p.fxGroups[2].properties.active = 0;
    editor->directMemory.fieldChanged(p.macros[1].name);
    auto& src = matrix.row(0).src;
    bool macro = false, follower = false;
    for (int i = 0; i < src.getNumItems(); ++i)
    {
        macro = macro || src.getItemText(i) == "m2:Wobble";
        if (src.getItemText(i) == "f3:Drums") follower = !src.isItemEnabled(src.getItemId(i));
    }
    EXPECT_TRUE(macro);
    EXPECT_TRUE(follower);

    // Renaming the layer renames what a row pointing into it shows.
    std::strcpy(p.modMatrix[0].destination, "l1Vol");
    editor->directMemory.fieldChanged(p.modMatrix[0].destination);
    std::strcpy(p.layers[0].properties.name, "lead");
    editor->directMemory.fieldChanged(p.layers[0].properties.name);
    EXPECT_EQ(matrix.row(0).dst.getText(), "l1:lead > volume");
}
