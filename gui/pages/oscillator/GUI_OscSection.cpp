/*
 * Builds one oscillator slot's panel out of widgets it owns and control records that tie them to
 * preset fields. Each add method creates its widget through own(), which keeps it in `owned`, and
 * then hands addControls a record with the name, range, field and storage type. Those records are
 * what findControl and skinChanged later walk through. The slot number picks the preset record and
 * offsets the modulation destinations of the dials.
 */
#include "gui/pages/oscillator/GUI_OscSection.h"

#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/controls/GUI_RadioSelector.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"
#include "gui/widgets/GUI_Card.h"

GUI_OscSection::GUI_OscSection(OrvelEditor& e, int slot, const juce::String& title, const juce::String& layoutId,
                               void* switchField, int backgroundStyle)
    : GUI_ComponentGroup(e, backgroundStyle, title, switchField != nullptr, slot), osc(slot)
{
    setName(layoutId);
    // Without a switch field there is no toggle record, and the base is told so by the same null
    // test.
    if (switchField != nullptr)
        addControls({{&getHeaderToggle(), "!", 0, 1, 0, switchField, Tarq::TolvenDirectMemory::typeBool, 0, -1, nullptr}});
}

GUI_OscSection::~GUI_OscSection()
{
    // This body runs before the member `owned` is destroyed, so the bound widgets still exist
    // while their bindings are released.
    releaseBindings();
}

OS_PRESET& GUI_OscSection::preset()
{
    return editor.engine->preset;
}

OSC_PRESET& GUI_OscSection::record()
{
    // The slot number given to the constructor must be a valid index into the preset's
    // oscillators.
    return preset().osc[osc];
}

// Searches the records in order, so the first match wins if two share a name.
juce::Component* GUI_OscSection::findControl(const juce::String& recordName) const
{
    for (const auto& r : getRecords())
        if (r.name == recordName) return r.control;
    return nullptr;
}

void GUI_OscSection::addDials(const std::vector<Dial>& dials, int column)
{
    std::vector<ControlBinding> bindings;
    for (const auto& d : dials)
    {
        auto& dial = own<Tarq::GUI_Dial>();
        // Destinations are spaced 74 apart per slot: number 5 in slot 2 becomes 74 * 2 + 5 = 153.
        // Zero stays 0 in every slot, so a dial without a destination never gets another slot's
        // offset.
        bindings.push_back({&dial, d.name, d.minimum, d.maximum, d.defaultValue, d.field, d.type,
                           d.mod != 0 ? 74 * osc + d.mod : 0, column, nullptr});
    }
    addControls(bindings);
    // Bindings were pushed in the order of `dials`, so the element's offset in that vector also
    // finds its widget.
    for (const auto& d : dials)
        if (auto* dial = dynamic_cast<Tarq::GUI_Dial*>(bindings[size_t(&d - dials.data())].control))
            dial->setDoubleClickReturnValue(true, d.defaultValue);
}

Tarq::GUI_DropdownMenu& GUI_OscSection::addMenu(const char* name, void* field, std::uint32_t type,
                                                const juce::StringArray& items, int column)
{
    auto& menu = own<Tarq::GUI_DropdownMenu>(name);
    // Bound drop-downs show the item whose id is the value plus 1.
    for (int i = 0; i < items.size(); ++i)
        menu.addItem(items[i], i + 1);
    // The range holds values, not item ids: three items have ids 1 to 3 but values 0 to 2.
    addControls({{&menu, name, 0, items.size() - 1, 0, field, type, 0, column, nullptr}});
    return menu;
}

GUI_RadioSelector& GUI_OscSection::addSelector(const char* name, void* field, std::uint32_t type,
                                               const juce::StringArray& items)
{
    auto& selector = own<GUI_RadioSelector>(items, 1);
    addControls({{&selector, name, 0, items.size() - 1, 0, field, type, 0, 0, nullptr}});
    return selector;
}

Tarq::GUI_NumberSlider& GUI_OscSection::addNumber(const char* name, void* field, std::uint32_t type, int minimum,
                                                  int maximum, int defaultValue)
{
    auto& number = own<Tarq::GUI_NumberSlider>(juce::String());
    addControls({{&number, name, minimum, maximum, defaultValue, field, type, 0, 0, nullptr}});
    return number;
}

void GUI_OscSection::addCard(const char* name, const char* colour)
{
    auto& card = own<GUI_Card>(Tarq::findSkinColourId(colour), 3.0f, 1.0f);
    // A card has no field to bind; its record just carries the name the layout finds it by.
    addControls({{&card, name, 0, 0, 0, nullptr, 0, 0, 0, nullptr}});
}

void GUI_OscSection::updateValues()
{
    GUI_ComponentGroup::updateValues();
}

void GUI_OscSection::skinChanged()
{
    GUI_ComponentGroup::skinChanged();
    // Runs after the base's own skin change, and skips records without a caption.
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel()))
        for (const auto& r : getRecords())
            if (auto* caption = getLabelFor(r.control)) caption->setFont(lf->getFont(500, 10.0f));
}

// All columns share the same bounds, so a control's position is relative to the section whichever
// column holds it.
void GUI_OscSection::resized()
{
    // The layout files place the column (over the whole section) and everything in it.
    for (int i = 0; i < getNumColumns(); ++i)
        getColumn(i)->setBounds(getLocalBounds());
}
