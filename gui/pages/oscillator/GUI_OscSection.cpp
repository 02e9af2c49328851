#include "gui/pages/oscillator/GUI_OscSection.h"

#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/widgets/GUI_Card.h"

GUI_OscSection::GUI_OscSection(OrvelEditor& e, int slot, const juce::String& title, const juce::String& layoutId,
                               void* switchField)
    : GUI_ComponentGroup(e, 1, title, switchField != nullptr, slot), osc(slot)
{
    setName(layoutId);
    if (switchField != nullptr)
        addControls({{&getHeaderToggle(), "!", 0, 1, 0, switchField, Tarq::TolvenDirectMemory::typeBool, 0, -1, nullptr}});
}

GUI_OscSection::~GUI_OscSection()
{
    releaseBindings();
}

OS_PRESET& GUI_OscSection::preset()
{
    return editor.engine->preset;
}

OSC_PRESET& GUI_OscSection::record()
{
    return preset().osc[osc];
}

void GUI_OscSection::addDials(const std::vector<Dial>& dials, int column)
{
    std::vector<ControlBinding> bindings;
    for (const auto& d : dials)
    {
        auto& dial = own<Tarq::GUI_Dial>();
        bindings.push_back({&dial, d.name, d.minimum, d.maximum, d.defaultValue, d.field, d.type,
                           d.mod != 0 ? 74 * osc + d.mod : 0, column, nullptr});
    }
    addControls(bindings);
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
    menu.setSize(2 * cellWidth - 6, 20);
    addControls({{&menu, name, 0, items.size() - 1, 0, field, type, 0, column, nullptr}});
    return menu;
}

juce::Button& GUI_OscSection::addSwitch(const char* name, void* field, int column)
{
    auto& button = own<juce::ToggleButton>();
    addControls({{&button, name, 0, 1, 0, field, Tarq::TolvenDirectMemory::typeBool, 0, column, nullptr}});
    return button;
}

void GUI_OscSection::addCard(const char* name, const char* colour)
{
    auto& card = own<GUI_Card>(Tarq::findSkinColourId(colour), 3.0f, 1.0f);
    addControls({{&card, name, 0, 0, 0, nullptr, 0, 0, 0, nullptr}});
}

void GUI_OscSection::updateValues()
{
    GUI_ComponentGroup::updateValues();
}

void GUI_OscSection::resized()
{
    auto area = getLocalBounds().withTrimmedTop(headerHeight);
    layoutHeader();
    for (int i = 0; i < getNumColumns(); ++i)
    {
        auto* column = getColumn(i);
        if (placedByLayout)
        {
            column->setBounds(getLocalBounds());
            continue;
        }
        column->setBounds(area.reduced(4, 0));
        layoutColumn(*column);
    }
}

void GUI_OscSection::layoutHeader()
{
    if (auto* head = dynamic_cast<juce::Label*>(findChildWithID("header")))
    {
        head->setBounds(getLocalBounds().removeFromTop(headerHeight).reduced(6, 2));
        // The on/off switch sits at the header's left; the title starts after it.
        head->setBorderSize(juce::BorderSize<int>(0, head->getNumChildComponents() > 0 ? 24 : 2, 0, 2));
    }
}

void GUI_OscSection::layoutColumn(juce::Component& column)
{
    const int perRow = std::max(1, column.getWidth() / cellWidth);
    int cell = 0;
    // Only the records' controls take cells: captions, depth knobs and backgrounds follow their control.
    for (const auto& r : getRecords())
    {
        auto* child = r.control;
        if (child == nullptr || child->getParentComponent() != &column) continue;
        const int span = std::max(1, (child->getWidth() + cellWidth - 1) / cellWidth);
        if (cell % perRow + span > perRow) cell += perRow - cell % perRow;
        const int x = (cell % perRow) * cellWidth, y = (cell / perRow) * cellHeight;
        child->setTopLeftPosition(x + (span * cellWidth - child->getWidth()) / 2, y + 4);
        if (auto* label = getLabelFor(child))
            label->setBounds(x, y + 6 + child->getHeight(), span * cellWidth, 16);
        cell += span;
    }
}
