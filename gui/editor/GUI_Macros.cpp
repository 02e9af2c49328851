/*
 * Builds the footer's macro pills and its two selectable source tiles. Both bind their controls
 * straight to fields of the edit buffer through the editor's direct memory, so each binding has to
 * be removed before its control is destroyed. A macro's bindings are fixed for life, while a tile
 * drops and remakes its binding whenever another source is chosen. That choice runs from mouseUp
 * through buildMenu to setSourceAndRefresh, which updates the drag handle, the label and the dial
 * together.
 */
#include "gui/editor/GUI_Macros.h"

#include "engine/LayerHelpers.h"
#include "engine/ModDestinationMenus.h"
#include "engine/ModulationQueries.h"
#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"
#include "tables/SharedTables.h"
#include "foundation/TextUtilities.h"

using namespace Tarq;

namespace
{
// Inside GUI_ModSource the member floatField hides this constant, which is why updateDial spells
// out TolvenDirectMemory::typeFloat.
constexpr u32 floatField = TolvenDirectMemory::typeFloat, int8Field = TolvenDirectMemory::typeInt8;

void paintPill(juce::Component& c, juce::Graphics& g)
{
    const auto b = c.getLocalBounds().toFloat();
    g.setColour(Tarq::findSkinColour(c, "primary"));
    // A radius of half the height turns both ends into half circles: a 24-pixel pill gets radius
    // 12.
    g.fillRoundedRectangle(b, b.getHeight() * 0.5f);
}

// The range set here suits float fields; a tile replaces it when its source is a byte field.
void setUpDial(GUI_Dial& dial)
{
    dial.styleName = "macros";
    dial.setRange(0.0, 1.0, 0.0);
    dial.setName("dial");
    dial.background.setAccessible(false);
}
} // namespace

// ---- macros ----

GUI_Macros::GUI_Macro::GUI_Macro() : divider({}, findSkinColourId("frame"), 0, 15, 1.0f)
{
    divider.setName("divider");
}

void GUI_Macros::GUI_Macro::lookAndFeelChanged()
{
    // A text editor keeps the font with its text, so a new look has to be applied to the existing
    // text explicitly. Under a look and feel of another class the label keeps the font it has.
    if (auto* lf = dynamic_cast<Tarq::LookAndFeel*>(&getLookAndFeel())) label.applyFontToAllText(lf->getFont(1));
}

void GUI_Macros::GUI_Macro::paint(juce::Graphics& g)
{
    paintPill(*this, g);
}

GUI_Macros::GUI_Macros(OrvelEditor& e) : editor(e)
{
    setName("macros");
    setTitle("macros");
    setDescription("macros");
    setFocusContainerType(FocusContainerType::focusContainer);
    auto& preset = editor.getEditBuffer();
    for (int n = 1; n <= 4; ++n)
    {
        auto& macro = macros[size_t(n - 1)];
        auto& record = preset.macros[n - 1];
        macro.setName("macro" + juce::String(n));
        auto& label = macro.label;
        label.setTitle("macro" + juce::String(n) + " label");
        label.getProperties().set("borderWidth", 0.0);
        label.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        label.setJustification(juce::Justification(33));
        // The permitted characters are all ASCII, so 31 of them take 31 bytes in the record.
        label.setInputRestrictions(31, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ");
        label.setFontFollowsHeight(false);
        // The type word carries the field's size along with the text flag. The binding refers to
        // the record in the edit buffer, not to a copy.
        editor.directMemory.bind(&label, record.name, TolvenDirectMemory::typeText | u32(sizeof(record.name)));
        macro.addAndMakeVisible(label);
        setUpDial(macro.dial);
        macro.dial.setTitle("macro" + juce::String(n));
        editor.directMemory.bind(&macro.dial, &record.value, floatField);
        macro.addAndMakeVisible(macro.dial);
        macro.dragger.setSource(0, "macro" + juce::String(n), 0);
        macro.addAndMakeVisible(macro.dragger);
        macro.addAndMakeVisible(macro.divider);
        addAndMakeVisible(macro);
    }
    for (int n = 1; n <= 4; ++n)
        macros[size_t(n - 1)].dial.setMidiLearnTarget(editor.engine, &editor.engine->instance.midiLearn.controllers[35 + n]);
    updateMacroHighlights();
}

GUI_Macros::~GUI_Macros()
{
    // Labels and dials are members and die after this body, so the direct memory has to let go of
    // them first.
    for (auto& macro : macros)
    {
        editor.directMemory.unbind(&macro.label);
        editor.directMemory.unbind(&macro.dial);
    }
}

// Works out afresh which macros are in use. This class does not watch the matrix or the vibrato,
// so call it again after either changes.
void GUI_Macros::updateMacroHighlights()
{
    highlighted.fill(false);
    const auto& preset = editor.getEditBuffer();
    // A slot counts only when it is enabled, has a non-zero depth and names a real destination; an
    // empty one or one starting with '-' does not. Source ids 24 to 27 are the macros, so id 26
    // lights index 2, the third.
    for (const auto& slot : preset.modMatrix)
        if (slot.enable != 0 && slot.src != 0 && slot.destination[0] != 0 && slot.destination[0] != '-'
            && slot.depth != 0 && slot.src >= 24 && slot.src <= 27)
            highlighted[size_t(slot.src - 24)] = true;
    // The vibrato numbers its sources differently: 3 to 6 are the macros, so 4 lights index 1.
    if (preset.vibrato.source >= 3 && preset.vibrato.source <= 6) highlighted[size_t(preset.vibrato.source - 3)] = true;
    const auto text = Tarq::findSkinColour(*this, "text");
    for (int i = 0; i < 4; ++i)
    {
        auto& label = macros[size_t(i)].label;
        // Colour is stored with the text, like the font. The second argument also makes it the
        // colour for text typed later.
        label.applyColourToAllText(text.withMultipliedAlpha(highlighted[size_t(i)] ? 0.7f : 0.3f), true);
        label.repaint();
    }
}

// ---- source tiles ----

GUI_ModSources::GUI_ModSource::GUI_ModSource(OrvelEditor& e)
    : divider({}, findSkinColourId("frame"), 0, 15, 1.0f), label("label", findSkinColourId("text"), 1, 33), editor(e)
{
    divider.setName("divider");
    label.setName("label");
    // Lets a click on the name fall through to the tile, whose mouseUp opens the menu.
    label.setInterceptsMouseClicks(false, false);
    label.setTextAlpha(0.7f);
    setUpDial(dial);
    addAndMakeVisible(dragger);
    addAndMakeVisible(divider);
    addAndMakeVisible(label);
    addAndMakeVisible(dial);
}

GUI_ModSources::GUI_ModSource::~GUI_ModSource()
{
    // A non-null field pointer means the dial is bound. updateDial relies on the same rule, so the
    // pointers must change only together with the binding.
    if (byteField != nullptr || floatField != nullptr) editor.directMemory.unbind(&dial);
}

void GUI_ModSources::GUI_ModSource::paint(juce::Graphics& g)
{
    paintPill(*this, g);
}

void GUI_ModSources::GUI_ModSource::setSourceAndRefresh(int newKind, const juce::String& name, int newIndex)
{
    // These three are stored first because updateLabel and updateDial read them.
    kind = newKind;
    sourceName = name;
    index = newIndex;
    dragger.setSource(kind, sourceName, index);
    updateLabel();
    updateDial();
}

// Layer index 2 with "env1" reads "LAY3: env1", and FX index 0 with "LFO1" reads "FX1: LFO1". From
// FX index 16 on, the number is left out. The name is appended after formatting, so a percent sign
// in it is plain text.
void GUI_ModSources::GUI_ModSource::updateLabel()
{
    juce::String text;
    if (kind == 0)
        text = sourceName;
    else if (kind == 1)
        text = juce::String::formatted("LAY%d: ", index + 1) + sourceName;
    else if (kind == 2 && index < 16)
        text = juce::String::formatted("FX%d: ", index + 1) + sourceName;
    else
        text = "FX: " + sourceName;
    label.setText(text);
}

void GUI_ModSources::GUI_ModSource::updateDial()
{
    // The old binding goes before the pointers are cleared, since they are the only record that
    // one exists.
    if (byteField != nullptr || floatField != nullptr) editor.directMemory.unbind(&dial);
    byteField = floatField = nullptr;
    auto& preset = editor.getEditBuffer();
    if (sourceName.isNotEmpty())
    {
        if (kind == 2 && index >= 0 && index < kNumFxGroups)
        {
            if (sourceName == "LFO1") byteField = &preset.fxGroups[index].lfos[0].speed;
            if (sourceName == "LFO2") byteField = &preset.fxGroups[index].lfos[1].speed;
        }
        else if (kind == 1 && index >= 0 && index < kNumLayers)
            floatField = &preset.layers[index].envelopes[0].speed;
        else if (kind == 0)
        {
            // The user LFOs have two separate id ranges: 22 and 23 are entries 0 and 1, 47 and 48
            // are entries 2 and 3. An id that matches no line leaves both pointers null, and the
            // dial is hidden.
            const int id = ModulationQueries::getModSourceId(sourceName);
            if (id == 1) floatField = &preset.modWheel;
            if (id == 5) floatField = &preset.pitchBendWheel;
            if (id == 22 || id == 23) byteField = &preset.userLfos[id - 22].speed;
            if (id == 47 || id == 48) byteField = &preset.userLfos[id - 45].speed;
            if (id >= 24 && id <= 27) floatField = &preset.macros[id - 24].value;
        }
    }
    if (byteField != nullptr)
    {
        dial.setRange(0.0, 127.0, 1.0);
        dial.setVisible(true);
        editor.directMemory.bind(&dial, byteField, int8Field);
    }
    else if (floatField != nullptr)
    {
        dial.setRange(0.0, 1.0, 0.0);
        dial.setVisible(true);
        editor.directMemory.bind(&dial, floatField, TolvenDirectMemory::typeFloat);
    }
    else
        dial.setVisible(false);
}

void GUI_ModSources::GUI_ModSource::mouseUp(const juce::MouseEvent& e)
{
    // A drag that ends over the tile must not open the menu as well.
    if (e.mouseWasDraggedSinceMouseDown()) return;
    auto menu = buildMenu();
    menu.showMenuAsync(PopupPlacement::menuOptions(*this));
}

juce::PopupMenu GUI_ModSources::GUI_ModSource::buildMenu()
{
    juce::PopupMenu menu, global, layers, fx;
    menu.setLookAndFeel(&getLookAndFeel());
    // The menu is shown asynchronously, so the tile may be gone when an item is picked; the safe
    // pointer then turns the choice into nothing.
    juce::Component::SafePointer<GUI_ModSource> safe(this);
    const auto choose = [safe](int k, const juce::String& name, int i)
    {
        return [safe, k, name, i]
        {
            if (safe != nullptr) safe->setSourceAndRefresh(k, name, i);
        };
    };
    const auto& preset = editor.getEditBuffer();
    // The global sources as every page offers them: macros and followers carry their names.
    for (const auto& item : juce::StringArray::fromTokens(Tarq::ModDestinationMenus::modSourceMenuItems(preset), "|", ""))
    {
        const auto token = item.trim();
        if (token == "-")
            global.addSeparator();
        else if (token == "^")
            global.addColumnBreak();
        else if (token.isNotEmpty())
            global.addItem(token, choose(0, token, 0));
    }
    for (int l = 0; l < kNumLayers; ++l)
    {
        if (preset.layers[l].properties.enable == 0) continue;
        juce::PopupMenu sub;
        // Each family of sources ("env1".., "step1"..) starts a column.
        for (const juce::String token : layerModSourceNames())
        {
            if (token.endsWithChar('1')) sub.addColumnBreak();
            sub.addItem(token, choose(1, token, l));
        }
        layers.addSubMenu(LayerHelpers::getLayerTitle(preset, l), sub);
    }
    for (int g = 0; g < kNumFxGroups; ++g)
    {
        if (preset.fxGroups[g].properties.active == 0) continue;
        juce::PopupMenu sub;
        for (const char* token : {"LFO1", "LFO2"})
            sub.addItem(token, choose(2, token, g));
        const auto groupName = Tarq::textFromField(preset.fxGroups[g].properties.name);
        // The main group reads "Main" whatever its name; another group without a name falls back
        // to its number, so index 4 reads "FX 5".
        fx.addSubMenu(g == kMainFxGroup ? juce::String("Main") : groupName.isNotEmpty() ? groupName : "FX " + juce::String(g + 1),
                      sub);
    }
    menu.addSubMenu("global", global);
    menu.addSubMenu("layer", layers);
    menu.addSubMenu("fx", fx);
    return menu;
}

GUI_ModSources::GUI_ModSources(OrvelEditor& editor)
{
    setName("modsources");
    setTitle("modsources");
    setDescription("modsources");
    setFocusContainerType(FocusContainerType::focusContainer);
    for (int n = 0; n < 2; ++n)
    {
        auto tile = std::make_unique<GUI_ModSource>(editor);
        tile->setName("modsource" + juce::String(n + 1));
        addAndMakeVisible(*tile);
        // A new tile has no source name yet; this first call fills its label and sets up its dial.
        tile->setSourceAndRefresh(0, n == 0 ? "mod wheel" : "LFO1", 0);
        // Moving the pointer leaves the component where it is, so the parent's link to its child
        // stays valid.
        tiles[size_t(n)] = std::move(tile);
    }
}
