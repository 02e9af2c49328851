#include "gui/editor/GUI_LayerButtonBar.h"

#include "engine/LayerClipboard.h"
#include "engine/OS.h"
#include "foundation/ValueTexts.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/OrvelEditor.h"

juce::String GUI_LayerButtonBar::layerTitle(int layer, const juce::String& name)
{
    const auto hair = juce::String::charToString(0x200A);
    const auto shown = name == "layer" + juce::String(layer + 1) ? juce::String("Layer") : Tarq::getLayerDisplayName(name);
    return juce::String(layer + 1) + hair + juce::String::charToString(0x2022) + hair + shown;
}

GUI_LayerButtonBar::GUI_LayerButtonBar(OrvelEditor& e, int style, int page) : editor(e), pageId(page)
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
        auto& clipboard = LayerClipboard::get();
        if (i == 0)
        {
            if (arpPage)
            {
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
            auto& name = preset.layers[L].properties.name;
            b.onRename = [this, &name](const juce::String& text) {
                Tarq::EditorText::copyUtf8Bounded(name, sizeof(name), text);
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
                    LayerClipboard::get().pasteLayer(*editor.engine, p.layers[L]);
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

GUI_LayerButtonBar::~GUI_LayerButtonBar()
{
    editor.directMemory.removeOwner(this);
}

void GUI_LayerButtonBar::resized()
{
    std::vector<int> shown;
    if (visibleLayers)
        shown = visibleLayers();
    else
        for (int i = 0; i < 17; ++i)
            shown.push_back(i);
    for (auto& b : buttons)
        b->setVisible(false);
    if (shown.empty()) return;
    const int w = getWidth() / int(shown.size());
    for (size_t k = 0; k < shown.size(); ++k)
    {
        auto& b = getButton(shown[k]);
        b.setVisible(true);
        b.setBounds(int(k) * w, 0, w, getHeight());
    }
}
