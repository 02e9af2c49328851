#pragma once

#include "gui/editor/GUI_Page.h"
#include "gui/pages/mod/GUI_mod_Group.h"
#include "gui/pages/mod/GUI_mod_Header.h"
#include "gui/pages/mod/GUI_mod_LFO.h"
#include "gui/pages/mod/GUI_mod_Matrix.h"
#include "gui/skin/LayoutSupport.h"
#include "gui/toolkit/controls/GUI_Button.h"
#include "gui/toolkit/controls/GUI_DialLabel.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/widgets/GUI_Card.h"
#include "gui/widgets/GUI_Label.h"
#include "gui/widgets/GUI_PowerButton.h"

#include <array>
#include <memory>
#include <vector>

class OrvelEditor;

// The modulation page: the sound's vibrato, pitch bend, portamento and voice settings, its four main LFOs and
// its main modulation matrix with the slots' live values. Every control is bound to its field; four of the
// sections carry a lock that keeps them when another preset loads.
class GUI_Modulation : public GUI_Page
{
public:
    explicit GUI_Modulation(OrvelEditor& editor);
    ~GUI_Modulation() override;

    // After a preset load: header buttons, LFO panels and matrix rows read the sound again.
    void refresh();
    // The front panel's 60 Hz tick: live slot values, the header's indicators and the LFOs' positions.
    void tick();
    // The matrix's destination names again, after a load or an undo changed layer and group names.
    void updateDestinations() { matrix.updateDestinations(); }

    GUI_mod_Matrix& getMatrix() noexcept { return matrix; }
    GUI_mod_LFO& getLFO(int i) { return *lfos[size_t(i)]; }
    GUI_mod_Header& getHeader() noexcept { return header; }
    // Every bound control with its field, for the snapshot checks.
    const std::vector<std::pair<juce::Component*, void*>>& getBindings() const { return bindings; }
    void resized() override;
    void skinChanged() override;

    // A titled section with its switch (none for the misc section), lock and the content the switch enables.
    struct Section
    {
        Section(const juce::String& name, const juce::String& title, const juce::String& switchName,
                const juce::String& disablerName);
        GUI_mod_Group group;
        GUI_PowerButton power;
        GUI_Label title;
        Tarq::GUI_LockButton lock;
        Tarq::GUI_Disabler content;
    };

    Section vibrato, pitchBend, portamento, misc;
    Tarq::GUI_DropdownMenu vibratoSource{"Source"}, portamentoMode{"Mode"}, portamentoSpeed{"Speed"};
    Tarq::GUI_Dial vibratoSpeed{"Speed", "routingNonMod"}, vibratoDepth{"Depth", "routingNonMod"},
        pitchBendSpeed{"Speed", "routingNonMod"}, velocityVolume{"Velvol", "routingNonMod"},
        volumeBoost{"Volboost", "routingNonMod"};
    Tarq::GUI_NumberSlider pitchBendUp{"Max"}, pitchBendDown{"Min"}, voices{"Voices"};

private:
    void bind(juce::Component& c, void* field, Tarq::u32 type);

    OrvelEditor& editor;
    GUI_mod_Header header;
    GUI_Card vibratoBox, pitchBendBox, miscBox1, miscBox2;
    Tarq::GUI_DialLabel minCaption{"routingNonMod", "Min"}, maxCaption{"routingNonMod", "Max"},
        voicesCaption{"routingNonMod", "Voices"};
    std::array<std::unique_ptr<GUI_mod_LFO>, 4> lfos;
    std::array<std::unique_ptr<GUI_Label>, 4> lfoTitles;
    GUI_mod_Matrix matrix;
    std::vector<std::pair<juce::Component*, void*>> bindings;
    Tarq::LayoutSupport layout{*this};
    bool oddTick = false;
};
