/*
 * Builds and runs the bar at the top of the editor: logo, preset group, undo and redo, page
 * switches, level meter and output control. The category, name and output widgets are bound to the
 * current preset's properties, while the preset steps only push event codes into the engine's
 * queue. State flows back in two ways: update() sets the page and like toggles, and tick() polls
 * levels, load progress and whether undo is refused. The bindings and the page callback are tied
 * to this object and end in the destructor.
 */
#include "gui/editor/GUI_Header.h"

#include "content/library/PresetNameCache.h"
#include "engine/AsyncPresetIO.h"
#include "engine/EventFIFO.h"
#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "foundation/PresetLibrary.h"
#include "foundation/ProcessValues.h"
#include "foundation/Settings.h"
#include "gui/editor/EditorText.h"
#include "gui/editor/FocusOrder.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/editor/PresetMenu.h"
#include "gui/pages/librarian/GUI_LibrarianBase.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/skin/SkinColourIds.h"
#include "tables/SharedTables.h"

#include <cmath>

using namespace Tarq;

namespace
{
constexpr u32 categoryBinding = 0x80002; // the two-character code, through the widget's own copy
constexpr u32 nameBinding = 0x7003D;     // 61 characters after the code and its blank
constexpr u32 outputBinding = 0x20000;
constexpr u32 pageHashField = 8;

juce::String presetText(const char* field, size_t size)
{
    return EditorText::readField(field, size);
}
} // namespace

// ---- GUI_LoadProgress ----

GUI_LoadProgress::GUI_LoadProgress()
{
    setName("progress");
    // The line lies over the preset group, so it lets clicks through to the controls there.
    setInterceptsMouseClicks(false, false);
}

// Rounds the progress to sixteenths of a pixel and repaints only if that changes it. At a width of
// 100 there are 1600 steps, so 0.3333 becomes 533/1600 = 0.333125, and further calls that round to
// 533 cost nothing. A NaN or infinite input counts as 0.
void GUI_LoadProgress::setProgress(float p)
{
    // Without a width the step count would be 0 and the rounding below would divide by it; the old
    // progress is kept.
    if (getWidth() < 1 || getHeight() < 1) return;
    const int steps = int(float(getWidth()) * 16.0f);
    const float clamped = juce::jlimit(0.0f, 1.0f, std::isfinite(p) ? p : 0.0f);
    const float quantised = std::round(clamped * float(steps)) / float(steps);
    if (quantised == progress) return;
    progress = quantised;
    repaint();
}

void GUI_LoadProgress::paint(juce::Graphics& g)
{
    // The line follows the rounded bottom corners of the preset group it sits in.
    if (auto* parent = getParentComponent())
    {
        juce::Path clip;
        // The parent's outline in this component's own coordinates, assuming the line sits at the
        // parent's left and bottom edges: with a height of 2 in a parent of 40 the outline starts
        // at -38 and ends at 2.
        const auto outline = juce::Rectangle<float>(0.0f, float(getHeight() - parent->getHeight()),
                                                    float(parent->getWidth()), float(parent->getHeight()));
        clip.addRoundedRectangle(outline, 10.0f);
        g.reduceClipRegion(clip);
    }
    g.setColour(Tarq::findSkinColour(*this, "text"));
    g.fillRect(juce::Rectangle<float>(0.0f, 0.0f, juce::jmax(0.0f, float(getWidth()) * progress), float(getHeight())));
}

// ---- MidiPathButton ----

namespace Tarq
{
bool MidiPathButton::isPopupClick(const juce::MouseEvent& e)
{
    // Ctrl counts on every platform, not just as the usual context click on macOS, so a left click
    // with Ctrl held never triggers the button.
    return e.mods.isRightButtonDown() || e.mods.isCtrlDown();
}

void MidiPathButton::mouseDown(const juce::MouseEvent& e)
{
    // The base class must not see a popup click at all, or the button would look pressed and run
    // its onClick on release.
    if (!isPopupClick(e)) PathButton::mouseDown(e);
}

// JUCE still reports the released button in the modifiers of a mouse-up, so the same test as in
// mouseDown() tells the two kinds of click apart. The menu opens on release, and only if an engine
// and a menu function have been set.
void MidiPathButton::mouseUp(const juce::MouseEvent& e)
{
    if (!isPopupClick(e))
    {
        PathButton::mouseUp(e);
        return;
    }
    if (engine != nullptr && showMidiLearnMenu) showMidiLearnMenu(*this, engine, controllerSlot);
}
} // namespace Tarq

// ---- GUI_ProductLogo ----

GUI_ProductLogo::GUI_ProductLogo()
{
    setName("logo");
    setAccessible(false);
}

void GUI_ProductLogo::skinChanged()
{
    // The picture is loaded anew for each skin because replaceColour() changes it in place: after
    // one pass the white and black placeholders are gone and a second skin would find nothing to
    // replace.
    drawable = createIconDrawable("o5.svg");
    if (drawable != nullptr)
    {
        drawable->replaceColour(juce::Colours::white, Tarq::findSkinColour(*this, "logo"));
        drawable->replaceColour(juce::Colours::black, Tarq::findSkinColour(*this, "accent"));
    }
    repaint();
}

void GUI_ProductLogo::paint(juce::Graphics& g)
{
    if (drawable != nullptr)
    {
        drawable->drawWithin(g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        return;
    }
    // Without the logo picture the product name stands in its place.
    g.setColour(Tarq::findSkinColour(*this, "logo"));
    g.setFont(juce::Font(float(getHeight()) * 0.9f, juce::Font::bold));
    g.drawFittedText("ORVEL", getLocalBounds(), juce::Justification::centredLeft, 1);
}

void GUI_ProductLogo::mouseUp(const juce::MouseEvent& e)
{
    // Letting go after a drag does not count as a click.
    if (!e.mouseWasDraggedSinceMouseDown() && onClick) onClick();
}

// ---- GUI_Header ----

const GUI_Header::PageButton GUI_Header::pageButtons[7] = {
    {"retro", "main-menu/retro", "RETRO", 6},        {"librarian", "main-menu/librarian", "LIB", 0},
    {"routing", "main-menu/routing", "ROU", 1},      {"modulation", "main-menu/modulation", "MOD", 2},
    {"layers", "main-menu/layers", "LAY", 5},        {"arp", "main-menu/arp", "ARP", 3},
    {"settings", "main-menu/settings", "SYS", 4}};

namespace
{
// The rounded panels behind the header's groups.
GUI_Filler groupFiller(const char* name)
{
    return {name, findSkinColourId("groupBackground"), 3, 15, 1.0f};
}
} // namespace

// Works in a fixed order: first the groups and their children, then the focus order over the
// finished tree, and last the bindings and MIDI targets.
GUI_Header::GUI_Header(OrvelEditor& e)
    : editor(e), presetGroup(groupFiller("presetGrp")), category(sharedTables().presetCategories),
      undoGroup(groupFiller("undoGrp")), retroGroup(groupFiller("retGrp")), pageGroup(groupFiller("modGrp")), avatar(e)
{
    setName("hdr");
    setTitle("header");
    setDescription("header");
    setFocusContainerType(FocusContainerType::focusContainer);
    auto& engine = *editor.engine;
    // The bindings at the end take addresses inside this block, so they are valid only while this
    // preset object stays in place.
    auto& props = engine.currentPreset->properties;

    logo.setTooltip("Version 5.2.18");
    logo.onClick = [this] { editor.showBackPanel(); };
    addAndMakeVisible(logo);

    expansionIcon.setName("expicon");
    expansionIcon.setAccessible(false);
    expansionIcon.onClick = [this] { revealPresetFolder(); };
    category.setName("cat");
    category.setTitle("category");
    name.setTitle("preset name");
    // The font comes from the skin in skinChanged() and must not be rescaled with the field's
    // height.
    name.setFontFollowsHeight(false);
    name.clearStandardMouseUp();
    name.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    name.getProperties().set("borderWidth", 0.0);
    like.setName("like");
    like.setTitle("like");
    like.setTooltip("Like");
    like.onClick = [this]
    {
        if (onLikeClicked) onLikeClicked();
    };
    menu.setTitle("preset menu");
    menu.setBackgroundRoundness(1.0f);
    const std::tuple<MidiPathButton*, const char*, const char*> steps[] = {
        {&prev, "previous preset", "Previous preset"},
        {&next, "next preset", "Next preset"},
        {&random, "random preset", "Load random preset"}};
    // The three buttons differ only in their texts. They have no hover background; skinChanged()
    // gives them a brighter icon instead.
    for (const auto& [button, title, tip] : steps)
    {
        button->setTitle(title);
        button->setTooltip(tip);
        button->setColour(PathButton::backgroundHoverColourId, juce::Colours::transparentBlack);
    }
    for (juce::Component* c : std::initializer_list<juce::Component*>{&expansionIcon, &category, &name, &like, &menu,
                                                                       &prev, &next, &random})
        presetGroup.addAndMakeVisible(c);
    // Added without being made visible, unlike its siblings; the constructor does not show it.
    presetGroup.addChildComponent(progress);
    presetGroup.setTitle("preset");
    presetGroup.setDescription("preset");
    presetGroup.setFocusContainerType(FocusContainerType::focusContainer);
    addAndMakeVisible(presetGroup);

    undo.setTitle("undo");
    undo.setTooltip("Undo");
    redo.setTitle("redo");
    redo.setTooltip("Redo");
    for (auto* b : {&undo, &redo})
    {
        // Group 0 means no radio group in JUCE, and clicks do not toggle, so both act as plain
        // push buttons whose look depends only on whether a step is possible.
        b->setRadioGroupId(0, juce::dontSendNotification);
        b->setClickingTogglesState(false);
    }
    undo.onClick = [this] { editor.stepUndo(false); };
    redo.onClick = [this] { editor.stepUndo(true); };
    undoGroup.addAndMakeVisible(undo);
    undoGroup.addAndMakeVisible(redo);
    addAndMakeVisible(undoGroup);
    updateUndoRedo();

    navGroup.setName("navGrp");
    navGroup.addAndMakeVisible(retroGroup);
    for (size_t i = 0; i < pages.size(); ++i)
    {
        const auto& spec = pageButtons[i];
        auto button = std::make_unique<HeaderButton>(spec.name, spec.icon, spec.label);
        button->setTitle(spec.name);
        const int id = spec.pageId;
        // The button moves into pages below, but moving a unique_ptr leaves the object where it
        // is, so the captured pointer stays valid as long as the button exists.
        auto* raw = button.get();
        button->onClick = [this, raw, id]
        {
            // Only a click that leaves the button switched on opens its page.
            if (raw->getToggleState()) editor.getFront().showPage(id);
        };
        // Later children are drawn in front, so each panel is added just before its buttons:
        // retroGroup ahead of the first one, pageGroup ahead of the second and thus behind the
        // remaining six.
        if (i == 1) navGroup.addAndMakeVisible(pageGroup);
        navGroup.addAndMakeVisible(*button);
        pages[i] = std::move(button);
    }
    addAndMakeVisible(navGroup);

    meter.setName("vis");
    meter.setAccessible(false);
    addAndMakeVisible(meter);
    output.setTitle("output level");
    output.background.tickCount = 3;
    output.background.setFallbackText("Output");
    output.setSnapValue(64.0, 0.15);
    addAndMakeVisible(output.background);
    addAndMakeVisible(output);
    avatar.setName("avatar");
    addAndMakeVisible(avatar);
    // Without settings the avatar is given an empty File instead of a folder.
    avatar.setAvatarFolder(engine.settings != nullptr ? engine.settings->getFile().getParentDirectory() : juce::File());

    // Called once the groups have all their children, as a component added later would not be
    // included.
    setFocusOrderRecursively(*this);

    // The stored page changes with every page switch; the toggles follow it.
    editor.directMemory.addCallback([this] { update(); }, this, &engine.instance.ui.startPage, pageHashField, false);
    // Category and name share one text field: in "xy Name" the category edits "xy" and the name
    // field starts at offset 3 with "Name".
    editor.directMemory.bind(category, props.name, categoryBinding);
    // Matches the length in nameBinding, so the field does not accept more characters than the
    // binding holds.
    name.setInputRestrictions(61);
    editor.directMemory.bind(name, props.name + 3, nameBinding);

    menu.onClick = [this] { showPresetMenu(); };
    // The handlers only queue a request; no preset is loaded in the click itself.
    prev.onClick = [this] { pushEvent(EventFIFO::kPreviousPreset); };
    next.onClick = [this] { pushEvent(EventFIFO::kNextPreset); };
    random.onClick = [this] { pushEvent(EventFIFO::kRandomPreset); };

    output.setRange(0.0, 127.0, 1.0);
    editor.directMemory.bind(output, &props.output, outputBinding);
    auto& learn = engine.instance.midiLearn.controllers;
    // Right clicks on these buttons do nothing until engine is set. The slots point into the
    // engine's own controller table, so the engine has to outlive the header.
    prev.engine = next.engine = random.engine = &engine;
    prev.controllerSlot = &learn[MIDILEARN_PRESET::kPreviousPreset];
    next.controllerSlot = &learn[MIDILEARN_PRESET::kNextPreset];
    random.controllerSlot = &learn[MIDILEARN_PRESET::kRandomPreset];
    output.setMidiLearnTarget(&engine, &learn[21]);
}

// The page callback captures this and the bindings refer to member widgets, so all of them go
// before the members are destroyed.
GUI_Header::~GUI_Header()
{
    editor.directMemory.removeOwner(this);
    editor.directMemory.unbind(category);
    editor.directMemory.unbind(name);
    editor.directMemory.unbind(output);
}

// pages and pageButtons share the same index but are not sorted by id: page 5, for instance, is
// found at index 4. An unknown id gives nullptr.
juce::Button* GUI_Header::getPageButton(int pageId)
{
    for (size_t i = 0; i < pages.size(); ++i)
        if (pageButtons[i].pageId == pageId) return pages[i].get();
    return nullptr;
}

void GUI_Header::pushEvent(int code)
{
    editor.engine->eventFifo.push(code);
}

// Tries up to three keys and stops at the first hit; without the name cache nothing counts as
// liked.
bool GUI_Header::isLiked() const
{
    auto db = PresetNameCache::getInstance();
    if (db == nullptr) return false;
    // Likes are kept by the folder and name the librarian lists: those of the file the sound came from, else the
    // folder and name the sound itself carries.
    if (const auto key = getLikeKey(); key.isNotEmpty() && db->isLiked(key)) return true;
    const auto& p = editor.engine->currentPreset->properties;
    // The name still has its category code here: collection "Keys" and name "xy Soft" give
    // "Keys/xy Soft", and then "XP Keys/xy Soft".
    const auto path = presetText(p.collection, sizeof(p.collection)) + "/" + presetText(p.name, sizeof(p.name));
    // A preset of an expansion folder may be liked under the folder's "XP " name.
    return db->isLiked(path) || db->isLiked("XP " + path);
}

juce::String GUI_Header::getLikeKey() const
{
    auto relative = editor.orvelProcessor.getPresetIO().getRelativePresetPath();
    // The librarian keeps likes by folder and preset name, without the file's extension.
    if (relative.endsWithIgnoreCase(".fxp")) relative = relative.dropLastCharacters(4);
    return relative;
}

// Sets the toggles without notification, because a notified change would run the buttons' onClick
// and call showPage() again from within a page switch. If no button has the current id, all are
// off.
void GUI_Header::update()
{
    const int current = editor.getFront().getCurrentPageId();
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i]->setToggleState(pageButtons[i].pageId == current, juce::dontSendNotification);
    like.setToggleState(isLiked(), juce::dontSendNotification);
}

// Remembers the refusal it has shown so that tick() can notice when it changes.
void GUI_Header::updateUndoRedo()
{
    auto& undoManager = editor.engine->undoManager;
    // While refused the history is not asked: a load's own step holds it meanwhile.
    undoRefusedShown = editor.engine->undoStepsRefused();
    // The refusal is tested first so that && skips canUndo() and canRedo() while steps are
    // refused.
    for (auto [button, possible] : {std::pair<juce::Button*, bool>{&undo, !undoRefusedShown && undoManager.canUndo()},
                                    std::pair<juce::Button*, bool>{&redo, !undoRefusedShown && undoManager.canRedo()}})
    {
        button->setEnabled(possible);
        button->setAlpha(possible ? 1.0f : 0.5f);
    }
}

void GUI_Header::tick()
{
    const auto& engine = *editor.engine;
    meter.setLevels(engine.outputLevels[0].load(std::memory_order_relaxed),
                    engine.outputLevels[1].load(std::memory_order_relaxed));
    const int total = engine.sampleLoadTotal.load(std::memory_order_relaxed);
    const int done = engine.sampleLoadProgress.load(std::memory_order_relaxed);
    // The bar is full when the progress counter reaches twice the total: with 50 samples, a count
    // of 50 shows half and 100 shows all. A total of 0 means nothing is loading and gives 0.
    progress.setProgress(total > 0 ? float(done) / float(2 * total) : 0.0f);
    // Catches only a change in the refusal. A new or undone step does not show up here and needs
    // its own call of updateUndoRedo().
    if (engine.undoStepsRefused() != undoRefusedShown) updateUndoRedo();
}

void GUI_Header::setPresetInfo(const juce::String& text)
{
    presetInfo = text;
    name.setTooltip(text);
}

// Selects the current preset's folder in the librarian. It starts from the collection stored in
// the sound and, if that is empty, from the expansion the engine requires; content known to the
// cache is then resolved to one of its preset folders.
void GUI_Header::revealPresetFolder()
{
    auto db = PresetNameCache::getInstance();
    if (db == nullptr) return;
    const auto& p = editor.engine->currentPreset->properties;
    const auto fullName = presetText(p.name, sizeof(p.name));
    const auto folder = presetText(p.collection, sizeof(p.collection));
    const auto content = folder.isNotEmpty() ? db->getContentName(folder)
                                             : db->getContentName(editor.engine->getRequiredExpansionName());
    juce::String result;
    if (content.has_value())
    {
        const auto presets = Tarq::getLibraryFolder().getChildFile("Presets");
        // The first folder is the default in case the file is found in none of them.
        result = content->presetFolders.isEmpty() ? juce::String() : content->presetFolders[0];
        // A folder that really holds the preset file replaces the default; the loop does not stop
        // at a hit, so with several the last one wins.
        for (const auto& f : content->presetFolders)
            if (presets.getChildFile(f).getChildFile(fullName + ".fxp").existsAsFile()) result = f;
    }
    else
        result = folder;
    // Reached with an empty result if the content has no preset folders, or if it is unknown and
    // the sound names no collection.
    if (result.isEmpty()) return;
    // The librarian's keys carry a prefix for the kind of folder: "User presets" becomes "usr/User
    // presets", while a folder "Keys" becomes "dir/Keys".
    const auto key = result == "User presets" ? "usr/" + result : "dir/" + result;
    // Does nothing if the front currently has no librarian.
    if (auto* librarian = editor.getFront().getCurrentLibrarian()) librarian->selectFolder(key);
}

juce::PopupMenu GUI_Header::buildPresetMenu()
{
    return PresetMenu::build(editor, *this);
}

void GUI_Header::showPresetMenu()
{
    // The menu is built afresh for each opening, so it reflects the state at that moment; the call
    // returns at once and the choice arrives later.
    buildPresetMenu().showMenuAsync(PopupPlacement::menuOptions(menu));
}

void GUI_Header::paint(juce::Graphics& g)
{
    g.setColour(Tarq::findSkinColour(*this, "header"));
    // The lowest pixel row stays unpainted, so whatever lies behind the header shows there as a
    // line.
    g.fillRect(getLocalBounds().withTrimmedBottom(1));
}

void GUI_Header::resized()
{
    layout.setLayout({"constants.json", "header.json"});
}

void GUI_Header::skinChanged()
{
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) name.applyFontToAllText(lf->getFont(3));
    const auto primary = Tarq::findSkinColour(*this, "headerTextPrimary");
    // Recolours the text already in the field; the textColourId set next covers text inserted
    // later. Both are needed for the name to keep one colour after a skin change.
    name.applyColourToAllText(primary);
    name.setColour(juce::TextEditor::textColourId, primary);
    const auto brightened = primary.brighter(0.4f);
    setColour(PathButton::iconColourId, primary);
    setColour(PathButton::iconHoverColourId, Tarq::findSkinColour(*this, "headerSecondary"));
    setColour(PathButton::backgroundHoverColourId, brightened);
    // The colours set on the header itself are the general ones. These three buttons get their
    // own, which take precedence, so that hovering brightens the icon and leaves the background
    // clear.
    for (auto* b : {&prev, &next, &random})
    {
        b->setColour(PathButton::backgroundHoverColourId, juce::Colours::transparentBlack);
        b->setColour(PathButton::iconHoverColourId, brightened);
    }
}
