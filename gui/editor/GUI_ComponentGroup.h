#pragma once

#include "engine/UiTexts.h"
#include "gui/editor/ControlBinding.h"
#include "gui/skin/SkinnedComponent.h"
#include "gui/toolkit/binding/TolvenNumericComponent.h"
#include "gui/toolkit/controls/GUI_Button.h"
#include "gui/toolkit/controls/Disabler.h"

#include <map>
#include <memory>
#include <vector>

class OrvelEditor;

// A caption that is visible exactly while its widget is, in the caption font of the knobs beside it (the
// "editor" dial style's label size).
class VisibilityTrackingLabel : public juce::Label
{
public:
    explicit VisibilityTrackingLabel(juce::Component* target);
    ~VisibilityTrackingLabel() override;
    void lookAndFeelChanged() override;
    void parentHierarchyChanged() override;

private:
    void takeCaptionFont();
    struct Tracker : juce::ComponentListener
    {
        explicit Tracker(VisibilityTrackingLabel& l) : label(l) {}
        void componentVisibilityChanged(juce::Component& c) override { label.setVisible(c.isVisible()); }
        VisibilityTrackingLabel& label;
    } tracker{*this};
    juce::WeakReference<juce::Component> target;
};

// The base of every section panel that edits one layer or oscillator: places, labels and binds its
// controls from ControlBinding records and runs one engine update 5 ms after the last edit of a burst.
class GUI_ComponentGroup : public Tarq::SkinnedComponent,
                           protected juce::Timer,
                           public juce::Slider::Listener,
                           public juce::Button::Listener,
                           public juce::ComboBox::Listener,
                           public Tarq::TolvenNumericComponent::Listener
{
public:
    GUI_ComponentGroup(OrvelEditor& editor, int style, const juce::String& name, bool enableToggle, int index);
    ~GUI_ComponentGroup() override;

    void addControls(const std::vector<ControlBinding>& records);
    void addSeparatorLines(int count, int column);
    void selectTab(int tab);
    virtual void updateTabVisibility();
    virtual void updateValues();
    void watch(void* field, std::uint32_t type, std::function<void()> callback);
    void setEnableField(void* field);
    void releaseBindings();

    void paint(juce::Graphics&) override;
    void skinChanged() override;
    void sliderValueChanged(juce::Slider*) override { editStarted(); }
    void buttonClicked(juce::Button*) override { editStarted(); }
    void comboBoxChanged(juce::ComboBox*) override { editStarted(); }
    void numericValueChanged(Tarq::TolvenNumericComponent&) override { editStarted(); }

    int getNumColumns() const { return int(columns.size()); }
    Tarq::GUI_Disabler* getColumn(int i) { return i >= 0 && i < getNumColumns() ? columns[size_t(i)].get() : nullptr; }
    juce::Label* getLabelFor(juce::Component* control);
    const std::vector<ControlBinding>& getRecords() const { return records; }
    // The section's enable toggle; a section without one gives a toggle that is never shown.
    juce::Button& getHeaderToggle() { return header.getEnableToggle() != nullptr ? *header.getEnableToggle() : unusedToggle; }
    Tarq::GUI_SectionHeader& getHeader() { return header; }

    // Where a modulatable dial is announced; the front panel fills it.
    std::function<void(juce::Component&, int modIndex)> onModulationTarget;
    // Caption abbreviation of every section's controls.
    static inline std::function<juce::String(const juce::String&)> shortLabel = Tarq::UiTexts::getShortLabel;

    static constexpr int dialSize = 40;

protected:
    // Called once per burst of edits; runs the engine update.
    virtual void applyEdits();
    void timerCallback() override;

    int index;
    OrvelEditor& editor;
    int selectedTab = 0, rememberedTab = 0;
    int cornerMask = 15;
    float cornerSize = 5.0f;
    int style;

private:
    void editStarted() { startTimer(5); }
    void ensureColumns(int count);
    void createControl(const ControlBinding& record);
    void addLabel(juce::Component* control, juce::Component& parent, const juce::String& name);

    Tarq::GUI_SectionHeader header;
    juce::ToggleButton unusedToggle{"!"};
    std::vector<std::unique_ptr<Tarq::GUI_Disabler>> columns;
    std::map<int, std::vector<std::unique_ptr<juce::Component>>> separatorLines;
    // Widgets a subclass owns may go before this base's destructor runs: each is reached through a weak reference.
    struct ListenedNumeric
    {
        juce::WeakReference<juce::Component> widget;
        Tarq::TolvenNumericComponent* numeric;
    };
    std::vector<ListenedNumeric> listenedNumerics;
    std::vector<ControlBinding> records;
    int nextEnableColumn = 0;
    std::vector<std::pair<void*, void*>> watches;
    std::map<juce::Component*, std::unique_ptr<VisibilityTrackingLabel>> labels;
    std::vector<std::unique_ptr<VisibilityTrackingLabel>> freeLabels;
};
