#pragma once

// A real processor with its editor showing the layer page, and the gestures the layer page tests use.
#include "GuiTestSupport.h"

#include "engine/LayerHelpers.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/Settings.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"
#include "gui/pages/layer/GUI_Layer.h"
#include "gui/pages/layer/GUI_LayerSections.h"
#include "gui/toolkit/keyboard/LayerPalette.h"
#include "support/AudioMeasure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

using namespace Tarq;

inline constexpr double rate = 48000.0;
inline constexpr int block = 256;

struct LayerPageFixture : testing::Test
{
    void SetUp() override
    {
        OrvelAudioProcessor::setEditorFactory([](OrvelAudioProcessor& p) { return new OrvelEditor(p); });
        OrvelEditor::defaultStatusPoll() = [](OrvelAudioProcessor&) { return OrvelEditor::Notification{}; };
        processor = std::make_unique<OrvelAudioProcessor>();
        if (auto& settings = engine().settings) settings->crashUploaderLastRun = juce::Time::currentTimeMillis();
        processor->prepareToPlay(rate, block);
        editor.reset(dynamic_cast<OrvelEditor*>(processor->createEditorIfNeeded()));
        window = std::make_unique<GuiTest::Window>(nullptr, 1466, 1112);
        window->content.addAndMakeVisible(*editor);
        editor->getFront().showPage(PluginEditor_Front::layersPage);
        GuiTest::pump(20);
    }

    void TearDown() override
    {
        window->content.removeChildComponent(editor.get());
        processor->editorBeingDeleted(editor.get());
        editor.reset();
        window.reset();
        processor.reset();
        OrvelAudioProcessor::setEditorFactory(nullptr);
        OrvelEditor::defaultStatusPoll() = nullptr;
    }

    OS& engine() { return processor->getEngine(); }
    OS_PRESET& preset() { return *engine().currentPreset; }
    GUI_Layer& page()
    {
        auto* p = dynamic_cast<GUI_Layer*>(editor->getFront().getPage(PluginEditor_Front::layersPage));
        if (p == nullptr) throw std::runtime_error("no layer page");
        return *p;
    }
    GUI_LayerItem& item(int layer)
    {
        page().setLayer(layer);
        return page().getFrame().getRow(layer)->item;
    }
    // The sections run the engine update 5 ms after the last edit; a loaded machine may take a while to get there.
    void settle() { GuiTest::pump(250); }

    // The left channel of a note held from the start of the render.
    std::vector<float> render(int note, double seconds)
    {
        processor->reset();
        std::vector<float> left;
        juce::AudioBuffer<float> b(2, block);
        const int blocks = int(seconds * rate / block);
        for (int i = 0; i < blocks; ++i)
        {
            juce::MidiBuffer midi;
            if (i == 0) midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 0);
            b.clear();
            processor->processBlock(b, midi);
            left.insert(left.end(), b.getReadPointer(0), b.getReadPointer(0) + block);
        }
        juce::AudioBuffer<float> off(2, block);
        juce::MidiBuffer release;
        release.addEvent(juce::MidiMessage::noteOff(1, note), 0);
        processor->processBlock(off, release);
        for (int i = 0; i < 200; ++i) // the release dies away before the next render
        {
            juce::MidiBuffer none;
            off.clear();
            processor->processBlock(off, none);
        }
        return left;
    }

    static double rms(const std::vector<float>& x, size_t from = 0)
    {
        double sum = 0.0;
        for (size_t i = from; i < x.size(); ++i)
            sum += double(x[i]) * x[i];
        return x.size() > from ? std::sqrt(sum / double(x.size() - from)) : 0.0;
    }

    // Seconds until the level (10 ms windows) first reaches half of its highest value.
    static double onsetSeconds(const std::vector<float>& x)
    {
        const size_t w = size_t(rate / 100);
        std::vector<double> levels;
        for (size_t i = 0; i + w <= x.size(); i += w)
            levels.push_back(rms(std::vector<float>(x.begin() + long(i), x.begin() + long(i + w))));
        const double top = *std::max_element(levels.begin(), levels.end());
        for (size_t k = 0; k < levels.size(); ++k)
            if (levels[k] >= 0.5 * top) return double(k * w) / rate;
        return -1.0;
    }

    // Level in 25 ms windows after the onset; the spread between the loudest and the quietest shows a level swing.
    static double levelSpread(const std::vector<float>& x)
    {
        const size_t w = size_t(rate / 40);
        double lo = 1e9, hi = 0.0;
        for (size_t i = size_t(rate * 0.2); i + w <= x.size(); i += w)
        {
            const double l = rms(std::vector<float>(x.begin() + long(i), x.begin() + long(i + w)));
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
        return hi > 0.0 ? (hi - lo) / hi : 0.0;
    }

    // Share of the spectrum's energy above the frequency, over a steady stretch of the note.
    static double energyAbove(const std::vector<float>& x, double hz)
    {
        const int n = 8192;
        const auto amp = TestAudio::amplitudeSpectrum(x.data() + x.size() - n, n, true);
        double above = 0.0, all = 0.0;
        for (size_t k = 1; k < amp.size(); ++k)
        {
            const double e = amp[k] * amp[k];
            all += e;
            if (double(k) * rate / n > hz) above += e;
        }
        return all > 0.0 ? above / all : 0.0;
    }

    // Starts a note (when asked) and runs blocks with it held, as a host does between two editor ticks.
    void play(int blocks, bool startNote)
    {
        juce::AudioBuffer<float> b(2, block);
        for (int i = 0; i < blocks; ++i)
        {
            juce::MidiBuffer midi;
            if (startNote && i == 0) midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
            processor->processBlock(b, midi);
        }
    }

    // A layer modulation slot from source to destination, bipolar.
    static void route(MODMATRIX2_SLOT& slot, const char* source, const char* destination, int depth)
    {
        std::memset(&slot, 0, sizeof(slot));
        std::strncpy(slot.source, source, sizeof(slot.source) - 1);
        std::strncpy(slot.destination, destination, sizeof(slot.destination) - 1);
        slot.depth = Tarq::i8(depth);
        slot.enable = 1;
        slot.bipolar = 1;
    }

    // Mouse events at a point of a component, fed to the window's peer as the windowing system does, with shift
    // held or not.
    void mouse(juce::Component& c, juce::Point<float> p, bool down, bool shift = false)
    {
        // The peer takes only the buttons from an event; the keys come from the current modifiers.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(shift ? juce::ModifierKeys::shiftModifier : 0);
        GuiTest::sendPointer(c, p, down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys());
        GuiTest::pump(5);
    }

    // Drags a row of a list by its grip (9 pixels from its right end) onto the slot of another row, in small
    // steps, and drops it there.
    void dragRow(Tarq::GUI_ComponentArranger& list, juce::Component& row, int to)
    {
        const juce::Point<float> start{float(row.getWidth() - 9), float(row.getHeight()) / 2.0f};
        mouse(row, start, true);
        const auto from = list.getLocalPoint(&row, start);
        const auto target = list.getOrder()[to]->getBounds().toFloat().getCentre().withX(from.x);
        for (int step = 1; step <= 8; ++step)
            mouse(list, from + (target - from) * (float(step) / 8.0f), true);
        mouse(list, target, false);
        GuiTest::runUntil([&] { return !editor->getFront().isDragAndDropActive(); });
        GuiTest::pump(80);
    }

    std::unique_ptr<OrvelAudioProcessor> processor;
    std::unique_ptr<OrvelEditor> editor;
    std::unique_ptr<GuiTest::Window> window;
};

// A host rendering on a thread of its own through processBlock: the notes on, then off, in turns of a number of
// blocks, until it stops; it counts the blocks and whether every sample came out finite.
class RenderThread
{
  public:
    RenderThread(OrvelAudioProcessor& processor, std::vector<int> notes, int blocksPerTurn)
        : thread(
              [this, &processor, notes = std::move(notes), blocksPerTurn]
              {
                  juce::AudioBuffer<float> b(2, block);
                  for (int turn = 0; running; ++turn)
                  {
                      juce::MidiBuffer midi;
                      for (int note : notes)
                          midi.addEvent(turn % 2 == 0 ? juce::MidiMessage::noteOn(1, note, juce::uint8(100))
                                                      : juce::MidiMessage::noteOff(1, note),
                                        0);
                      for (int i = 0; i < blocksPerTurn && running; ++i, ++rendered)
                      {
                          processor.processBlock(b, midi);
                          midi.clear();
                          for (int c = 0; c < 2; ++c)
                              for (int k = 0; k < block; ++k)
                                  if (!std::isfinite(b.getSample(c, k))) allFinite = false;
                      }
                  }
              })
    {
    }
    ~RenderThread() { stop(); }
    void stop()
    {
        running = false;
        if (thread.joinable()) thread.join();
    }
    int blocks() const { return rendered; }
    bool finite() const { return allFinite; }
    // Runs the message loop until some more blocks have been rendered.
    void waitFor(int more) const
    {
        const int target = rendered + more;
        GuiTest::runUntil([&] { return rendered >= target; }, 10000);
    }

  private:
    std::atomic<bool> running{true}, allFinite{true};
    std::atomic<int> rendered{0};
    std::thread thread; // last: it starts once the counters it writes are made
};

// Types into a dial's value field as a user does: double-click opens it, Return commits.
inline void typeInto(GUI_Dial& dial, const juce::String& text)
{
    dial.background.openEditor();
    GuiTest::pump(20);
    auto* field = dial.background.getEditor();
    ASSERT_NE(field, nullptr);
    field->selectAll();
    for (auto c : text)
        field->keyPressed(juce::KeyPress(int(c), {}, c));
    field->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    GuiTest::pump(40);
}

// A press and release of the left button at the component's centre.
inline void click(juce::Component& c)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown(GuiTest::mouseAt(c, centre));
    c.mouseUp(GuiTest::mouseAt(c, centre));
    GuiTest::pump(20);
}

// Drags a dial vertically by the given pixels from its centre.
inline void dragDial(GUI_Dial& dial, float pixels)
{
    const auto centre = dial.getLocalBounds().getCentre().toFloat();
    dial.mouseDown(GuiTest::mouseAt(dial, centre));
    for (int step = 1; step <= 10; ++step)
        dial.mouseDrag(GuiTest::mouseAt(dial, centre.translated(0.0f, -pixels * float(step) / 10.0f),
                                        juce::ModifierKeys::leftButtonModifier, 1, true));
    dial.mouseUp(GuiTest::mouseAt(dial, centre.translated(0.0f, -pixels)));
}

// Picks an item of a drop-down by its text, as a click in its open menu does.
inline void choose(Tarq::GUI_DropdownMenu& menu, const juce::String& text)
{
    if (menu.onShowPopup) menu.onShowPopup();
    for (juce::PopupMenu::MenuItemIterator it(*menu.getRootMenu(), true); it.next();)
        if (it.getItem().text == text)
        {
            menu.setSelectedId(it.getItem().itemID, juce::sendNotificationSync);
            return;
        }
    ADD_FAILURE() << "no " << text;
}

// Runs the action of a menu's item (submenus included) as a pick of it does.
inline void pickMenuItem(const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text == text && it.getItem().action)
        {
            it.getItem().action();
            return;
        }
    ADD_FAILURE() << "no menu item " << text;
}
