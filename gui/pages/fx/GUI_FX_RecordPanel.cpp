/*
 * Builds an effect panel from a table of rows handed over in a Setup, each row naming a control,
 * its kind, its range and the byte offset of its value in the effect's record. The constructor
 * creates the controls, adds them to the panel and binds them to the record, in that order. Edits
 * then go into the record through the registry, and rows marked for it also call applyToEngine. A
 * picture and two histograms can be added afterwards, and refresh keeps them moving while the
 * effect is enabled.
 */
#include "gui/pages/fx/GUI_FX_RecordPanel.h"

#include "dsp/effects/FXId.h"
#include "dsp/effects/FxChain.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/controls/GUI_RadioSelector.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_FXButtons.h"
#include "gui/widgets/GUI_Filler.h"
#include "gui/widgets/GUI_PowerButton.h"

namespace
{
using namespace Tarq;
constexpr int kDisplay = 0x200000f;

// Splits "Shown=stored | …" menu items into the shown texts and the pairs.
std::vector<std::pair<juce::String, juce::String>> menuItems(const char* items)
{
    // "Off=0 | On" gives the pairs ("Off", "0") and ("On", ""). Only the ends of an item are
    // trimmed, so spaces around the "=" would stay in the texts.
    std::vector<std::pair<juce::String, juce::String>> out;
    for (const auto& item : juce::StringArray::fromTokens(items, "|", ""))
    {
        const auto t = item.trim();
        if (t.contains("="))
            out.emplace_back(t.upToFirstOccurrenceOf("=", false, false), t.fromFirstOccurrenceOf("=", false, false));
        else
            out.emplace_back(t, juce::String());
    }
    return out;
}
} // namespace

// The record is kept as a bare pointer and must outlive the panel. Each of the three passes below
// relies on controls[k] belonging to table[k].
GUI_FX_RecordPanel::GUI_FX_RecordPanel(OrvelEditor& e, int p, int g, Setup s)
    : GUI_FX_Base(e, p, s.fxId, g, s.name, s.colourId), record(s.record), table(std::move(s.controls)),
      layoutFile(s.layoutFile), presets(s.hasPresets)
{
    background = std::make_unique<GUI_Filler>("visBack", kDisplay, 2, 15, 1.0f);
    addAndMakeVisible(*background);
    // Row offsets count in bytes from the start of the record, whatever its type is.
    auto* bytes = static_cast<u8*>(record);
    for (const auto& row : table)
    {
        std::unique_ptr<juce::Component> control;
        switch (row.kind)
        {
        case Kind::dial:
        {
            auto dial = std::make_unique<GUI_Dial>();
            dial->setRange(row.minimum, row.maximum, 1.0);
            // A snap of 1000 marks a dial that does not snap.
            if (row.snap != 1000) dial->setSnapValue(row.snap, 0.15);
            if (row.text) dial->textFromValueFunction = row.text;
            control = std::move(dial);
            break;
        }
        case Kind::toggle:
        {
            auto b = std::make_unique<GUI_FXHeader_ToggleButton>("", "");
            b->setClickingTogglesState(true);
            control = std::move(b);
            break;
        }
        case Kind::power:
        {
            auto b = std::make_unique<GUI_PowerButton>(row.name, false, true);
            b->setClickingTogglesState(true);
            control = std::move(b);
            break;
        }
        case Kind::selector:
        case Kind::hselector:
            control = std::make_unique<GUI_RadioSelector>(juce::String(), juce::StringArray::fromTokens(row.items, "|", ""),
                                                          row.kind == Kind::selector ? 1 : 0, double(row.maximum));
            break;
        case Kind::vowel: control = std::make_unique<GUI_VowelSelector>(row.name); break;
        case Kind::menu: control = std::make_unique<GUI_DropdownMenu>(""); break;
        }
        controls.push_back(std::move(control));
    }
    for (size_t k = 0; k < table.size(); ++k)
    {
        const auto& row = table[k];
        auto& control = *controls[k];
        // Menus take their items from the row and then skip the rest of the pass, so they get no
        // modulation target. The cast holds because this kind was created as a dropdown menu
        // above.
        if (row.kind == Kind::menu)
        {
            auto& menu = static_cast<GUI_DropdownMenu&>(control);
            const auto items = menuItems(row.items);
            juce::StringArray shown;
            for (const auto& [display, stored] : items)
                shown.add(display);
            addMenu(menu, row.name, shown.joinIntoString(" | "), 1);
            // Items without a stored text get no mapping.
            for (const auto& [display, stored] : items)
                if (stored.isNotEmpty()) menu.addTextMapping(display, stored);
            continue;
        }
        int id = row.modulationId;
        // An id of 0 means no modulation and must stay 0 in every group, so the group's offset is
        // added to real ids only.
        if (s.perGroup && id != 0) id += kGroupDestinationStride * group;
        addControl(control, row.name, id);
        if (row.kind == Kind::toggle) static_cast<juce::Button&>(control).setButtonText(juce::String(row.name).toUpperCase());
    }
    // Binding comes last, when the menus already have their items and mappings.
    for (size_t k = 0; k < table.size(); ++k)
    {
        const auto& row = table[k];
        void* field = bytes + row.offset;
        registry->bind(controls[k].get(), field, row.storage);
        if (row.reapply) registry->addCallback([this] { applyToEngine(); }, this, field, row.storage, false);
    }
}

// The controls are unbound while they still exist, and the callbacks that captured this panel go
// with them.
GUI_FX_RecordPanel::~GUI_FX_RecordPanel()
{
    for (auto& c : controls)
        registry->unbind(c.get());
    registry->removeAllCallbacks(this);
}

// The picture must not be null, as it is dereferenced at once. A picture set earlier is destroyed
// here.
void GUI_FX_RecordPanel::setPicture(std::unique_ptr<GUI_FX_Visualisation> p)
{
    picture = std::move(p);
    addVisualisation(*picture);
}

// Both histograms share one alpha and start at 0; the second is added later and so lies on top.
void GUI_FX_RecordPanel::addHistograms(VisualizerFifo* first, VisualizerFifo* second, float alpha)
{
    for (int k = 0; k < 2; ++k)
    {
        histograms[k] = std::make_unique<GUI_Histogram>();
        histograms[k]->setName(k == 0 ? "vis1" : "vis2");
        histograms[k]->setSource(k == 0 ? first : second, k == 0, colourId, alpha, 0.0f);
        currentContainer->addAndMakeVisible(*histograms[k]);
    }
}

// Returns the first row with exactly this name, or null.
juce::Component* GUI_FX_RecordPanel::findControl(const juce::String& name) const
{
    for (size_t k = 0; k < table.size(); ++k)
        if (name == table[k].name) return controls[k].get();
    return nullptr;
}

void GUI_FX_RecordPanel::skinChanged()
{
    GUI_FX_Base::skinChanged();
    makeMenusTransparent();
}

// The picture and the histograms are optional, so each is tested before use.
void GUI_FX_RecordPanel::refresh()
{
    if (!isEffectEnabled()) return;
    if (picture != nullptr) picture->update();
    for (auto& h : histograms)
        if (h != nullptr) h->repaint();
}
