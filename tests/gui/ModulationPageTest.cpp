// The modulation page's matrix, driven through its own widgets in a real editor, measured on the rendered sound.
#include "GuiTestSupport.h"

#include "dsp/effects/FXId.h"
#include "engine/OS.h"
#include "foundation/Preferences.h"
#include "foundation/Settings.h"
#include "engine/OrvelAudioProcessor.h"
#include "gui/editor/EditorUiHelpers.h"
#include "gui/editor/GUI_Footer.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"
#include "gui/pages/mod/GUI_Modulation.h"
#include "gui/skin/OrvelSkinSupport.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/Icons.h"
#include "foundation/Paths.h"
#include "tables/SharedTables.h"
#include "tests/support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
// The number of 2048-sample frames that brightness() drops from the start: 12 * 2048 = 24576
// samples, about half a second at 48 kHz. A caller must ask for more frames than this to get any
// value back.
constexpr int kOnsetFrames = 12;

// Builds a processor with one known sound, opens its editor on the modulation page and keeps a
// pointer to that page. Tests change the sound in two ways. Widget calls with a synchronous
// notification reach the preset before they return. Direct writes to the preset need a follow-up:
// updateFromPreset() for the engine, and fieldChanged(), updateAll() or refresh() for what the
// widgets show.
struct ModulationPage : testing::Test
{
    void SetUp() override
    {
        // The factory is shared by all processors, so it is set before the editor is created and
        // taken out again in TearDown().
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
        // The fields above were written straight into the preset. This hands them to the engine
        // before the editor is built on them.
        os.updateFromPreset();
        editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
        editor->getFront().showPage(PluginEditor_Front::modulationPage);
        page = dynamic_cast<GUI_Modulation*>(editor->getFront().getPage(PluginEditor_Front::modulationPage));
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        // JUCE expects the processor to be told before its active editor is deleted. The editor
        // then goes before the processor it refers to.
        if (editor != nullptr) processor->editorBeingDeleted(editor.get());
        editor.reset();
        processor.reset();
        OrvelAudioProcessor::setEditorFactory(nullptr);
    }

    // Picks an item of a drop-down by its text, as a click on it in the open menu does.
    static bool choose(Tarq::GUI_DropdownMenu& box, const juce::String& text)
    {
        // The open hook runs first because it may refill the list. The first item with exactly
        // this text wins, so a text that occurs more than once, such as "instant", cannot be used
        // to reach the later ones.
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
        // Eight blocks of 256 make a frame, and the eight extra blocks add one more because the
        // measuring below starts 2048 samples late. For 80 frames that is 648 blocks or 165888
        // samples, exactly where the last frame ends.
        for (int b = 0; b < frames * 2048 / kBlock + 8; ++b)
        {
            // Only the first block carries the note-on and no note-off follows. The note is still
            // held on return, so the next call carries on with the same sound and strikes the key
            // again.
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
            // Starts at the frame's second sample, so that the difference to the sample before
            // stays within the frame.
            for (int i = 2048 * f + 2048 + 1; i < 2048 * (f + 1) + 2048; ++i)
            {
                e += double(mono[size_t(i)]) * mono[size_t(i)];
                // For a pure tone, d / e comes to 4 * sin²(pi * f / rate): about 0.004 at 480 Hz
                // and 0.38 at 4800 Hz. It rises as a filter opens and does not depend on loudness.
                const double diff = double(mono[size_t(i)]) - mono[size_t(i) - 1];
                d += diff * diff;
            }
            out.push_back(e > 0.0 ? float(d / e) : 0.0f);
        }
        return out;
    }

    // The pitch of each 4096-sample window of a held note, past its onset.
    std::vector<double> pitches(int windows)
    {
        juce::MidiBuffer on;
        on.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(110)), 0);
        juce::AudioBuffer<float> buffer(2, kBlock);
        std::vector<float> mono;
        // Renders two windows more than asked for and skips them below as the onset. For 24
        // windows that is 26 * 4096 = 106496 samples, or 416 blocks.
        while (int(mono.size()) < 4096 * (windows + 2))
        {
            buffer.clear();
            processor->processBlock(buffer, on);
            on.clear();
            mono.insert(mono.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        }
        // Ends the note, so that a following measurement starts from a fresh one.
        juce::MidiBuffer off;
        off.addEvent(juce::MidiMessage::allNotesOff(1), 0);
        buffer.clear();
        processor->processBlock(buffer, off);
        std::vector<double> out;
        for (int w = 2; w < windows + 2; ++w)
            out.push_back(TestAudio::peakFrequency(mono.data() + 4096 * w, 4096, kRate));
        return out;
    }

    // The largest value over the smallest, so 1 means that nothing moved. A silent frame has a
    // brightness of 0 and makes the result 0, which is below every upper bound, so a test that
    // relies on one checks for sound first. The vector must not be empty.
    static float spread(const std::vector<float>& v)
    {
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        return *lo > 0.0f ? *hi / *lo : 0.0f;
    }

    std::unique_ptr<OrvelAudioProcessor> processor;
    std::unique_ptr<OrvelEditor> editor;
    // Owned by the editor, so it is valid only until TearDown() deletes that.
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
    // Taken before the first edit. The four edits that follow, to switch, source, depth and
    // destination, must add a single entry to this count.
    const int undoEntries = os.undoManager.getNumEntries();
    row.enabled.setToggleState(true, juce::sendNotificationSync);
    ASSERT_TRUE(choose(row.src, "LFO1"));
    row.depth.setValue(127.0, juce::sendNotificationSync);
    ASSERT_TRUE(choose(row.dst, "l1:bass > flt1 cutoff"));

    const MODMATRIX_SLOT& slot = os.preset.modMatrix[3];
    EXPECT_EQ(slot.enable, 1);
    // The slot stores the source as a number and the destination as a short name, while the row
    // shows a readable text built from the layer's name. LFO1 is source 22.
    EXPECT_EQ(slot.src, 22);
    EXPECT_EQ(slot.depth, 127);
    EXPECT_STREQ(slot.destination, "l1Cut");
    EXPECT_EQ(row.dst.getText(), "l1:bass > flt1 cutoff");

    const auto moving = brightness(80);
    EXPECT_GT(spread(moving), 3.0f) << "the LFO sweeps the cutoff";
    EXPECT_GT(spread(moving), 2.5f * spread(steady));
    // The undo snapshot is taken later, from the message loop, so the count is only right once
    // nothing is pending.
    GuiTest::runUntil([&] { return !editor->isUndoSnapshotPending(); });
    EXPECT_EQ(os.undoManager.getNumEntries(), undoEntries + 1) << "the row's edits are one undo step";

    // The depth bar shows the slot's live value while the note plays.
    float largest = 0.0f;
    for (int i = 0; i < 40; ++i)
    {
        // Each pass renders 13 * 8 + 8 = 112 blocks, about 0.6 seconds, so the readings catch the
        // LFO at different points. The largest magnitude is kept because a single reading may fall
        // where the swing crosses zero.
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
    // The menu is one string with entries separated by "|", and "{" opens the level below the
    // entry before it.
    const auto menu = matrix.destinationMenu();
    EXPECT_TRUE(menu.startsWith("---|front|{|"));
    EXPECT_TRUE(menu.contains("layers|{|l1:bass|{|l1:bass > volume|"));
    EXPECT_FALSE(menu.contains("l2:")) << "only layers that are on";
    EXPECT_TRUE(menu.contains("main|{|main > "));

    // A macro's new name shows in every row's source menu; a named follower of a group that is off is greyed.
    std::strcpy(p.macros[1].name, "Wobble");
    std::strcpy(p.fxGroups[2].properties.name, "Drums");
    p.fxGroups[2].properties.active = 0;
    // Announcing the macro's name alone is enough for the group's change to show as well, because
    // both appear in the same source menus.
    editor->directMemory.fieldChanged(p.macros[1].name);
    auto& src = matrix.row(0).src;
    bool macro = false, follower = false;
    for (int i = 0; i < src.getNumItems(); ++i)
    {
        macro = macro || src.getItemText(i) == "m2:Wobble";
        // The enabled state is asked for by item id and not by index, hence the getItemId() call.
        // Names are numbered from one, so group 2 appears as "f3" and macro 1 as "m2".
        if (src.getItemText(i) == "f3:Drums") follower = !src.isItemEnabled(src.getItemId(i));
    }
    EXPECT_TRUE(macro);
    EXPECT_TRUE(follower);

    // Renaming the layer renames what a row pointing into it shows.
    std::strcpy(p.modMatrix[0].destination, "l1Vol");
    // Makes row 0 show the destination just written. The stored "l1Vol" does not change
    // afterwards: only the layer name inside the shown text does.
    editor->directMemory.fieldChanged(p.modMatrix[0].destination);
    std::strcpy(p.layers[0].properties.name, "lead");
    editor->directMemory.fieldChanged(p.layers[0].properties.name);
    EXPECT_EQ(matrix.row(0).dst.getText(), "l1:lead > volume");
}

TEST_F(ModulationPage, TheVibratoSectionSwitchesAndShapesThePitchSwing)
{
    auto& os = processor->getEngine();
    OS_PRESET& p = os.preset;
    // A wheel fully up gives the vibrato its full drive once it is on, and the open filter lets
    // the note through for the pitch measurement.
    p.modWheel = 1.0f;
    p.layers[0].filters[0].cutoff = 127;
    os.updateFromPreset();
    // The ratio of the highest pitch to the lowest over 24 windows. 1.01 is about 0.17 of a
    // semitone and 1.05 about 0.84, so the bounds below separate a still note from an audible
    // swing.
    const auto swing = [&] {
        const auto f = pitches(24);
        const auto [lo, hi] = std::minmax_element(f.begin(), f.end());
        return *hi / *lo;
    };
    EXPECT_LT(swing(), 1.01) << "no vibrato yet";

    // Switched off, only its title row answers: the content is dimmed and takes no clicks.
    EXPECT_FALSE(page->vibrato.content.isEnabled());
    EXPECT_TRUE(page->vibrato.power.isEnabled());
    EXPECT_TRUE(page->vibrato.lock.isEnabled());
    page->vibrato.power.setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(p.vibrato.enable, 1);
    EXPECT_TRUE(page->vibrato.content.isEnabled());
    ASSERT_TRUE(choose(page->vibratoSource, "modwheel"));
    EXPECT_EQ(p.vibrato.source, 0);
    page->vibratoSpeed.setValue(20.0, juce::sendNotificationSync);
    page->vibratoDepth.setValue(127.0, juce::sendNotificationSync);
    EXPECT_EQ(p.vibrato.speed, 20);
    EXPECT_EQ(p.vibrato.depth, 127);
    const double full = swing();
    EXPECT_GT(full, 1.05) << "the wheel's vibrato swings the pitch";
    // A smaller depth must still swing, by more than 1.005 or about 0.09 of a semitone, but less
    // than the full one. This shows that the dial scales the vibrato and does not just switch it.
    page->vibratoDepth.setValue(30.0, juce::sendNotificationSync);
    const double small = swing();
    EXPECT_LT(small, full);
    EXPECT_GT(small, 1.005);
    page->vibrato.power.setToggleState(false, juce::sendNotificationSync);
    EXPECT_LT(swing(), 1.01);

    // A macro as source is stored as its item's value and lights the macro.
    ASSERT_TRUE(choose(page->vibratoSource, "macro3"));
    EXPECT_EQ(p.vibrato.source, 5);

    // The glide rates' columns each start with "instant".
    p.portamento.speed = 8;
    // The item ids lie one above the stored value: speed 8 selects id 9. It reads "instant"
    // because a column starts there.
    editor->directMemory.fieldChanged(&p.portamento.speed);
    EXPECT_EQ(page->portamentoSpeed.getText(), "instant");
    EXPECT_EQ(page->portamentoSpeed.getSelectedId(), 9);
    ASSERT_TRUE(choose(page->portamentoSpeed, "1/8D"));
    EXPECT_EQ(p.portamento.speed, 20);
    ASSERT_TRUE(choose(page->portamentoMode, "legato"));
    EXPECT_EQ(p.portamento.mode, 2);
    page->pitchBendDown.setValue(-24.0, juce::sendNotificationSync);
    page->voices.setValue(12.0, juce::sendNotificationSync);
    EXPECT_EQ(p.pitchBend.down, -24);
    EXPECT_EQ(p.properties.voices, 12);

    // The page's refresh reads the page's own fields again and leaves the rest of the editor alone.
    p.vibrato.speed = 77;
    auto& hold = os.instance.sound.keyboardHold;
    auto& holdButton = editor->getFront().getFooter().getHoldButton();
    const bool shownHold = holdButton.getToggleState();
    // Flips the engine's hold flag without telling the editor. If the page's refresh also reached
    // the footer, the button would change and the check would fail.
    hold = shownHold ? 0 : 1;
    page->refresh();
    EXPECT_EQ(page->vibratoSpeed.getValue(), 77.0);
    EXPECT_EQ(holdButton.getToggleState(), shownHold) << "the footer is not this page's";
    hold = shownHold ? 1 : 0;
}

TEST_F(ModulationPage, AnLfoPanelDrivesTheMainLfoItsMatrixRowsRead)
{
    auto& os = processor->getEngine();
    OS_PRESET& p = os.preset;
    auto& slot = p.modMatrix[0];
    slot.src = 22;
    slot.depth = 127;
    slot.enable = 1;
    slot.curve = 0;
    slot.bipolar = 0;
    std::strcpy(slot.destination, "l1Cut");
    // The slot was written directly, so the engine and the page's widgets each need their own
    // update before the panel is used.
    os.updateFromPreset();
    page->refresh();
    auto& lfo = page->getLFO(0);
    EXPECT_GT(spread(brightness(80)), 3.0f) << "LFO 1 sweeps the cutoff";

    // The panel's depth dial silences the sweep, its speed dial reads in Hz.
    lfo.depth.setValue(0.0, juce::sendNotificationSync);
    EXPECT_EQ(p.userLfos[0].depth, 0);
    EXPECT_LT(spread(brightness(80)), 1.7f);
    lfo.depth.setValue(127.0, juce::sendNotificationSync);
    lfo.speed.setValue(40.0, juce::sendNotificationSync);
    EXPECT_EQ(p.userLfos[0].speed, 40);
    // Formatting only, the dial itself stays at 40. The last three texts fit the square of the
    // speed over 640: 1600 / 640 = 2.5, 4096 / 640 = 6.4 and 16129 / 640 = 25.2, shown as 25. Zero
    // reads 0.025 and not 0.
    EXPECT_EQ(lfo.speed.getTextFromValue(0.0), "0.025 Hz");
    EXPECT_EQ(lfo.speed.getTextFromValue(40.0), "2.5 Hz");
    EXPECT_EQ(lfo.speed.getTextFromValue(64.0), "6.4 Hz");
    EXPECT_EQ(lfo.speed.getTextFromValue(127.0), "25 Hz");

    // The square shape switches the cutoff between two values: the measure takes two levels, not a sweep.
    ASSERT_TRUE(choose(lfo.shape, "Square"));
    EXPECT_EQ(p.userLfos[0].shape, 4);
    // A slow rate and no smoothing keep down the number of frames that straddle an edge of the
    // square.
    lfo.speed.setValue(20.0, juce::sendNotificationSync);
    lfo.smooth.setValue(0.0, juce::sendNotificationSync);
    EXPECT_EQ(p.userLfos[0].smooth, 0);
    auto square = brightness(80);
    std::sort(square.begin(), square.end());
    // Of the 80 frames 68 are left after the onset, so these are the sorted values at index 13 and
    // 54. Taking them away from the ends keeps single odd frames from setting the levels.
    const float low = square[square.size() / 5], high = square[square.size() * 4 / 5];
    EXPECT_GT(high, 9.0f * low);
    int between = 0;
    // Counts the frames more than three times above the low level and more than three times below
    // the high one. The factor of 9 checked before guarantees that such a band exists, as 3 * low
    // is then below high / 3. With 68 frames at most 5 may fall into it.
    for (const float b : square)
        between += b > 3.0f * low && b < high / 3.0f ? 1 : 0;
    EXPECT_LT(between, int(square.size()) / 10) << "few frames between the square's two levels";

    // Sync swaps the free rate for the note value in the same place.
    EXPECT_TRUE(lfo.speed.isVisible());
    EXPECT_FALSE(lfo.syncSpeed.isVisible());
    lfo.sync.setToggleState(true, juce::sendNotificationSync);
    lfo.sync.onClick();
    EXPECT_NE(p.userLfos[0].sync, 0);
    EXPECT_FALSE(lfo.speed.isVisible());
    EXPECT_TRUE(lfo.syncSpeed.isVisible());
    // The two dials share one place, so exactly one of them may be visible at a time.
    EXPECT_EQ(lfo.syncSpeed.getBounds(), lfo.speed.getBounds());
    lfo.syncSpeed.setValue(9.0, juce::sendNotificationSync);
    EXPECT_EQ(p.userLfos[0].syncSpeed, 9);
    EXPECT_EQ(lfo.syncSpeed.getTextFromValue(9.0), "3/1T");
    EXPECT_EQ(lfo.syncSpeed.getTextFromValue(23.0), "1/16D");
    // A preset with sync off shows the free rate again after the page's refresh.
    p.userLfos[0].sync = 0;
    page->refresh();
    EXPECT_TRUE(lfo.speed.isVisible());

    // The wave's playing position follows the engine's LFO only while the page is on screen.
    lfo.updateDisplay();
    // -1 stands for no playing position. It stays so until the editor is put on the desktop and
    // made visible below.
    EXPECT_EQ(lfo.display.getPhase(), -1.0f);
    editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    editor->setVisible(true);
    // Plays the note on, so that the engine's LFO has a running phase to compare with.
    brightness(kOnsetFrames + 1);
    lfo.updateDisplay();
    EXPECT_GE(lfo.display.getPhase(), 0.0f);
    EXPECT_NEAR(lfo.display.getPhase(), os.mainModulation.mainLfos[0].getPhase(0), 1e-4f);
    editor->removeFromDesktop();
}

TEST_F(ModulationPage, TheLfoSpeedReadsTheRateTheSoundIsModulatedAt)
{
    // LFO 1 sweeps the layer's cutoff from a matrix row; the sweep's rate is measured against the dial's text.
    auto& lfo = page->getLFO(0);
    auto& row = page->getMatrix().row(0);
    row.enabled.setToggleState(true, juce::sendNotificationSync);
    ASSERT_TRUE(choose(row.src, "LFO1"));
    row.depth.setValue(127.0, juce::sendNotificationSync);
    ASSERT_TRUE(choose(row.dst, "l1:bass > flt1 cutoff"));

    // One brightness value per 512 samples gives 93.75 values a second. Half of that is 46.9 Hz,
    // which keeps the 40 Hz end of the search below the point where faster swings would fold back.
    constexpr int kFrame = 512;
    for (const double speed : {45.0, 80.0})
    {
        lfo.speed.setValue(speed, juce::sendNotificationSync);
        // Takes the number in front of the space, so "2.5 Hz" becomes 2.5. The sound is thus
        // measured against the very text the user reads.
        const double shown = lfo.speed.getTextFromValue(speed).upToFirstOccurrenceOf(" ", false, false).getDoubleValue();
        // Clears what the previous speed left sounding, so that each pass starts with a new note.
        processor->reset();
        juce::MidiBuffer on;
        on.addEvent(juce::MidiMessage::noteOn(1, 48, juce::uint8(110)), 0);
        juce::AudioBuffer<float> buffer(2, kFrame);
        // Brightness of each frame: the energy of the first difference over the energy.
        std::vector<double> bright;
        for (int b = 0; b < int(4.0 * kRate) / kFrame; ++b)
        {
            buffer.clear();
            processor->processBlock(buffer, on);
            on.clear();
            const float* x = buffer.getReadPointer(0);
            double e = 0.0, d = 0.0;
            for (int i = 1; i < kFrame; ++i)
            {
                e += double(x[i]) * x[i];
                d += double(x[i] - x[i - 1]) * (x[i] - x[i - 1]);
            }
            // Four seconds are 375 blocks. The first 20, about 0.2 seconds, hold the onset and are
            // dropped, which leaves 355 values.
            if (b >= 20) bright.push_back(e > 0.0 ? d / e : 0.0);
        }
        // The strongest swing of the brightness between 0.5 and 40 Hz.
        const double frameRate = kRate / kFrame;
        // The average is subtracted below. Otherwise this constant part would outweigh the swing
        // at the low end of the search.
        double mean = 0.0;
        for (const double x : bright)
            mean += x;
        mean /= double(bright.size());
        double best = 0.0, bestPower = 0.0;
        // Correlates the values with a sine and a cosine at each trial rate and keeps the
        // strongest. Steps of 0.01 Hz are much finer than the 0.26 Hz that a plain transform of
        // 355 values would offer.
        for (double f = 0.5; f < 40.0; f += 0.01)
        {
            double re = 0.0, im = 0.0;
            for (size_t n = 0; n < bright.size(); ++n)
            {
                const double w = 2.0 * juce::MathConstants<double>::pi * f * double(n) / frameRate;
                re += (bright[n] - mean) * std::cos(w);
                im += (bright[n] - mean) * std::sin(w);
            }
            if (re * re + im * im > bestPower) bestPower = re * re + im * im, best = f;
        }
        // The tolerance is relative: a dial that reads 10 Hz allows 0.6 Hz either way.
        EXPECT_NEAR(best, shown, 0.06 * shown) << "speed " << speed << " reads " << shown << " Hz";
    }
}

TEST_F(ModulationPage, TheHeaderButtonsMuteTheirLayers)
{
    auto& os = processor->getEngine();
    OS_PRESET& p = os.preset;
    auto& header = page->getHeader();
    // Header button 1 belongs to layer 0 of the preset, because index 0 is set aside for Main.
    // Button 2 is layer 1, which is off at first.
    auto& button = header.getButton(1);
    EXPECT_TRUE(button.isVisible());
    EXPECT_FALSE(header.getButton(0).isVisible()) << "no Main button";
    EXPECT_FALSE(header.getButton(2).isVisible()) << "only the enabled layers";
    // Sums the level of blocks 20 to 39 of a fresh note, past its attack, then releases it and
    // renders 1200 more blocks, which is 6.4 seconds. The result only has meaning relative to
    // another call.
    const auto level = [&] {
        processor->reset();
        juce::MidiBuffer on;
        on.addEvent(juce::MidiMessage::noteOn(1, 48, juce::uint8(110)), 0);
        juce::AudioBuffer<float> buffer(2, kBlock);
        double sum = 0.0;
        for (int b = 0; b < 40; ++b)
        {
            buffer.clear();
            processor->processBlock(buffer, on);
            on.clear();
            if (b >= 20) sum += TestAudio::rms(buffer.getReadPointer(0), kBlock);
        }
        juce::MidiBuffer off;
        off.addEvent(juce::MidiMessage::noteOff(1, 48), 0);
        processor->processBlock(buffer, off);
        // The release dies away before the next note.
        for (int b = 0; b < 1200; ++b)
        {
            juce::MidiBuffer none;
            processor->processBlock(buffer, none);
        }
        return sum;
    };
    const double sounding = level();
    EXPECT_GT(sounding, 0.01);

    // A click shows and sets the mute flag; it selects or opens nothing.
    const auto current = editor->getFront().getCurrentPageId();
    // The click is delivered through the message loop, so the flag has to be waited for.
    button.triggerClick();
    GuiTest::runUntil([&] { return p.featureMatrix[0].mute != 0; });
    EXPECT_EQ(p.featureMatrix[0].mute, 1);
    EXPECT_TRUE(button.getToggleState());
    EXPECT_EQ(editor->getFront().getCurrentPageId(), current);
    EXPECT_LT(level(), 0.01 * sounding) << "a muted layer starts no voices";
    button.triggerClick();
    GuiTest::runUntil([&] { return p.featureMatrix[0].mute == 0; });
    EXPECT_FALSE(button.getToggleState());
    EXPECT_GT(level(), 0.5 * sounding);
    // Writes the flag behind the button's back, as a loaded preset would. The button takes it over
    // in refresh().
    p.featureMatrix[0].mute = 1;
    page->refresh();
    EXPECT_TRUE(button.getToggleState()) << "a loaded flag shows after the refresh";
    p.featureMatrix[0].mute = 0;
    page->refresh();

    // Deleting is offered only while another layer remains.
    const auto deleteEnabled = [&] {
        // The menu is built anew on each call, so it reflects the layers that are on at that
        // moment. It is kept in a local because the iterator reads from it. A menu without the
        // item is recorded as a failure and not passed off as a disabled one.
        const auto menu = button.buildMenu();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().text == "Delete Layer") return it.getItem().isEnabled;
        ADD_FAILURE() << "no delete item";
        return false;
    };
    EXPECT_FALSE(deleteEnabled());
    p.layers[1].properties.enable = 1;
    page->refresh();
    EXPECT_TRUE(header.getButton(2).isVisible());
    EXPECT_TRUE(deleteEnabled());

    // A rename anywhere shows on the button.
    std::strcpy(p.layers[0].properties.name, "keys");
    editor->directMemory.fieldChanged(p.layers[0].properties.name);
    EXPECT_TRUE(button.getButtonText().endsWithIgnoreCase("keys"));
}

TEST_F(ModulationPage, LockedSectionsKeepTheirSettingsWhenAPresetLoads)
{
    // The preset to load, written by a second processor.
    const auto file = Tarq::Paths::cacheFolder().getChildFile("modulation/other.fxp");
    file.getParentDirectory().createDirectory();
    {
        // Uses its own processor, so that writing the file leaves the sound under test alone. Each
        // value differs from the one set below, so a kept setting and a loaded one cannot be
        // confused.
        auto other = std::make_unique<OrvelAudioProcessor>(true);
        OS_PRESET& q = other->getEngine().preset;
        q.properties.voices = 12;
        q.properties.velocityVolume = 50;
        q.properties.volumeBoost = 10;
        q.vibrato.depth = 99;
        q.pitchBend.up = 7;
        q.portamento.speed = 3;
        ASSERT_TRUE(other->getEngine().saveFXP(file));
    }
    auto& os = processor->getEngine();
    OS_PRESET& p = os.preset;
    p.properties.voices = 40;
    p.properties.velocityVolume = -20;
    p.properties.volumeBoost = 100;
    p.vibrato.depth = 5;
    p.pitchBend.up = 2;
    p.portamento.speed = 6;
    // Brings the widgets in line with the values just written, before the locks are switched on.
    editor->directMemory.updateAll();
    page->misc.lock.setToggleState(true, juce::sendNotificationSync);
    page->vibrato.lock.setToggleState(true, juce::sendNotificationSync);
    // Reads the lock flags as raw bytes, 24 bytes into the instance's sound data. Byte 0 follows
    // the misc lock and byte 3 the vibrato lock, while byte 1 belongs to neither and must stay 0.
    // Moving fields in that structure moves these bytes too.
    const auto* locks = reinterpret_cast<const Tarq::u8*>(&os.instance.sound) + 24;
    EXPECT_NE(locks[0], 0);
    EXPECT_EQ(locks[1], 0);
    EXPECT_NE(locks[3], 0);

    ASSERT_TRUE(os.loadFXP(file));
    EXPECT_EQ(p.properties.voices, 40) << "misc lock";
    EXPECT_EQ(p.properties.velocityVolume, -20) << "misc lock";
    EXPECT_EQ(p.properties.volumeBoost, 10) << "the boost is not under the lock";
    EXPECT_EQ(p.vibrato.depth, 5) << "vibrato lock";
    EXPECT_EQ(p.pitchBend.up, 7);
    EXPECT_EQ(p.portamento.speed, 3);
    // The widgets still hold what they showed before the load. After the refresh they must show
    // the kept voices and the newly loaded boost.
    page->refresh();
    EXPECT_EQ(page->voices.getValue(), 40.0);
    EXPECT_EQ(page->volumeBoost.getValue(), 10.0);
}

TEST_F(ModulationPage, DraggingARowMovesItsSlotAndShiftsTheOnesBetween)
{
    auto& os = processor->getEngine();
    OS_PRESET& p = os.preset;
    for (int i = 0; i < 8; ++i)
    {
        auto& slot = p.modMatrix[i];
        slot.src = 24;
        // Each slot gets its own depth, from 10 to 80, which serves as its label after a move. The
        // destinations alternate, so that a move which carried only the depth along would be
        // noticed.
        slot.depth = static_cast<Tarq::i8>(10 * (i + 1));
        slot.enable = 1;
        std::strcpy(slot.destination, i % 2 == 0 ? "l1Cut" : "l1Vol");
    }
    os.updateFromPreset();
    page->refresh();
    // The drag works with real pointer positions, so the editor needs its design size and a place
    // on the desktop.
    editor->setSize(OrvelEditor::designWidth, OrvelEditor::designHeight);
    editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    editor->setVisible(true);
    GuiTest::pump(50);
    const auto mouse = [&](juce::Component& c, juce::Point<float> at, bool down) {
        GuiTest::sendPointer(c, at, down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys());
        GuiTest::pump(5);
    };
    auto& matrix = page->getMatrix();
    const auto rowDrag = [&](int from, int to) {
        auto& row = matrix.row(from);
        // The grip takes no clicks: a press on it reaches the row, which drags.
        const auto grip = (row.grip.getBounds().getCentre() + row.wrapper.getPosition()).toFloat();
        // Shows that the press will land on the row. The fatal check leaves only this lambda, and
        // the test itself goes on.
        ASSERT_EQ(row.getComponentAt(grip.roundToInt()), &row);
        mouse(row, grip, true);
        // The distance comes from the rows themselves: from row 3 to row 7 it is 4 * 29 = 116
        // pixels, moved in eight steps of 14.5. Dragging a row onto itself gives 0.
        const float dy = float(matrix.row(to).getY() - row.getY());
        for (int step = 1; step <= 8; ++step)
            mouse(row, grip.translated(0.0f, dy * float(step) / 8.0f), true);
        mouse(row, grip.translated(0.0f, dy), false);
        // The drop is finished by the message loop, so the slots are read only once no drag is
        // active and the remaining messages have run.
        GuiTest::runUntil([&] { return !editor->getFront().isDragAndDropActive(); });
        GuiTest::pump(80);
    };
    // Whatever the set-up left pending is taken first.
    GuiTest::runUntil([&] { return !editor->isUndoSnapshotPending(); });
    const int undoEntries = os.undoManager.getNumEntries();
    rowDrag(3, 7);
    // Slot 3 with depth 40 lands at the end, and the slots from 4 to 7 each move up by one.
    const int expected[8] = {10, 20, 30, 50, 60, 70, 80, 40};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(p.modMatrix[i].depth, expected[i]) << "slot " << i;
        EXPECT_EQ(matrix.row(i).depth.getValue(), double(expected[i])) << "row " << i << " shows its slot";
        // Recovers the slot's first index from its depth to find its destination. Depth 50 was
        // index 4, which is even, so "l1Cut" must have moved with it. Depth 40 was index 3, so it
        // carries "l1Vol".
        const bool cutoff = (expected[i] / 10 - 1) % 2 == 0;
        EXPECT_STREQ(p.modMatrix[i].destination, cutoff ? "l1Cut" : "l1Vol") << i;
        // The engine keeps each destination as an index into the shared parameter names. It has to
        // follow the move as well, or a slot would go on driving its neighbour's target.
        EXPECT_EQ(os.mainModDestination[i],
                  Tarq::sharedTables().parameterNames.indexOf(cutoff ? "l1Cut" : "l1Vol")) << i;
    }
    EXPECT_EQ(matrix.row(7).getY(), matrix.row(6).getY() + 29) << "the rows keep their places";
    GuiTest::runUntil([&] { return !editor->isUndoSnapshotPending(); });
    EXPECT_EQ(os.undoManager.getNumEntries(), undoEntries + 1) << "one undo step";

    // Upwards, and onto itself.
    rowDrag(7, 0);
    // Moving up shifts the others down by one: 40, 10, 20, 30, 50 and so on. The drop onto itself
    // must then leave this order as it is.
    EXPECT_EQ(p.modMatrix[0].depth, 40);
    EXPECT_EQ(p.modMatrix[1].depth, 10);
    rowDrag(2, 2);
    EXPECT_EQ(p.modMatrix[2].depth, 20);
    EXPECT_EQ(p.modMatrix[3].depth, 30);
    editor->removeFromDesktop();
}

TEST_F(ModulationPage, LoadsAndUndoesRenameTheDestinationsOfAPageThatIsNotShown)
{
    // A sound whose layer plays through a new group with a delay; a matrix slot points at the delay's mix.
    const auto file = Tarq::Paths::cacheFolder().getChildFile("modulation/grouped.fxp");
    file.getParentDirectory().createDirectory();
    {
        auto other = std::make_unique<OrvelAudioProcessor>(true);
        OS_PRESET& q = other->getEngine().preset;
        auto& group = q.fxGroups[0];
        Tarq::setText(group.properties.name, "Drums");
        group.properties.active = 1;
        // The delay is in the group once its name is in the chain's list, the count covers it and
        // its enable byte is set.
        Tarq::setText(group.chain.prop.entries[0], "delay");
        group.chain.prop.count = 1;
        *Tarq::FXId::enableByte(group.chain, Tarq::FXId::kDelay) = 1;
        q.layers[0].properties.fxGroup = 0;
        q.modMatrix[0].enable = 1;
        q.modMatrix[0].src = 22;
        q.modMatrix[0].depth = 50;
        Tarq::setText(q.modMatrix[0].destination, "x1dlyMix");
        ASSERT_TRUE(other->getEngine().saveFXP(file));
    }
    auto& front = editor->getFront();
    // Leaves the modulation page before the load, so that the rows have to be renamed while they
    // are hidden.
    front.showPage(PluginEditor_Front::librarianPage);
    auto& os = processor->getEngine();
    ASSERT_TRUE(os.loadFXP(file));
    // Calls the editor's handler directly with the message for a finished load, so the check does
    // not depend on when a broadcast would arrive.
    editor->actionListenerCallback("presetLoaded");

    auto& matrix = page->getMatrix();
    EXPECT_FALSE(page->isShowing());
    EXPECT_EQ(matrix.row(0).dst.getText(), "fx1:Drums > delay mix");
    const auto menu = matrix.destinationMenu();
    EXPECT_TRUE(menu.contains("fx|{|fx1:Drums|{|fx1:Drums > lfo1 speed|")) << menu;
    EXPECT_TRUE(menu.contains("|fx1:Drums > delay mix|"));
    // The group's rows map back to their short names when chosen.
    ASSERT_TRUE(choose(matrix.row(1).dst, "fx1:Drums > delay mix"));
    EXPECT_STREQ(os.preset.modMatrix[1].destination, "x1dlyMix");

    // An undo step that puts another name back, as the engine applies it in place.
    Tarq::setText(os.preset.fxGroups[0].properties.name, "Perc");
    // Only the group's name was changed in place, and the two slots still hold "x1dlyMix". The
    // undo message alone must make both rows build their texts again.
    editor->actionListenerCallback("undo");
    EXPECT_EQ(matrix.row(0).dst.getText(), "fx1:Perc > delay mix");
    EXPECT_EQ(matrix.row(1).dst.getText(), "fx1:Perc > delay mix");
}

TEST_F(ModulationPage, TheSkinTintsThePageAndShadesItsPathButtons)
{
    // Runs the same checks under each skin. The expected colours are worked out from the skin's
    // own values, so no built-in colour is written down here.
    const auto check = [&](const char* when)
    {
        SCOPED_TRACE(when);
        auto& lf = page->getLookAndFeel();
        // Reads from the look-and-feel and so passes by colours set on the page itself. That
        // difference is the point of the next checks: the page's tint is purple while the skin's
        // own tint is another colour.
        const auto skin = [&](const char* name) { return lf.findColour(Tarq::findSkinColourId(name)); };
        const auto g = skin("groupBackground"), t = skin("groupText");
        EXPECT_EQ(page->findColour(Tarq::findSkinColourId("tint")), skin("purple"));
        EXPECT_NE(skin("tint"), skin("purple"));
        using PB = Tarq::PathButton;
        // The off colours go from the group's background towards its text by 10, 20, 33 and 50
        // percent, and the on state swaps the two. With the second skin, red runs from 32 to 192,
        // so the 10 percent mix has a red of about 48.
        const std::pair<int, juce::Colour> expected[] = {
            {PB::backgroundColourId, g.interpolatedWith(t, 0.1f)},
            {PB::backgroundHoverColourId, g.interpolatedWith(t, 0.2f)},
            {PB::iconColourId, g.interpolatedWith(t, 0.33f)},
            {PB::iconHoverColourId, g.interpolatedWith(t, 0.5f)},
            {PB::backgroundOnColourId, t},
            {PB::iconOnColourId, g},
            {PB::backgroundOnHoverColourId, t.interpolatedWith(g, 0.25f)},
            {PB::iconOnHoverColourId, g},
        };
        for (const auto& [id, colour] : expected)
            EXPECT_EQ(page->findColour(id).getARGB(), colour.getARGB()) << std::hex << id;
    };
    check("built-in skin");

    const auto folder = Tarq::Paths::contentRootFolder().getChildFile("Skins").getChildFile(OrvelSkinSupport::familyName);
    ASSERT_TRUE(folder.createDirectory());
    folder.getChildFile("Violet.json")
        .replaceWithText(R"({"colors": {"purple": "#8040c0", "groupBackground": "#203040", "groupText": "#c0b0a0"}})");
    editor->getSkinHost().loadSkin("Violet.json");
    GuiTest::pump(20);
    // Makes sure that the new skin is in use before the colours are compared. Without this a
    // failed load would just repeat the first check. The file gives no alpha, so full opacity is
    // expected.
    ASSERT_EQ(page->getLookAndFeel().findColour(Tarq::findSkinColourId("purple")).getARGB(), 0xff8040c0u);
    check("a skin of its own");
}

// With keyboard navigation on, the focus frame goes with the focus as Tab moves it from widget to widget.
TEST_F(ModulationPage, TabMovesAVisibleFocusFrameThroughThePage)
{
    processor->getEngine().preferences->accessibleKeyboard = true;
    // The preference is written directly, so the editor is told to pick it up before the focus
    // moves.
    editor->sendLookAndFeelChange();
    GuiTest::Window window(nullptr, editor->getWidth(), editor->getHeight());
    window.content.addAndMakeVisible(*editor);
    GuiTest::pump(20);
    ASSERT_TRUE(window.takeKeyboardFocus());
    // A dial that can take the focus: the vibrato's are disabled while the vibrato is off.
    juce::Component* start = nullptr;
    for (auto* dial : OSHelpers::UI::collectDials(*page))
        if (start == nullptr && dial->isShowing() && dial->isEnabled()) start = dial;
    ASSERT_NE(start, nullptr);
    start->grabKeyboardFocus();
    ASSERT_TRUE(GuiTest::runUntil([&] { return start->hasKeyboardFocus(false); }));
    auto* frame = editor->getFocusHighlighter();
    ASSERT_NE(frame, nullptr);
    // The frame and the widget may have different parents, so the widget's area is converted to
    // the coordinates of the frame's parent. The frame must surround all of it.
    const auto framed = [&](juce::Component& c)
    {
        auto* parent = frame->getParentComponent();
        return frame->isVisible() && parent != nullptr &&
               frame->getBounds().contains(parent->getLocalArea(&c, c.getLocalBounds()));
    };
    // The frame follows the focus on the desktop's focus callback, which comes on the next message-loop turn.
    EXPECT_TRUE(GuiTest::runUntil([&] { return framed(*start); }));
    auto* before = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_TRUE(window.content.getPeer() != nullptr);
    // Sends Tab in through the window's peer, the way a real key press arrives, so that JUCE's own
    // focus order picks the next widget.
    window.content.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
    GuiTest::pump(10);
    auto* after = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before) << "Tab moved the focus";
    // A text editor may come next in the focus order, and for that one no frame is asked for.
    if (dynamic_cast<juce::TextEditor*>(after) == nullptr)
    {
        EXPECT_TRUE(GuiTest::runUntil([&] { return framed(*after); })) << after->getName();
    }
    // Takes the editor out of the local window, which goes at the end of this test, while the
    // fixture deletes the editor later.
    window.content.removeChildComponent(editor.get());
    processor->getEngine().preferences->accessibleKeyboard = false;
}

TEST_F(ModulationPage, EveryDialCarriesItsShortCaption)
{
    // The page's vibrato, pitch-bend and misc dials and the six of each of the four LFO panels.
    const std::map<juce::String, juce::String> captions = {
        {"Speed", "Spd"},    {"SyncSpeed", "Spd"}, {"Depth", "Dpt"},      {"Granular", "Gran"},
        {"Smooth", "Smth"},  {"Offset", "Off"},    {"Velvol", "Vel>Vol"}, {"Volboost", "Boost"}};
    const auto dials = OSHelpers::UI::collectDials(*page);
    // Five dials on the page and 4 * 6 = 24 in the LFO panels make 29. A new dial changes this
    // count and needs a caption in the map above if its name is new.
    EXPECT_EQ(dials.size(), 5u + 4u * 6u);
    for (auto* dial : dials)
    {
        const auto it = captions.find(dial->getName());
        // Stops at an unknown name, because the end iterator must not be read in the next check.
        ASSERT_NE(it, captions.end()) << dial->getName();
        EXPECT_EQ(dial->background.getLabel(), it->second) << dial->getName();
    }
}
