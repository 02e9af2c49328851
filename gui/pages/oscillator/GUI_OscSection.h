#pragma once

#include "gui/editor/GUI_ComponentGroup.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "state/records/PresetRecords.h"

#include <memory>
#include <vector>

namespace Tarq
{
class GUI_DropdownMenu;
class GUI_NumberSlider;
}
class GUI_RadioSelector;

// The base of the oscillator item's sections: one slot's panel of bound dials, switches and menus. The layout
// files place everything in it: the section, its header and the controls in its column, by their record names.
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

    // Style 1 paints the container background behind the section, style 2 nothing (the frame shows through).
    GUI_OscSection(OrvelEditor& editor, int osc, const juce::String& title, const juce::String& layoutId,
                   void* switchField = nullptr, int backgroundStyle = 1);
    // Unbinds before the owned widgets go.
    ~GUI_OscSection() override;

    void addDials(const std::vector<Dial>& dials, int column = 0);
    // A drop-down bound to a byte of the slot, its items named in order from the value 0.
    Tarq::GUI_DropdownMenu& addMenu(const char* name, void* field, std::uint32_t type, const juce::StringArray& items,
                                    int column = 0);
    // A column of choices bound to a byte of the slot, the first one the value 0.
    GUI_RadioSelector& addSelector(const char* name, void* field, std::uint32_t type, const juce::StringArray& items);
    // A number field with whole steps; its caption is placed by the layout as the name plus "L".
    Tarq::GUI_NumberSlider& addNumber(const char* name, void* field, std::uint32_t type, int minimum, int maximum,
                                      int defaultValue);
    // A panel behind the controls added after it, placed by the layout file under its record name.
    void addCard(const char* name, const char* colour = "containerFG");
    // A widget the section keeps; the caller binds it.
    template <typename Widget, typename... Args> Widget& own(Args&&... args)
    {
        auto widget = std::make_unique<Widget>(std::forward<Args>(args)...);
        auto& ref = *widget;
        owned.push_back(std::move(widget));
        return ref;
    }
    // The control of a record, or null.
    juce::Component* findControl(const juce::String& recordName) const;

    void resized() override;
    void updateValues() override;
    // The captions the layout places (under the number fields, between the range fields) in the small text of
    // the dials' own captions.
    void skinChanged() override;

    int getOscillator() const { return osc; }
    OSC_PRESET& record();
    OS_PRESET& preset();

  protected:
    int osc;

  private:
    std::vector<std::unique_ptr<juce::Component>> owned;
};
