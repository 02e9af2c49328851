#pragma once

// An editor whose routing page shows the main chain with the effects a test asks for; panels are opened by a
// click on their entry's header strip, as a musician opens them.
#include "tests/gui/EditorLibraryFixture.h"

#include "dsp/effects/FXId.h"
#include "engine/OS.h"
#include "engine/OSHelpersFX.h"
#include "gui/pages/fx/GUI_FX_Base.h"
#include "gui/pages/routing/GUI_Routing.h"
#include "gui/pages/routing/RoutingActions.h"
#include "support/AudioMeasure.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace Tarq::test
{
class FxPanelFixture : public EditorLibraryFixture
{
  protected:
    static constexpr double kRate = 48000.0;
    static constexpr int kBlock = 256;

    void writeLibrary() override { writeSound(presets().getChildFile("Leads/LD One.fxp"), 64); }

    // A plain saw on layer 0 that starts at the same phase every note, straight into an empty main chain,
    // edited further by the caller and loaded as a host loads a program; the routing page then shows.
    void loadSound(const std::function<void(OS_PRESET&)>& edit = {})
    {
        const auto blob = soundState(edit);
        processor->setCurrentProgramStateInformation(blob.getData(), int(blob.getSize()));
        editor->actionListenerCallback("presetLoaded");
        front().showPage(PluginEditor_Front::routingPage);
        GuiTest::runUntil([&] { return routing() != nullptr && routing()->isShowing(); });
        ASSERT_NE(routing(), nullptr);
        routing()->refresh();
        GuiTest::pump(50);
    }

    // The same sound loaded by the host with whatever page is shown; the editor hears of it only through the
    // processor's own message.
    void hostLoads(const std::function<void(OS_PRESET&)>& edit = {})
    {
        const auto blob = soundState(edit);
        processor->setCurrentProgramStateInformation(blob.getData(), int(blob.getSize()));
        GuiTest::pump(50);
    }

    juce::MemoryBlock soundState(const std::function<void(OS_PRESET&)>& edit)
    {
        OrvelAudioProcessor author(true);
        OS& e = author.getEngine();
        e.initPreset(true);
        LAY_PRESET& layer = e.preset.layers[0];
        layer.filters[0].enable = 0;
        layer.amp.declick = 0;
        layer.amp.attack = 0;
        layer.amp.decay = 0;
        layer.amp.sustain = 127;
        layer.amp.release = 0;
        for (int k = 0; k < kNumOscillators; ++k)
        {
            auto& osc = e.preset.oscillator(k);
            osc.phaseMode = 2;
            osc.phaseMin = 0;
            osc.randomDetune = 0;
            osc.unisonMode = 0;
        }
        e.preset.modMatrix[0].enable = 0;
        e.preset.mainFxGroup().chain.prop.count = 0;
        if (edit) edit(e.preset);
        juce::MemoryBlock blob;
        author.getCurrentProgramStateInformation(blob);
        return blob;
    }

    // The layer through the main chain holding the named effects, switched on; the inspector shows it.
    void loadChain(std::initializer_list<const char*> names, const std::function<void(OS_PRESET&)>& edit = {})
    {
        loadSound(
            [&](OS_PRESET& p)
            {
                p.layers[0].properties.fxGroup = kMainFxGroup;
                auto& chain = p.mainFxGroup().chain;
                int n = 0;
                for (const char* name : names)
                {
                    setText(chain.prop.entries[n++], name);
                    if (auto* on = FXId::enableByte(chain, FXId::fromName(name, kChainEntryLength))) *on = 1;
                }
                chain.prop.count = i8(n);
                if (edit) edit(p);
            });
        inspector().showFXInspector(kMainFxGroup);
        GuiTest::pump(50);
    }

    GUI_Routing* routing() { return RoutingActions::findPage(*editor); }
    GUI_RoutingInspector& inspector() { return routing()->getInspector(); }
    OS_PRESET& preset() { return *engine().currentPreset; }
    FX_CHAIN_PRESET& mainChain() { return preset().mainFxGroup().chain; }
    TolvenDirectMemory& registry() { return editor->directMemory; }

    // Moves a control as a drag, a click or a menu choice does, to a value other than the one it shows.
    static void move(juce::Component& c)
    {
        if (auto* s = dynamic_cast<juce::Slider*>(&c))
        {
            const double v = s->getValue() >= s->getMaximum() ? s->getMinimum() : s->getMaximum();
            s->setValue(v, juce::sendNotificationSync);
        }
        else if (auto* b = dynamic_cast<juce::Button*>(&c))
            b->setToggleState(!b->getToggleState(), juce::sendNotificationSync);
        else if (auto* box = dynamic_cast<juce::ComboBox*>(&c))
        {
            const int last = box->getItemId(box->getNumItems() - 1);
            box->setSelectedId(box->getSelectedId() == last ? box->getItemId(0) : last, juce::sendNotificationSync);
        }
    }

    void mouse(juce::Component& c, juce::Point<float> p, bool down)
    {
        GuiTest::sendPointer(c, p, down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys());
        GuiTest::pump(5);
    }

    // Clicks the header strip of the entry at the position (beside its label's text) and waits for its panel.
    // The page may rebuild its entries while it settles after a load, so the entry is looked up afresh.
    GUI_FX_Base* openPanel(int position)
    {
        for (int attempt = 0; attempt < 3 && inspector().getOpenPanel() == nullptr; ++attempt)
        {
            GuiTest::runUntil([&] { return inspector().getEntry(position) != nullptr &&
                                           inspector().getEntry(position)->isShowing(); });
            GuiTest::pump(20);
            auto* entry = inspector().getEntry(position);
            if (entry == nullptr) return nullptr;
            const juce::Point<float> at(entry->fxLabel.getX() + 120.0f, 15.0f);
            mouse(*entry, at, true);
            if (auto* again = inspector().getEntry(position)) mouse(*again, at, false);
            GuiTest::runUntil([&] { return inspector().getOpenPanel() != nullptr && inspector().getOpenPanel()->isShowing(); });
        }
        return inspector().getOpenPanel();
    }

    // Left channel of middle C held for the whole render, through processBlock, after a reset.
    std::vector<float> play(double seconds, int note = 48)
    {
        processor->reset();
        std::vector<float> out;
        juce::AudioBuffer<float> buffer(2, kBlock);
        const int total = int(seconds * kRate);
        for (int start = 0; start < total; start += kBlock)
        {
            juce::MidiBuffer midi;
            if (start == 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 0);
            buffer.clear();
            processor->processBlock(buffer, midi);
            out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
        }
        juce::AudioBuffer<float> off(2, kBlock);
        juce::MidiBuffer allOff;
        allOff.addEvent(juce::MidiMessage::allNotesOff(1), 0);
        processor->processBlock(off, allOff);
        return out;
    }

    // A few blocks without notes, so the control ticks push the edited record to the effects.
    void tick(int blocks = 4)
    {
        juce::AudioBuffer<float> buffer(2, kBlock);
        for (int k = 0; k < blocks; ++k)
        {
            juce::MidiBuffer midi;
            buffer.clear();
            processor->processBlock(buffer, midi);
        }
    }

    // The front panel's refresh tick, which holds the engine lock while the page refreshes.
    void frame() { front().tick(); }

    // A host rendering on its own thread, `notes` filling the MIDI of each round of six blocks, while the
    // editor's refresh ticks run here and `check` looks at the panel after each (a data race between the
    // two shows under ThreadSanitizer).
    void frameWhileAnotherThreadRenders(const std::function<void(juce::MidiBuffer&, int round)>& notes,
                                        const std::function<void()>& check)
    {
        std::atomic<bool> running{true};
        std::atomic<int> blocks{0};
        std::thread audio(
            [&]
            {
                juce::AudioBuffer<float> b(2, kBlock);
                for (int round = 0; running; ++round)
                {
                    juce::MidiBuffer midi;
                    notes(midi, round);
                    for (int i = 0; i < 6 && running; ++i, ++blocks)
                    {
                        processor->processBlock(b, midi);
                        midi.clear();
                    }
                }
            });
        for (int f = 0; f < 300 || blocks < 120; ++f)
        {
            frame();
            check();
        }
        running = false;
        audio.join();
    }

    // Amplitude of the render's partial nearest the frequency, from a long window of the held note.
    static double partial(const std::vector<float>& x, double hz)
    {
        const int n = 16384;
        const auto amp = TestAudio::amplitudeSpectrum(x.data() + 4800, n, true);
        const int bin = int(std::round(hz * n / kRate));
        double best = 0.0;
        for (int k = bin - 3; k <= bin + 3; ++k)
            best = std::max(best, amp[size_t(k)]);
        return best;
    }

    // The highest point of a drawn equaliser response of a w x h picture: its frequency from the note axis
    // and its level in dB.
    static std::pair<double, double> curvePeak(const juce::Path& curve, float w, float h)
    {
        juce::Path::Iterator it(curve);
        float bestX = 0.0f, bestY = 1.0e9f;
        while (it.next())
            if (it.elementType != juce::Path::Iterator::closePath && it.y1 < bestY)
            {
                bestY = it.y1;
                bestX = it.x1;
            }
        const double u = bestX / w, note = (u + 0.1) * 135.0 / 1.1;
        const double hz = 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
        const double db = 24.0 - (bestY - 1.25) / (h - 2.5) * 48.0;
        return {hz, db};
    }

    static double difference(const std::vector<float>& a, const std::vector<float>& b)
    {
        double d = 0.0, e = 0.0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        {
            d += double(a[i] - b[i]) * double(a[i] - b[i]);
            e += double(a[i]) * double(a[i]);
        }
        return e > 0.0 ? std::sqrt(d / e) : std::sqrt(d);
    }
};
} // namespace Tarq::test
