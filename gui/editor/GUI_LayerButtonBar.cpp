/*
 * Ties the "Main" button and 16 layer buttons to the engine's current preset. The constructor
 * gives the buttons callbacks that copy, paste and rename through the layer clipboard and the
 * preset's own records. A paste writes the preset first, then has the front, the bound fields and
 * the engine re-read it. After that, refreshButtons pulls titles, toggles and previews from the
 * preset, updateIndicators feeds the moving parts on each tick, and updateLayout places whichever
 * buttons the host wants shown.
 */
#include "gui/editor/GUI_LayerButtonBar.h"

#include "engine/LayerClipboard.h"
#include "engine/OS.h"
#include "engine/OscillatorHelpers.h"
#include "foundation/Settings.h"
#include "gui/pages/layer/GUI_ArpOverview.h"
#include "foundation/ValueTexts.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PluginEditor_Front.h"
#include "gui/pages/layer/GUI_Layer.h"
#include "state/records/OscillatorSlotQueries.h"

#include <algorithm>
#include <atomic>

juce::String GUI_LayerButtonBar::layerTitle(int layer, const juce::String& name)
{
    // The layer index is zero-based and the default name one-based: on layer 2 the name "layer3"
    // reads "Layer", while "layer4" there counts as a chosen name and goes through
    // getLayerDisplayName.
    const auto hair = juce::String::charToString(0x200A);
    const auto shown = name == "layer" + juce::String(layer + 1) ? juce::String("Layer") : Tarq::getLayerDisplayName(name);
    return juce::String(layer + 1) + hair + juce::String::charToString(0x2022) + hair + shown;
}

GUI_LayerButtonBar::GUI_LayerButtonBar(OrvelEditor& e, int s, int page) : editor(e), style(s), pageId(page)
{
    setComponentID("buttonbar");
    setTitle("layer buttons");
    auto& preset = *editor.engine->currentPreset;
    const bool arpPage = pageId == arpeggiatorPage;
    for (int i = 0; i < 17; ++i)
    {
        auto& b = *(buttons[size_t(i)] = std::make_unique<GUI_LayerButton>(editor, style));
        b.setLayerIndex(i - 1);
        b.typeWord = arpPage ? "Arp" : "Layer";
        const int L = i - 1;
        // The lambdas below capture the object this reference names, not the local itself, so they
        // may outlive the constructor as long as the clipboard does.
        auto& clipboard = LayerClipboard::get();
        if (i == 0)
        {
            // Outside the arpeggiator page Main gets no copy or paste here. Those std::functions
            // stay empty, and calling an empty one throws, so a caller has to test them first.
            if (arpPage)
            {
                // Index -1 stands for Main's arpeggiator, matching the layer index the button was
                // given.
                b.onCopy = [this] { LayerClipboard::get().copyArp(*editor.engine->currentPreset, -1); };
                b.onPaste = [this] {
                    LayerClipboard::get().pasteArp(*editor.engine, *editor.engine->currentPreset, -1);
                    editor.getFront().updateAll();
                    editor.directMemory.updateAll();
                    editor.engine->updateFromPreset();
                };
                b.canPaste = [&clipboard] { return clipboard.arpCopied != 0; };
            }
            b.setButtonText("Main");
        }
        else
        {
            // This is a reference to the name array itself, so sizeof(name) below is the field's
            // full size. The callbacks keep its address, which therefore has to stay valid while
            // the bar lives.
            auto& name = preset.layers[L].properties.name;
            b.onRename = [this, &name](const juce::String& text) {
                Tarq::EditorText::copyUtf8Bounded(name, sizeof(name), text);
                // Announces the edit under the same address the title callback below is registered
                // with.
                editor.directMemory.fieldChanged(&name);
            };
            b.onCopy = [this, L, arpPage] {
                auto& p = *editor.engine->currentPreset;
                if (arpPage)
                    LayerClipboard::get().copyArp(p, L);
                else
                    LayerClipboard::get().copyLayer(*editor.engine, p.layers[L]);
            };
            b.onPaste = [this, L, arpPage] {
                auto& p = *editor.engine->currentPreset;
                if (arpPage)
                    LayerClipboard::get().pasteArp(*editor.engine, p, L);
                else
                    pastedLayer(L);
                editor.getFront().updateAll();
                editor.directMemory.updateAll();
                editor.engine->updateFromPreset();
            };
            b.canPaste = [&clipboard, arpPage] { return (arpPage ? clipboard.arpCopied : clipboard.layerCopied) != 0; };
            b.onShiftClick = [] {};
            auto* button = &b;
            editor.directMemory.addCallback(
                [button, &name, L] { button->setButtonText(layerTitle(L, Tarq::EditorText::readField(name, sizeof(name)))); },
                this, &name, 0x70040, true);
        }
        addAndMakeVisible(b);
    }
}

// When the clipboard has nothing it can paste, the layer and its oscillators stay untouched. The
// caller refreshes the editor and the engine afterwards, so this must not be used alone.
void GUI_LayerButtonBar::pastedLayer(int L)
{
    auto& p = *editor.engine->currentPreset;
    if (!LayerClipboard::get().pasteLayer(*editor.engine, p.layers[L])) return;
    // The slots the layer played before may now be unused; the layer page shows one the layer plays now.
    Tarq::OscillatorHelpers::removeUnusedOscillators(*editor.engine);
    // Read after the clean-up, so the list describes the preset as it now stands. A layer that
    // plays no slot gives an empty list and the page is not told to switch.
    const auto slots = getLayerOscillators(p, L);
    if (!slots.empty())
        if (auto* layers = dynamic_cast<GUI_Layer*>(editor.getFront().getPage(PluginEditor_Front::layersPage)))
            layers->showOscillator(slots[0], false);
}

GUI_LayerButtonBar::~GUI_LayerButtonBar()
{
    // The title callbacks hold plain pointers to the buttons. They have to go here, because the
    // buttons are destroyed as soon as this body ends.
    editor.directMemory.removeAllCallbacks(this);
    editor.directMemory.removeOwner(this);
}

void GUI_LayerButtonBar::refreshButtons()
{
    auto& preset = *editor.engine->currentPreset;
    buttons[0]->refreshToggles();
    buttons[0]->refreshPreview();
    for (int L = 0; L < Tarq::kNumLayers; ++L)
    {
        auto& b = *buttons[size_t(L + 1)];
        const auto& name = preset.layers[L].properties.name;
        const auto text = Tarq::EditorText::readField(name, sizeof(name));
        // This only stores the name and repaints nothing; the bar's closing repaint() is what
        // brings a changed icon to the screen.
        b.setShownName(text);
        b.setButtonText(layerTitle(L, text));
        b.refreshToggles();
        b.refreshPreview();
    }
    updateLayout();
    repaint();
}

void GUI_LayerButtonBar::updateIndicators()
{
    const auto& preset = *editor.engine->currentPreset;
    const auto& settings = editor.engine->settings;
    // Limited animation holds the levels at 0 and passes -1 instead of a play position. Without a
    // settings object the animation runs.
    const bool still = settings != nullptr && settings->limitAnimations;
    buttons[0]->setLevel(0.0f);
    for (int L = 0; L < Tarq::kNumLayers; ++L)
    {
        auto& b = *buttons[size_t(L + 1)];
        b.setAlpha(style == 1 && preset.featureMatrix[L].mute != 0 ? 0.3f : 1.0f);
        // The render's activity counter (hundredths) brightens the strip look's colour bar; tabs keep level 0.
        if (style == 1)
        {
            const auto activity = editor.engine->layerActivity(L);
            // An activity of 50 becomes level 0.5.
            b.setLevel(still ? 0.0f : float(activity) * 0.01f);
        }
        // Hidden buttons still get their alpha and level above, but the costlier preview work is
        // skipped for them.
        if (!b.isVisible()) continue;
        b.updatePreview();
        // The play position is read without a lock; a stale one only moves the mark a tick late.
        b.getArpOverview().setPosition(still ? -1.0f : editor.engine->getShownArpPosition(L));
    }
}

void GUI_LayerButtonBar::updateLayout()
{
    std::vector<int> shown;
    if (visibleLayers)
        shown = visibleLayers();
    else
        for (int i = 0; i < 17; ++i)
            shown.push_back(i);
    for (int i = 0; i < 17; ++i)
        buttons[size_t(i)]->setVisible(std::find(shown.begin(), shown.end(), i) != shown.end());

    juce::FlexBox row;
    for (const int i : shown)
    {
        // The host's list may hold indices outside 0..16; they are dropped here, before they could
        // index the array.
        if (i < 0 || i > 16) continue;
        // Buttons shrink evenly from 200 while the gaps keep their 3 pixels. A bar 1000 wide with
        // all 17 shown has 1000 - 17 * 3 = 949 left, about 55.8 for each button.
        row.items.add(juce::FlexItem(*buttons[size_t(i)]).withFlex(1.0f, 1.0f, 200.0f).withMinWidth(10.0f).withMaxWidth(200.0f));
        row.items.add(juce::FlexItem().withWidth(3.0f).withFlex(0.0f, 0.0f, 3.0f));
    }
    row.performLayout(getButtonArea());
}
