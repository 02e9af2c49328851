/*
 * Places a section's widgets in tab columns, captions them and ties them to memory fields from a
 * list of records. addControls runs each record through createControl, which chooses the parent,
 * sets the widget up by its type and binds it to its address. Edits reach editStarted, whose 5 ms
 * timer ends in one applyEdits call. updateValues refreshes widgets from the same records, and
 * releaseBindings needs them to undo the bindings, so they are cleared only there. Create the
 * controls first, then call setEnableField and selectTab, since both act on the columns that exist
 * at that moment.
 */
#include "gui/editor/GUI_ComponentGroup.h"

#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/framework/TolvenWidgetBases.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/controls/GUI_Button.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/controls/GUI_NumberSlider.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"
#include "gui/widgets/GUI_Card.h"
#include "gui/widgets/GUI_DecorativeLine.h"
#include "gui/widgets/GUI_iOSToggle.h"

#include <algorithm>

namespace
{
// A leading * keeps a name from becoming a caption; createControl strips it where the name serves
// as button text or title.
bool isPlainName(const juce::String& name)
{
    return name.isNotEmpty() && !name.startsWith("*");
}

juce::String abbreviated(const juce::String& name)
{
    return GUI_ComponentGroup::shortLabel ? GUI_ComponentGroup::shortLabel(name) : name;
}

} // namespace

VisibilityTrackingLabel::VisibilityTrackingLabel(juce::Component* t) : target(t)
{
    setAccessible(false);
    setJustificationType(juce::Justification::centred);
    if (t != nullptr) t->addComponentListener(&tracker);
}

VisibilityTrackingLabel::~VisibilityTrackingLabel()
{
    // The widget may already be gone, in which case the weak reference is null and there is
    // nothing to remove.
    if (auto* t = target.get()) t->removeComponentListener(&tracker);
}

void VisibilityTrackingLabel::takeCaptionFont()
{
    if (auto* lf = dynamic_cast<Tarq::GUI_LookAndFeel*>(&getLookAndFeel()))
        setFont(lf->getFont(600, lf->getDialStyle("editor").labelSize));
}

// A skin change comes as a look-and-feel change, a page made later finds the skin once it is placed.
void VisibilityTrackingLabel::lookAndFeelChanged()
{
    takeCaptionFont();
    juce::Label::lookAndFeelChanged();
}

void VisibilityTrackingLabel::parentHierarchyChanged()
{
    takeCaptionFont();
    juce::Label::parentHierarchyChanged();
}

GUI_ComponentGroup::GUI_ComponentGroup(OrvelEditor& e, int s, const juce::String& name, bool enableToggle, int i)
    : index(i), editor(e), style(s), header(name, enableToggle)
{
    setName(name);
    setTitle(name);
    setDescription(name);
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    header.setComponentID("header");
    header.titleCase = false;
    header.setAlwaysOnTop(true);
    addAndMakeVisible(header);
}

// Bindings go first, while the records still name them, and labels go before the columns that may
// be their parents.
GUI_ComponentGroup::~GUI_ComponentGroup()
{
    releaseBindings();
    stopTimer();
    // The numeric pointer leads into the same object as the widget, so it may be used only while
    // the weak reference is alive.
    for (const auto& listened : listenedNumerics)
        if (listened.widget != nullptr) listened.numeric->removeValueListener(this);
    labels.clear();
    freeLabels.clear();
    separatorLines.clear();
    for (auto it = columns.rbegin(); it != columns.rend(); ++it)
        it->reset();
}

// Columns are only added, and each starts visible; the tab choice takes effect on new ones at the
// next updateTabVisibility.
void GUI_ComponentGroup::ensureColumns(int count)
{
    while (getNumColumns() < count)
    {
        auto column = std::make_unique<Tarq::GUI_Disabler>("page" + juce::String(getNumColumns() + 1));
        addAndMakeVisible(*column);
        columns.push_back(std::move(column));
    }
}

void GUI_ComponentGroup::addControls(const std::vector<ControlBinding>& added)
{
    for (const auto& r : added)
    {
        records.push_back(r);
        createControl(r);
    }
}

void GUI_ComponentGroup::addLabel(juce::Component* control, juce::Component& parent, const juce::String& name)
{
    auto label = std::make_unique<VisibilityTrackingLabel>(control);
    label->setName(name + "L");
    label->setText(abbreviated(name), juce::dontSendNotification);
    label->setTitle(abbreviated(name));
    parent.addAndMakeVisible(*label);
    if (control != nullptr)
    {
        // The tracker hears only changes, so the present state is copied once.
        label->setVisible(control->isVisible());
        labels[control] = std::move(label); // an earlier label for the same widget goes
    }
    else
        freeLabels.push_back(std::move(label));
}

void GUI_ComponentGroup::createControl(const ControlBinding& r)
{
    juce::Component* parent = this;
    // A negative column puts the widget on the group itself, where tab changes do not hide it.
    // Column 2 makes sure that three columns exist.
    if (r.column >= 0)
    {
        ensureColumns(r.column + 1);
        parent = columns[size_t(r.column)].get();
    }
    if (r.control != nullptr) r.control->setName(r.name);
    if (r.container != nullptr)
    {
        if (r.container->getParentComponent() == nullptr) parent->addAndMakeVisible(r.container);
        parent = r.container;
    }
    // A name starting with ! assigns an enable flag to the next columns in turn: "!2" followed by
    // "!" covers columns 0 and 1, then 2. The columns are used up even when the address is null.
    if (r.name.startsWith("!"))
    {
        int n = r.name.getTrailingIntValue();
        if (n < 2) n = 1;
        for (int k = 0; k < n; ++k)
        {
            ensureColumns(nextEnableColumn + 1);
            if (r.address != nullptr)
                columns[size_t(nextEnableColumn)]->watch(editor.directMemory, r.address, Tarq::TolvenDirectMemory::typeUInt8);
            ++nextEnableColumn;
        }
    }

    bool wantsLabel = isPlainName(r.name) && !r.name.startsWith("!");
    const double interval = r.type == Tarq::TolvenDirectMemory::typeFloat ? 0.0 : 1.0;
    auto* c = r.control;
    // The first cast that fits wins, so a widget class has to be tested before any base class it
    // shares with others, such as juce::Slider or juce::Button.
    if (auto* number = dynamic_cast<Tarq::GUI_NumberSlider*>(c))
    {
        number->addListener(this);
        number->setRange(r.minimum, r.maximum, interval);
        number->setDoubleClickReturnValue(true, r.defaultValue, juce::ModifierKeys::altModifier);
        if (r.minimum < 0) number->setSnapValue(0.0, 0.15); // also makes 0 the double-click value
        number->setSize(36, 18);
        parent->addAndMakeVisible(number);
    }
    else if (auto* dial = dynamic_cast<Tarq::GUI_Dial*>(c))
    {
        dial->styleName = r.modIndex != 0 ? "editor" : "editorNonMod";
        // Modulatable dials get no ticks; the others get 3 for a range that goes below zero, such
        // as -1 to 1, and 2 for one such as 0 to 1.
        dial->background.tickCount = r.modIndex != 0 ? 0 : (r.minimum < 0 ? 3 : 2);
        dial->addListener(this);
        dial->setRange(r.minimum, r.maximum, interval);
        if (r.minimum < 0) dial->setSnapValue(0.0, 0.15);
        if (r.name.isNotEmpty()) dial->background.setFallbackText(abbreviated(r.name));
        dial->setSize(dialSize - 2, dialSize - 2);
        parent->addAndMakeVisible(dial);
        if (r.modIndex != 0)
        {
            editor.getFront().addModulationTarget(dial, r.modIndex, PluginEditor_Front::layersPage);
            if (onModulationTarget) onModulationTarget(*dial, r.modIndex);
        }
        wantsLabel = false; // dials draw their own caption
    }
    else if (auto* combo = dynamic_cast<juce::ComboBox*>(c))
    {
        parent->addAndMakeVisible(combo);
        combo->addListener(this);
    }
    else if (auto* radio = dynamic_cast<Tarq::TolvenRadioButton*>(c))
    {
        radio->setButtonText(r.name);
        radio->value = r.defaultValue;
        parent->addAndMakeVisible(radio);
        radio->addListener(this);
        wantsLabel = false;
    }
    else if (auto* toggle = dynamic_cast<GUI_iOSToggle*>(c))
    {
        toggle->setButtonText(r.name);
        parent->addAndMakeVisible(toggle);
        toggle->addListener(this);
        wantsLabel = false;
    }
    else if (auto* button = dynamic_cast<juce::Button*>(c))
    {
        if (button->getParentComponent() != nullptr)
        {
            button->addListener(this);
            wantsLabel = false;
        }
        else
        {
            parent->addAndMakeVisible(button);
            if (r.address != nullptr) button->setClickingTogglesState(true);
            // "*Sync" puts Sync on the button alone, while plain "Sync" also gets a caption near
            // the end of this method.
            const auto text = r.name.trimCharactersAtStart("*");
            button->setButtonText(text);
            button->setTitle(text);
            if (dynamic_cast<Tarq::GUI_FX_Toggle*>(button) != nullptr)
                button->setSize(dialSize, 24);
            else
                button->setSize(20, 20);
            button->addListener(this);
        }
    }
    else if (auto* slider = dynamic_cast<juce::Slider*>(c))
    {
        parent->addAndMakeVisible(slider);
        slider->addListener(this);
        wantsLabel = false;
    }
    else if (dynamic_cast<GUI_DecorativeLine*>(c) != nullptr)
    {
        parent->addAndMakeVisible(c);
        wantsLabel = false;
    }
    else if (auto* numeric = dynamic_cast<Tarq::TolvenNumericComponent*>(c))
    {
        // The same numeric can appear in several records; the check keeps it to one registration
        // and one entry to undo in the destructor.
        if (std::none_of(listenedNumerics.begin(), listenedNumerics.end(),
                         [numeric](const ListenedNumeric& l) { return l.numeric == numeric; }))
        {
            numeric->addValueListener(this);
            listenedNumerics.push_back({c, numeric});
        }
        if (dynamic_cast<GUI_Card*>(c) != nullptr) c->setAccessible(false);
        parent->addAndMakeVisible(c);
    }
    else if (c != nullptr)
    {
        if (dynamic_cast<GUI_Card*>(c) != nullptr) c->setAccessible(false);
        parent->addAndMakeVisible(c);
    }
    // A record with a plain name and no widget also arrives here and becomes a free-standing
    // caption.
    if (wantsLabel) addLabel(c, *parent, r.name);
    // Screen readers name every control, captioned or not, by its record unless it has a title of its own.
    if (c != nullptr && c->getTitle().isEmpty() && !r.name.startsWith("!"))
        c->setTitle(r.name.trimCharactersAtStart("*"));
    // updateValues and releaseBindings repeat this test, so all three must change together.
    if (c != nullptr && r.address != nullptr) editor.directMemory.bind(c, r.address, r.type);
}

// Each line is owned by separatorLines while its record holds the raw pointer; moving the
// unique_ptr does not move the line itself. Having no address, these records are never bound.
void GUI_ComponentGroup::addSeparatorLines(int count, int column)
{
    for (int i = 1; i <= count; ++i)
    {
        auto line = std::make_unique<GUI_DecorativeLine>(juce::String(), Tarq::findSkinColourId("textSecondary"), 0.3f);
        ControlBinding r;
        r.control = line.get();
        r.name = "line" + juce::String(i);
        r.column = column;
        separatorLines[column].push_back(std::move(line));
        records.push_back(r);
        createControl(r);
    }
}

// The index is not checked: one that matches no column hides them all.
void GUI_ComponentGroup::selectTab(int tab)
{
    selectedTab = rememberedTab = tab;
    updateTabVisibility();
}

void GUI_ComponentGroup::updateTabVisibility()
{
    for (int i = 0; i < getNumColumns(); ++i)
        columns[size_t(i)]->setVisible(i == selectedTab);
}

void GUI_ComponentGroup::updateValues()
{
    for (const auto& r : records)
        if (r.address != nullptr && r.control != nullptr) editor.directMemory.updateComponent(r.control);
}

void GUI_ComponentGroup::watch(void* field, std::uint32_t type, std::function<void()> callback)
{
    jassert(callback != nullptr);
    editor.directMemory.addCallback(callback, this, field, type, false);
    // Kept so that releaseBindings can remove the callback later, under the same owner and field.
    watches.emplace_back(this, field);
}

void GUI_ComponentGroup::setEnableField(void* field)
{
    for (auto& column : columns)
        column->watch(editor.directMemory, field, Tarq::TolvenDirectMemory::typeUInt8);
}

// Clearing both lists at the end makes a second call do nothing, so the destructor can follow an
// earlier explicit call.
void GUI_ComponentGroup::releaseBindings()
{
    for (const auto& r : records)
        if (r.address != nullptr && r.control != nullptr) editor.directMemory.unbind(r.control);
    for (const auto& [owner, field] : watches)
        editor.directMemory.removeCallbacks(owner, field);
    records.clear();
    watches.clear();
}

juce::Label* GUI_ComponentGroup::getLabelFor(juce::Component* control)
{
    const auto it = labels.find(control);
    return it != labels.end() ? it->second.get() : nullptr;
}

void GUI_ComponentGroup::applyEdits()
{
    editor.engine->updateFromPreset();
}

void GUI_ComponentGroup::timerCallback()
{
    // A juce::Timer repeats, so it is stopped here to fire once per burst. Each edit restarts the
    // 5 ms: edits at 0, 3 and 6 ms lead to one update at about 11 ms. Stopping first also lets an
    // edit made during applyEdits start a new wait.
    stopTimer();
    applyEdits();
}

void GUI_ComponentGroup::skinChanged()
{
    const auto skin = [this](const char* name) { return Tarq::findSkinColour(*this, name); };
    const auto title = skin("groupTitleLabel"), titleBack = skin("groupTitleBackground"), back = skin("groupBackground");
    using PB = Tarq::PathButton;
    // interpolatedWith moves towards its argument: 0.8 leaves a switched-off button at about 20%
    // title background and 80% group background.
    setColour(PB::backgroundColourId, titleBack.interpolatedWith(back, 0.8f));
    setColour(PB::iconColourId, back);
    setColour(PB::backgroundHoverColourId, titleBack.interpolatedWith(back, 0.5f));
    setColour(PB::iconHoverColourId, title.interpolatedWith(back, 0.6f));
    setColour(PB::backgroundOnColourId, titleBack);
    setColour(PB::iconOnColourId, title);
    setColour(PB::backgroundOnHoverColourId, titleBack.interpolatedWith(title, 0.25f));
    setColour(PB::iconOnHoverColourId, title);
    // Pin what the children inherit, so a later skin change of the parent reaches them through here.
    for (const char* name : {"groupLabelBackground", "groupText"})
        if (const int id = Tarq::findSkinColourId(name); id >= 0)
        {
            // Removing the pinned colour first lets findColour look beyond this component;
            // otherwise it would return the old value pinned here.
            removeColour(id);
            setColour(id, findColour(id, true));
        }
}

void GUI_ComponentGroup::paint(juce::Graphics& g)
{
    if (style >= 2) return;
    g.setColour(Tarq::findSkinColour(*this, "containerBG", findColour(juce::ResizableWindow::backgroundColourId, true)));
    juce::Path p;
    const auto b = getLocalBounds().toFloat();
    // The mask runs clockwise from the top left: 1 top left, 2 top right, 4 bottom right, 8 bottom
    // left. So 15 rounds all corners and 3 just the upper two.
    p.addRoundedRectangle(b.getX(), b.getY(), b.getWidth(), b.getHeight(), cornerSize, cornerSize, cornerMask & 1,
                          cornerMask & 2, cornerMask & 8, cornerMask & 4);
    g.fillPath(p);
}
