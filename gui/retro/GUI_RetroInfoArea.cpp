/*
 * Fills and switches two groups of pages, each showing one page at a time. In the first group the
 * mouse handlers swap preset and data, while showLoading() overrides both until hideLoading()
 * picks again from the remembered knob. The second group follows the page counter, which
 * cyclePage() advances. refresh() writes the author and sample memory texts, and tick() reads
 * engine state into the voice, load and progress displays. Mouse events from knobs elsewhere on
 * the panel arrive through a listener on the parent component, which is moved whenever the parent
 * changes.
 */
#include "gui/retro/GUI_RetroInfoArea.h"

#include "engine/OS.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <unordered_map>

namespace
{
// The labels are built with this colour id, and visibilityChanged() looks up the same id to colour
// the icons and bars.
constexpr int groupTextId = 0x2000006;
constexpr juce::uint32 presetNameField = 0x70040;
constexpr int iconColourId = 0x3000200, barColourId = 0x2000100, trackColourId = 0x2000101;

// Adds up only the slots in use, in 64 bits so that large sample sets do not overflow. 1,572,864
// bytes divided by 1024 * 1024 gives "1.5 MB"; an empty sum gives "0 MB" without a decimal.
juce::String sampleMemoryText(const OS& engine)
{
    juce::int64 bytes = 0;
    for (int slot = 0; slot < Tarq::kNumOscillators; ++slot)
        if (engine.oscillatorInUse[slot]) bytes += engine.sampleReads[slot].memoryUsed;
    if (bytes <= 0) return "0 MB";
    return juce::String(double(bytes) / (1024.0 * 1024.0), 1) + " MB";
}
} // namespace

GUI_RetroInfoArea::GUI_RetroInfoArea(OrvelEditor& e)
    : juce::Component("infoArea"), dataDisplay("display", {}, groupTextId, 18, juce::Justification::centredLeft),
      cpuDisplay("display", {}, groupTextId, 20, juce::Justification::centredRight),
      cpuUnit("unit", "%", groupTextId, 21, juce::Justification::centredLeft),
      voicesDisplay("display", {}, groupTextId, 20, juce::Justification::centredRight),
      voicesUnit("unit", "vc", groupTextId, 21, juce::Justification::centredLeft),
      memoryDisplay("display", {}, groupTextId, 19, juce::Justification::centredLeft),
      authorDisplay("display", {}, groupTextId, 19, juce::Justification::centredLeft), editor(e)
{
    // addChildComponent() leaves visibility alone, so the last argument decides which pages show
    // at first. Preset and info start visible, which must agree with knob being null and page
    // being 0.
    const auto addPage = [this](juce::Component& pageComponent, retro::GUI_RetroHeader& header, bool visible)
    {
        pageComponent.addAndMakeVisible(header);
        addChildComponent(pageComponent);
        pageComponent.setVisible(visible);
    };
    addPage(preset, presetHeader, true);
    preset.addAndMakeVisible(previous);
    preset.addAndMakeVisible(next);
    preset.addAndMakeVisible(name);
    addPage(data, dataHeader, false);
    data.addAndMakeVisible(dataDisplay);
    addPage(loading, loadingHeader, false);
    loadingBar.setName("bar");
    loadingBar.cornerSize = 4.0f;
    loading.addAndMakeVisible(loadingBar);
    addPage(info, infoHeader, true);
    // The tuples hold pointers because components cannot be copied, so both rows are wired by the
    // same code.
    for (auto [row, icon, display, unit, bar] :
         {std::tuple{&cpu, &cpuIcon, &cpuDisplay, &cpuUnit, &cpuBar},
          std::tuple{&voices, &voicesIcon, &voicesDisplay, &voicesUnit, &voicesBar}})
    {
        icon->setName("icon");
        bar->setName("bar");
        bar->cornerSize = 2.0f;
        row->addAndMakeVisible(*icon);
        row->addAndMakeVisible(*display);
        row->addAndMakeVisible(*unit);
        row->addAndMakeVisible(*bar);
        info.addAndMakeVisible(*row);
    }
    addPage(memory, memoryHeader, false);
    memoryIcon.setName("icon");
    memory.addAndMakeVisible(memoryIcon);
    memory.addAndMakeVisible(memoryDisplay);
    addPage(author, authorHeader, false);
    authorIcon.setName("icon");
    author.addAndMakeVisible(authorIcon);
    author.addAndMakeVisible(authorDisplay);
    // A click on the header of the info, memory or author page shows the next of the three.
    for (auto* header : {&infoHeader, &memoryHeader, &authorHeader})
        header->onClick = [this] { cyclePage(); };

    // The buttons only queue an event for the engine; no preset is changed here.
    previous.onClick = [this] { editor.engine->eventFifo.push(EventFIFO::kPreviousPreset); };
    next.onClick = [this] { editor.engine->eventFifo.push(EventFIFO::kNextPreset); };

    name.setFontFollowsHeight(false);
    name.setInputRestrictions(64);
    name.getProperties().set("borderWidth", 0);
    // Ties the text field to the name inside the engine's preset properties. The destructor must
    // undo this while the field still exists.
    editor.directMemory.bind(name, editor.engine->preset.properties.name, presetNameField);
}

GUI_RetroInfoArea::~GUI_RetroInfoArea()
{
    // The parent keeps a plain pointer to its mouse listeners, so it must drop this one before the
    // object goes.
    if (listenedParent != nullptr) listenedParent->removeMouseListener(this);
    editor.directMemory.unbind(name);
}

void GUI_RetroInfoArea::cyclePage()
{
    // The index runs 0, 1, 2 and back to 0, and setting all three visibilities from it leaves
    // exactly one page showing.
    page = (page + 1) % 3;
    info.setVisible(page == 0);
    memory.setVisible(page == 1);
    author.setVisible(page == 2);
}

// Keys without an entry come back unchanged, so only names that need another wording are listed.
// The key " output" starts with a space because showParameter() puts one between an empty section
// name and the knob's name.
juce::String GUI_RetroInfoArea::displayNameOf(const juce::String& key)
{
    static const std::unordered_map<juce::String, juce::String> names{
        {"filtermod env", "fltmod envmod"},     {"filtermod cutoff", "fltmod cutoff"},
        {"filtermod res", "fltmod resonance"},  {"filtermod atk", "fltmod attack"},
        {"filtermod dec", "fltmod decay"},      {"filtermod sus", "fltmod sustain"},
        {"filtermod rel", "fltmod release"},    {"ampmod atk", "ampmod attack"},
        {"ampmod dec", "ampmod decay"},         {"ampmod sus", "ampmod sustain"},
        {"ampmod rel", "ampmod release"},       {"filter res", "filter resonance"},
        {"delay mod", "delay modulation"},      {"delay f-back", "delay feedback"},
        {"delay lo-cut", "delay low-cut"},      {"delay hi-cut", "delay high-cut"},
        {"reverb dec", "reverb decay"},         {"reverb mod", "reverb modulation"},
        {"reverb pre-dly", "reverb predelay"},  {"reverb lo-cut", "reverb low-cut"},
        {"reverb hi-cut", "reverb high-cut"},   {" output", "output"}};
    const auto it = names.find(key);
    return it != names.end() ? it->second : key;
}

// The section name is taken from the dial's grandparent. A dial "cutoff" inside section
// "filtermod" gives the key "filtermod cutoff", shown as "fltmod cutoff" followed by the value
// text. With no grandparent the section part is empty.
void GUI_RetroInfoArea::showParameter(Tarq::GUI_Dial* dial)
{
    if (dial == nullptr) return;
    auto* section = dial->getParentComponent() != nullptr ? dial->getParentComponent()->getParentComponent() : nullptr;
    const auto key = (section != nullptr ? section->getName() : juce::String()) + " " + dial->getName();
    dataDisplay.setText(displayNameOf(key) + " " + dial->getTextFromValue(dial->getValue()));
}

// Drag and wheel events are forwarded here too, so the value text is rewritten while a knob is
// being turned. Events from components other than dials are ignored.
void GUI_RetroInfoArea::mouseEnter(const juce::MouseEvent& e)
{
    auto* dial = dynamic_cast<Tarq::GUI_Dial*>(e.eventComponent);
    if (dial == nullptr) return;
    // Stored before the loading check, so that hideLoading() can show this knob if the mouse
    // arrived during a load.
    knob = dial;
    if (loading.isVisible()) return;
    preset.setVisible(false);
    data.setVisible(true);
    showParameter(knob);
}

void GUI_RetroInfoArea::mouseExit(const juce::MouseEvent& e)
{
    if (dynamic_cast<Tarq::GUI_Dial*>(e.eventComponent) == nullptr) return;
    // Cleared even during a load, otherwise hideLoading() would bring back a knob the mouse has
    // already left.
    knob = nullptr;
    if (loading.isVisible()) return;
    preset.setVisible(true);
    data.setVisible(false);
}

void GUI_RetroInfoArea::showLoading()
{
    preset.setVisible(false);
    data.setVisible(false);
    loading.setVisible(true);
    // Starts from empty, so the fill of an earlier load does not flash up before the next tick().
    loadingBar.setProportion(0.0f);
}

// Does nothing unless the loading page is up, so an extra call cannot disturb the other pages. The
// knob's text is rebuilt because its value may have changed during the load.
void GUI_RetroInfoArea::hideLoading()
{
    if (!loading.isVisible()) return;
    loading.setVisible(false);
    preset.setVisible(knob == nullptr);
    data.setVisible(knob != nullptr);
    if (knob != nullptr) showParameter(knob);
}

void GUI_RetroInfoArea::refresh()
{
    const auto& p = editor.engine->preset.properties;
    authorDisplay.setText(Tarq::EditorText::readField(p.author, sizeof(p.author)));
    memoryDisplay.setText(sampleMemoryText(*editor.engine));
}

void GUI_RetroInfoArea::tick()
{
    const OS& engine = *editor.engine;
    const bool editingSamples = engine.sampleEditorActive.load() && engine.sampleEditor != nullptr;
    // While the sample editor is active and exists, the voice count is shown as zero.
    const int count = editingSamples ? 0 : engine.getShownVoiceCount();
    voicesDisplay.setText(juce::String(count));
    const int limit = engine.getShownVoiceLimit();
    // A limit of zero would divide by zero, so the bar is then empty. Eight voices of 32 fill it
    // to 0.25.
    voicesBar.setProportion(limit > 0 ? float(count) / float(limit) : 0.0f);
    const float load = float(engine.getCpuLoad());
    // The load is a fraction and the percentage is cut, not rounded: 0.256 shows as 25.
    cpuDisplay.setText(juce::String(int(load * 100.0f)));
    cpuBar.setProportion(load);
    if (loading.isVisible())
    {
        const int loads = engine.sampleLoadTotal.load(std::memory_order_relaxed);
        // The bar is full when progress reaches twice the number of loads: with 3 loads, a
        // progress of 3 gives 3 / 6, half the bar. Relaxed reads are enough, as the two values
        // only feed a display.
        loadingBar.setProportion(loads > 0 ? float(engine.sampleLoadProgress.load(std::memory_order_relaxed)) / float(2 * loads) : 0.0f);
    }
}

void GUI_RetroInfoArea::visibilityChanged()
{
    auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel());
    if (lf == nullptr) return;
    name.applyFontToAllText(lf->getFont(18));
    // The colour may be set on this component or in its look-and-feel; with neither, white is
    // used.
    const auto c = isColourSpecified(groupTextId) || getLookAndFeel().isColourSpecified(groupTextId)
                       ? findColour(groupTextId, true)
                       : juce::Colours::white;
    // The bars and icons look their colours up on themselves, so each one takes them.
    for (juce::Component* part : std::initializer_list<juce::Component*>{this, &cpuIcon, &voicesIcon, &memoryIcon,
                                                                         &authorIcon, &cpuBar, &voicesBar, &loadingBar})
    {
        part->setColour(iconColourId, c);
        part->setColour(barColourId, c);
        // The track takes the same colour at a third of its opacity, so the filled part stands out
        // from it.
        part->setColour(trackColourId, c.withMultipliedAlpha(0.33f));
    }
}

void GUI_RetroInfoArea::parentHierarchyChanged()
{
    // The area watches the whole panel, so the knobs of every section reach its mouse handlers.
    if (listenedParent != nullptr) listenedParent->removeMouseListener(this);
    // Null once the area has been taken out of its parent, and then nothing is listened to. The
    // old parent was released first, so a move never leaves two panels reporting here.
    listenedParent = getParentComponent();
    if (listenedParent != nullptr) listenedParent->addMouseListener(this, true);
}
