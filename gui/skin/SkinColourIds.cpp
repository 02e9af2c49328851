/*
 * Turns the colour names of a skin into JUCE colour ids and looks up the colour a component should
 * use. Two constant tables feed createColourIdMap; createColourIdTable adds a kebab spelling where
 * there is one, and findSkinColourId keeps that result for the life of the process. findSkinColour
 * builds on it, asking the component, its parents and then the look-and-feel. The editor names get
 * their ids by position in the table, so a change to that table's order changes what existing ids
 * mean.
 */
#include "gui/skin/SkinColourIds.h"

#include <iterator>

namespace Tarq
{
namespace
{
// Editor colours: ids 0x2000000 upwards in this order, so the order is part of the skin format.
const char* const editorColourNames[] = {
    "theme", "windowBackground", "accent", "background", "text", "groupBackground", "groupText", "logo",
    "textSecondary", "textSelected", "textMuted", "light", "header", "containerBG", "containerFG", "display",
    "browserSelected", "browserHover", "buttonsForeground", "modal", "buttonsCategorySelected", "selectorBG",
    "frame", "textbox", "line1", "line2", "dial1", "dial2", "themeBackground", "themeSecondary", "headerBackground",
    "headerTextPrimary", "headerSecondary", "primary", "secondary", "textOnSecondary", "purple", "blue", "green",
    "neonYellow", "yellow", "orange", "red", "modulated", "tint", "label", "panelTabBackground", "panelTabLabel",
    "panelTabActiveAccent", "heartEmpty", "heartFilled", "scrollbarBackground", "scrollbarThumb",
    "scrollbarThumbHover", "dialRing", "dialTicks", "dialOutline", "dialTop", "dialBottom", "dialLine",
    "dialTopHighlight", "dialTopMiddle", "dialTopShadow", "dialValue", "dialModulated", "dialLabelGroup",
    "groupLabelBackground", "groupTitleBackground", "groupTitleLabel", "groupScrollbarBackground",
    "groupScrollbarThumb", "groupScrollbarThumbHover", "browserBackgroundHover", "browserBackgroundSelected",
    "groupTextDark", "groupMultiSelected", "browserTextHover", "browserTextSelected", "browserIcon",
    "browserIconHover", "browserIconSelected", "browserNumber", "browserNumberHover", "browserNumberSelected",
    "shadow", "hwButtonDisabled", "hwButtonOff", "hwButtonOffHover", "hwButtonBevelLight", "hwButtonBevelDark",
    "hwButtonOn", "hwButtonOnHover", "hwButtonText", "eventGridOverviewFrame", "eventGridBackground",
    "eventGridBlack", "eventGridBeat", "eventGridBar", "eventGridScrollbarBackground", "eventGridScrollbarThumb",
    "eventGridScrollbarThumbHover", "event", "eventOutline", "eventText", "eventSelected", "eventPlaying",
    "eventSelectedPlaying", "eventMarkerBackground", "eventMarkerText", "eventMarkerLoop", "eventPlayhead",
    "fxBackground", "fxModulated", "fxDry", "layerModulated", "layerMetaInactiveText", "layerOsc",
    "layerOscBackground", "avatarOutline", "scopeBackground", "scopeFill", "scopeLine", "vuMeterFill", "loadingBar",
    "productLogo", "productLogoAccent", "midiWhiteKeys", "midiWhiteMouse", "midiWhiteDown", "midiBlackKeys",
    "midiBlackMouse", "midiBlackDown", "midiWheel", "midiShadow", "tagNegativeBack", "tagNegativeText", "tagLikeOff",
    "tagLikeOn", "tag1", "tag2", "tag3", "tag4", "tag5", "tag6", "fx1", "fx2", "fx3", "fx4", "fx5", "fx6",
    "backgroundNoise", "decorationNotchesDark", "decorationNotchesBright", "decorationNotchesShadow",
    "decorationSlit", "decorationScrew", "oscDisabled", "oscOscillator", "oscSample", "oscWavetable",
    "oscTimestretch", "oscRetro", "oscCloud", "oscFM", "oscGranular",
};

// These ids are written out instead of counted, so the order of the rows carries no meaning. Each
// must equal the id under which the widget's colour is set and looked up.
const std::pair<const char*, int> widgetColours[] = {
    {"Tarq::focusFrame", 0x2130000},
    {"Tarq::focusFrameInner", 0x2130001},
    {"Tarq::focusFrameOuter", 0x2130002},
    {"Tarq::PathIcon::icon", 0x3000200},
    {"Tarq::PathButton::background", 0x3000302},
    {"Tarq::PathButton::backgroundHover", 0x3000303},
    {"Tarq::PathButton::backgroundOn", 0x3000306},
    {"Tarq::PathButton::backgroundOnHover", 0x3000307},
    {"Tarq::PathButton::icon", 0x3000300},
    {"Tarq::PathButton::iconHover", 0x3000301},
    {"Tarq::PathButton::iconOn", 0x3000304},
    {"Tarq::PathButton::iconOnHover", 0x3000305},
    {"Tarq::OutlineButton::off", 0x2006000},
    {"Tarq::OutlineButton::on", 0x2006001},
    {"GUI_Listbox::background", 0x3000400},
    {"juce::ComboBox::background", 0x1000b00},
    {"juce::ComboBox::button", 0x1000d00},
    {"juce::ComboBox::outline", 0x1000c00},
    {"juce::ComboBox::text", 0x1000a00},
    {"juce::ComboBox::arrow", 0x1000e00},
    {"juce::LassoComponent::fill", 0x1000440},
    {"juce::LassoComponent::outline", 0x1000441},
    {"juce::TextEditor::background", 0x1000200},
    {"juce::TextEditor::text", 0x1000201},
    {"juce::TextEditor::outline", 0x1000205},
    {"juce::TextEditor::focusOutline", 0x1000206},
    {"juce::TextEditor::highlight", 0x1000202},
    {"juce::TextEditor::highlightedText", 0x1000203},
    {"juce::ScrollBar::background", 0x1000300},
    {"juce::ScrollBar::thumb", 0x1000400},
    {"juce::ScrollBar::track", 0x1000401},
    {"juce::TooltipWindow::background", 0x1001b00},
    {"juce::TooltipWindow::text", 0x1001c00},
    {"juce::TooltipWindow::outline", 0x1001c10},
    {"juce::BubbleComponent::background", 0x1000af0},
    {"juce::BubbleComponent::outline", 0x1000af1},
    {"juce::ToggleButton::tick", 0x1006502},
    {"juce::ToggleButton::text", 0x1006501},
    {"juce::PopupMenu::background", 0x1000700},
    {"juce::PopupMenu::text", 0x1000600},
    {"juce::PopupMenu::headerText", 0x1000601},
    {"juce::PopupMenu::highlightedBackground", 0x1000900},
    {"juce::PopupMenu::highlightedText", 0x1000800},
    {"Tarq::iOSToggle::tickInactive", 0x2000300},
    {"Tarq::iOSToggle::outline", 0x2000301},
    {"Tarq::iOSToggle::outlineInactive", 0x2000302},
};
// Catches a name added or dropped by accident, which would shift the id of each editor colour
// after it. It can't catch two names that changed places. With 165 names the counted ids end at
// 0x20000a4, below 0x2000300, the lowest id in the widget table, so the two ranges don't meet.
static_assert(std::size(editorColourNames) == 165);
static_assert(std::size(widgetColours) == 46);
} // namespace

ColourIdMap createColourIdMap()
{
    ColourIdMap map;
    // Counting gives "theme" 0x2000000, "windowBackground" 0x2000001 and "accent" 0x2000002. A new
    // name is therefore best put at the end of the array, where it leaves the ids before it alone.
    int id = 0x2000000;
    for (const char* name : editorColourNames)
        map[name] = id++;
    for (const auto& [name, colourId] : widgetColours)
        map[name] = colourId;
    return map;
}

juce::String toKebabColourName(const juce::String& name)
{
    // A name without capitals would come out unchanged, so the empty result tells
    // createColourIdTable that there is no second spelling to add.
    if (name.containsChar(':') || !name.containsAnyOf("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) return {};
    juce::String out;
    for (auto c : name)
    {
        // Each capital gets its own dash, even within a run of them: "containerBG" becomes
        // "container-b-g" and "oscFM" becomes "osc-f-m". Digits pass through without one.
        if (c >= 'A' && c <= 'Z') out << '-';
        out << juce::CharacterFunctions::toLowerCase(c);
    }
    return out;
}

ColourIdMap createColourIdTable()
{
    ColourIdMap table;
    for (const auto& [name, id] : createColourIdMap())
    {
        table[name] = id;
        // Both spellings lead to the same id, so "browserHover" and "browser-hover" are
        // interchangeable in a lookup. Names such as "accent" or "juce::ComboBox::text" keep a
        // single row.
        if (auto kebab = toKebabColourName(name); kebab.isNotEmpty()) table[kebab] = id;
    }
    return table;
}

int findSkinColourId(const juce::String& name)
{
    // Built on the first call and constant afterwards; the language makes this initialisation
    // happen once even if threads race to it. The lookup is case-sensitive, and -1 can't be
    // mistaken for a hit because the ids in the table are positive.
    static const ColourIdMap table = createColourIdTable();
    const auto it = table.find(name);
    return it != table.end() ? it->second : -1;
}

juce::Colour findSkinColour(const juce::Component& component, const juce::String& name, juce::Colour fallback)
{
    // The fallback covers two cases: a name that isn't in the table, and a known colour that
    // neither the component, its parents nor the look-and-feel has set. The nearest component with
    // the colour set wins, so a panel can recolour its children without touching the rest of the
    // editor.
    const int id = findSkinColourId(name);
    if (id < 0) return fallback;
    // findColour falls back to the look-and-feel, which answers black for an id it never heard of.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (c->isColourSpecified(id)) return c->findColour(id);
    return component.getLookAndFeel().isColourSpecified(id) ? component.getLookAndFeel().findColour(id) : fallback;
}
} // namespace Tarq
