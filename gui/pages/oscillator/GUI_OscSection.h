#pragma once

#include "gui/editor/GUI_ComponentGroup.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "state/records/PresetRecords.h"

#include <memory>
#include <vector>

namespace Tarq
{
class GUI_DropdownMenu;
}

// The base of the oscillator item's sections: one slot's panel of bound dials, switches and menus. Sections
// the base layout file arranges say so with placeByLayout; the others flow as cells under the header.
class GUI_OscSection : public GUI_ComponentGroup
{
  public:
    // A dial bound to a field of the slot; `mod` is the destination number within the slot (0: none).
    struct Dial
    {
        const char* name;
        void* field;
        std::uint32_t type;
        int minimum, maximum, defaultValue;
        int mod = 0;
    };

    GUI_OscSection(OrvelEditor& editor, int osc, const juce::String& title, const juce::String& layoutId,
                   void* switchField = nullptr);
    // Unbinds before the owned widgets go.
    ~GUI_OscSection() override;

    void addDials(const std::vector<Dial>& dials, int column = 0);
    // A drop-down bound to a byte of the slot, its items named in order from the value 0.
    Tarq::GUI_DropdownMenu& addMenu(const char* name, void* field, std::uint32_t type, const juce::StringArray& items,
                                    int column = 0);
    juce::Button& addSwitch(const char* name, void* field, int column = 0);
    // A panel behind the controls added after it, placed by the layout file under its record name.
    void addCard(const char* name, const char* colour = "containerFG");
    // A widget the section keeps and places in the flow; the caller binds it.
    template <typename Widget, typename... Args> Widget& own(Args&&... args)
    {
        auto widget = std::make_unique<Widget>(std::forward<Args>(args)...);
        auto& ref = *widget;
        owned.push_back(std::move(widget));
        return ref;
    }

    void resized() override;
    void updateValues() override;

    int getOscillator() const { return osc; }
    OSC_PRESET& record();
    OS_PRESET& preset();
    static constexpr int cellWidth = 44, cellHeight = 62, headerHeight = 22;

  protected:
    // Cells of a column in order; a wide widget takes the cells its width needs.
    virtual void layoutColumn(juce::Component& column);
    void layoutHeader();
    // The column then fills the section and the layout file places what is in it.
    void placeByLayout() { placedByLayout = true; }

    int osc;

  private:
    std::vector<std::unique_ptr<juce::Component>> owned;
    bool placedByLayout = false;
};
