/*
 * Shows the zones that use the shown audio file as coloured bands, with a bar of switches on top
 * of each visible one. Changes to the current zone, variation, source or zone data reach the strip
 * through directMemory callbacks, which run layoutHeaders and repaint. layoutHeaders turns zone
 * frames into pixels with the renderer's view range, so bars and bands line up with the waveform,
 * and hands each bar a zone index. A bar binds its switches straight to that zone's fields and
 * must let go of them before the zone is removed. Surplus bars wait in a retired list until an
 * asynchronous update deletes them.
 */
#include "gui/pages/usersamples/GUI_SampleHeader.h"

#include "content/samples/SampleEditorEngine.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/GUI_BufferRenderer.h"
#include "gui/pages/usersamples/GUI_UserSamplesTree.h"
#include "gui/skin/PopupPlacement.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/Icons.h"
#include "gui/toolkit/keyboard/LayerPalette.h"
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <cstring>

namespace Tarq
{
namespace
{
// Narrowest bar, in pixels, that shows play or stop: at 104 both stay hidden, at 105 one of them
// appears.
constexpr int kMinAuditionWidth = 105;

const char* const kCloseIcon = "inline:shClose/<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                               "<path fill=\"#ACBDD5\" d=\"M1 0L5 4L9 0L10 1L6 5L10 9L9 10L5 6L1 10L0 9L4 5L0 1z\"/></svg>";
const char* const kLoopIcon = "inline:shLoop/<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 14 12\">"
                              "<path fill=\"#ECBF54\" d=\"M3 2h7V0l4 3l-4 3V4H3a1 1 0 0 0-1 1v2H0V5a3 3 0 0 1 3-3zm8 8H4v2"
                              "l-4-3l4-3v2h7a1 1 0 0 0 1-1V5h2v2a3 3 0 0 1-3 3z\"/></svg>";

// An empty file name matches nothing, so zones without a source are not grouped together when the
// current zone has none either.
bool usesShownFile(const SAMPLE_PRESET& zone, const juce::String& file)
{
    return file.isNotEmpty() && zone.getSourceName() == file;
}
} // namespace

const char* const crossfadeIcon = "inline:shFade/<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 14 8\">"
                                  "<path fill=\"#ECBF54\" d=\"M0 8L7 0L14 8h-2L7 2.3L2 8z\"/></svg>";

// Colours repeat after 16 zones, so index 17 takes entry 1. The index must not be negative, as a
// negative remainder would turn into a huge size_t. For a disabled zone a brightness of 0.8 drops
// to 0.3.
juce::Colour zoneColour(int index, bool enabled)
{
    auto c = layerPalette()[size_t(index % 16)];
    // A disabled zone keeps its hue but goes dark grey.
    if (!enabled) c = juce::Colour::fromHSV(c.getHue(), 0.0f, c.getBrightness() * 0.375f, c.getFloatAlpha());
    return c;
}

GUI_SampleHeaderButton::GUI_SampleHeaderButton(const juce::String& name, const juce::String& icon, float size)
    : juce::Button(name), iconName(icon), iconSize(size)
{
}

void GUI_SampleHeaderButton::paintButton(juce::Graphics& g, bool, bool)
{
    auto area = getLocalBounds().toFloat();
    // The separator is one pixel wide, or the whole width if the button is narrower than that.
    // Cutting it off the area first centres the icon in what remains.
    const float column = std::min(1.0f, area.getWidth());
    g.setColour(findSkinColour(*this, "containerBG", juce::Colour(0xff15191f)));
    g.fillRect(area.removeFromRight(column));
    if (iconName.isEmpty()) return;
    const auto box = juce::Rectangle<float>(iconSize, iconSize).withCentre(area.getCentre());
    const auto& path = getIconImage(iconName, 0, box, 0.0f);
    // Buttons that are not made toggling in the Header constructor keep their initial off state,
    // so their icons are drawn at half strength.
    g.setColour(findSkinColour(*this, "text", juce::Colours::white).withMultipliedAlpha(getToggleState() ? 1.0f : 0.5f));
    g.fillPath(path);
}

GUI_SampleHeader::Header::Header(OrvelEditor& e, SampleEditorEngine& model) : editor(e), engine(model)
{
    setName("sample header");
    setTitle(getName());
    close.iconName = kCloseIcon;
    loop.iconName = kLoopIcon;
    fade.iconName = crossfadeIcon;
    name.justification = juce::Justification::centredLeft;
    // Clicks on the label fall through to the bar, so a right click on the name also opens the
    // menu in mouseDown.
    name.setInterceptsMouseClicks(false, false);
    name.setName("name");
    addAndMakeVisible(name);
    for (auto* b : {&power, &loop, &fade, &play})
        addAndMakeVisible(b);
    // Added hidden, because play and stop take turns: the play handler shows stop, and
    // timerCallback brings play back.
    addChildComponent(stop);
    addAndMakeVisible(close);
    for (auto* b : {&power, &loop, &fade})
        b->setClickingTogglesState(true);
    // Keyboard focus follows the order of adding: name, power, loop, fade, play, stop, close.
    int order = 1;
    for (auto* c : getChildren())
        c->setExplicitFocusOrder(order++);

    // The handler does not write the enabled flag itself, that is left to the binding made in
    // setZone. It recomputes the key ranges of the whole variation, so it needs no zone index.
    power.onClick = [this]
    {
        engine.updateKeyRanges(int(engine.getProps().currentVariation) % UserSampleRecords::kMaxVariations);
        changed();
    };
    loop.onClick = [this]
    {
        if (zone < 0) return;
        auto& z = engine.getZone(engine.getProps().currentVariation % 16, zone);
        // A loop start that is not strictly between start and end moves to the middle when looping
        // is switched on: start 1000 and end 5000 give 3000. A loop start already inside is kept.
        if (z.loopOn != 0 && !(z.loopStart > z.start && z.loopStart < z.end))
        {
            z.loopStart = z.start + (z.end - z.start) / 2;
            editor.directMemory.fieldChanged(&z.loopStart);
        }
    };
    fade.onClick = [this]
    {
        if (zone < 0) return;
        auto& z = engine.getZone(engine.getProps().currentVariation % 16, zone);
        if (z.loopOn == 0) return;
        // The first time a crossfade is switched on it gets a share of the loop's length. With
        // loopStart 3000, end 5000 and 10 percent that is 200 frames; the minimum caps it at the
        // full 2000 for percentages above 100. A length set earlier is kept.
        if (z.crossfadeOn != 0 && z.crossfadeLength == 0)
        {
            const i32 length = z.end - z.loopStart;
            z.crossfadeLength = std::min(length, i32(double(length) * engine.getImport().crossfadePercent * 0.01));
        }
        editor.directMemory.fieldChanged(&z.crossfadeOn);
        editor.directMemory.fieldChanged(&z.crossfadeLength);
    };
    play.onClick = [this]
    {
        if (zone < 0) return;
        engine.auditionZone(engine.getZone(engine.getProps().currentVariation % 16, zone));
        play.setVisible(false);
        stop.setVisible(getWidth() >= kMinAuditionWidth);
        // Nothing reports the end of the audition to the bar, so it polls the engine 30 times a
        // second.
        startTimerHz(30);
    };
    // The buttons are not swapped here; the next timer tick finds the audition over and does it.
    stop.onClick = [this] { engine.stopAudition(); };
    close.onClick = [this]
    {
        if (zone < 0) return;
        // Copied first, because unbindZone resets zone to -1. The bindings point into the zone's
        // memory, so they go before removeZone, while onBeforeDelete still finds the zone in
        // place.
        const int v = engine.getProps().currentVariation % 16, z = zone;
        auto* strip = findParentComponentOfClass<GUI_SampleHeader>();
        unbindZone();
        if (strip != nullptr && strip->onBeforeDelete) strip->onBeforeDelete(v, z);
        engine.removeZone(v, z);
        if (strip != nullptr && strip->onZonesChanged) strip->onZonesChanged();
        // This bar may be gone once the strip lays itself out again.
        editor.directMemory.updateAll();
    };
    layout.setLayout({"constants.json", "usersamples_sampleheader.json"});
}

GUI_SampleHeader::Header::~Header()
{
    stopTimer();
    unbindZone();
}

// Makes a surplus bar inert while it waits for deletion. With zone at -1 its loop, fade, play and
// close handlers return at once, and so do copying and moving.
void GUI_SampleHeader::Header::detach()
{
    stopTimer();
    unbindZone();
}

// A zone of 0 or more means the three switches are bound, -1 means they are not. That makes a
// second call harmless, as when the destructor runs after detach.
void GUI_SampleHeader::Header::unbindZone()
{
    if (zone < 0) return;
    for (auto* b : {&power, &loop, &fade})
        editor.directMemory.unbind(b);
    zone = -1;
}

// Index must name a zone of the current variation. The old bindings are dropped before the
// switches are bound to the new zone's fields.
void GUI_SampleHeader::Header::setZone(int index)
{
    if (index == zone) return;
    unbindZone();
    zone = index;
    auto& z = engine.getZone(engine.getProps().currentVariation % 16, zone);
    const auto text = textFromField(z.displayName, sizeof(z.displayName));
    name.text = text;
    name.setTitle(text);
    setTitle("sample header " + text);
    name.repaint();
    editor.directMemory.bind(power, &z.enabled, TolvenDirectMemory::typeBool);
    editor.directMemory.bind(loop, &z.loopOn, TolvenDirectMemory::typeBool);
    editor.directMemory.bind(fade, &z.crossfadeOn, TolvenDirectMemory::typeBool);
    // Called by hand so that play is shown or hidden for the bar's present width without waiting
    // for a tick.
    timerCallback();
}

// While the bar's zone is sounding, nothing changes and the timer runs on. Otherwise the buttons
// return to their idle state and the timer stops itself.
void GUI_SampleHeader::Header::timerCallback()
{
    if (zone >= 0 && engine.isAuditioning(engine.getZone(engine.getProps().currentVariation % 16, zone))) return;
    play.setVisible(getWidth() >= kMinAuditionWidth);
    stop.setVisible(false);
    stopTimer();
}

void GUI_SampleHeader::Header::skinChanged()
{
    // The buttons take the skin's text colour when they paint.
    repaint();
}

void GUI_SampleHeader::Header::changed()
{
    editor.directMemory.updateAll();
}

void GUI_SampleHeader::Header::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isPopupMenu() && !e.mods.isCtrlDown()) return;
    const auto& props = engine.getProps();
    // Offers one variation beyond variationCount, up to 16 in total: a count of 3 lists V1 to V4,
    // a count of 16 lists V1 to V16.
    const int n = std::min<int>(props.variationCount, 15) + 1;
    juce::PopupMenu move, copy;
    // Item ids tell the two submenus apart: move uses 1 + v and copy 101 + v, so 3 moves to V3 and
    // 103 copies to V3. Id 0 stays free because JUCE returns it for a dismissed menu. The current
    // variation is listed but disabled.
    for (int v = 0; v < n; ++v)
    {
        move.addItem(1 + v, "V" + juce::String(v + 1), v != props.currentVariation);
        copy.addItem(101 + v, "V" + juce::String(v + 1), v != props.currentVariation);
    }
    juce::PopupMenu menu;
    menu.setLookAndFeel(&getLookAndFeel());
    menu.addSubMenu("Move to Variation", move);
    menu.addSubMenu("Copy to Variation", copy);
    // The menu answers later, when the bar may already be deleted; the safe pointer is null by
    // then.
    juce::Component::SafePointer<Header> safe(this);
    menu.showMenuAsync(PopupPlacement::menuOptions(*this),
                       [safe](int result)
                       {
                           if (safe == nullptr || result <= 0) return;
                           if (result > 100)
                               safe->copyToVariation(result - 101);
                           else
                               safe->moveToVariation(result - 1);
                       });
}

bool GUI_SampleHeader::Header::copyToVariation(int target)
{
    if (zone < 0 || target < 0 || target >= UserSampleRecords::kMaxVariations) return false;
    auto& props = engine.getProps();
    const int copy = engine.insertZone(target, engine.getZone(props.currentVariation % 16, zone));
    if (copy < 0) return false;
    // Both fields are set before either is reported, since a layout run by the callback reads the
    // variation and the zone together.
    props.currentVariation = u8(target);
    props.currentZone = u16(copy);
    editor.directMemory.fieldChanged(&props.currentZone);
    editor.directMemory.fieldChanged(&props.currentVariation);
    zoomToZone(editor, engine, engine.getZone(target, props.currentZone));
    if (auto* strip = findParentComponentOfClass<GUI_SampleHeader>(); strip != nullptr && strip->onZonesChanged)
        strip->onZonesChanged();
    editor.directMemory.updateAll();
    return true;
}

void GUI_SampleHeader::Header::moveToVariation(int target)
{
    // Taken before the copy, which changes the current variation.
    const int from = engine.getProps().currentVariation % 16, z = zone;
    if (z < 0) return;
    // The copy selects the new variation; the original goes from its old one.
    const auto original = engine.getZone(from, z);
    auto* strip = findParentComponentOfClass<GUI_SampleHeader>();
    // If the copy fails, the original stays where it is and nothing is lost.
    if (!copyToVariation(target)) return;
    auto& old = engine.getVariation(from);
    // The original is found by its bytes, not by its old index. Among identical zones the first
    // match goes, and the break makes sure that only one is removed.
    for (int i = 0; i < old.prop.zoneCount; ++i)
        if (std::memcmp(&old.zones[i], &original, sizeof original) == 0)
        {
            engine.removeZone(from, i);
            break;
        }
    if (strip != nullptr && strip->onZonesChanged) strip->onZonesChanged();
    editor.directMemory.updateAll();
}

GUI_SampleHeader::GUI_SampleHeader(OrvelEditor& e, SampleEditorEngine& model, GUI_BufferRenderer& main)
    : editor(e), engine(model), renderer(main)
{
    setName("headers");
    auto& props = engine.getProps();
    const auto redraw = [this]
    {
        layoutHeaders();
        repaint();
    };
    editor.directMemory.addCallback(redraw, this, &props.currentZone, TolvenDirectMemory::typeInt16, true);
    editor.directMemory.addCallback(redraw, this, &props.currentVariation, TolvenDirectMemory::typeInt8, true);
    editor.directMemory.addCallback(redraw, this, &props.selectedSource, TolvenDirectMemory::typeInt16, true);
    // Watches the zone data of all variations as one block that starts at variation 0, which
    // relies on them lying one after another in memory.
    editor.directMemory.addCallbackObject(redraw, this, &engine.getVariation(0),
                                          i32(sizeof(UserSampleRecords::Variation) * UserSampleRecords::kMaxVariations), true);
}

// The pending update is cancelled first so it cannot run on a dying strip. The bars then unbind
// their switches, and removeOwner drops the callbacks that captured this.
GUI_SampleHeader::~GUI_SampleHeader()
{
    cancelPendingUpdate();
    headers.clear();
    retired.clear();
    editor.directMemory.removeOwner(this);
}

// With a view of frames 1000 to 5000 on 800 pixels, frame 2000 lands at 200. Results are not
// clamped, so frames outside the view give positions outside the strip; an empty view gives 0.
float GUI_SampleHeader::frameToX(double frame) const
{
    const auto view = renderer.getRange();
    const double width = double(view.getLength());
    return width > 0.0 ? float((frame - double(view.getStart())) * getWidth() / width) : 0.0f;
}

// Rebuilds the list of bars in zone order, drawing on the previous bars before making new ones. It
// can run from inside a bar's click handler, so it must not delete any bar directly.
void GUI_SampleHeader::layoutHeaders()
{
    const auto& props = engine.getProps();
    std::vector<std::unique_ptr<Header>> kept;
    kept.swap(headers);
    const int v = props.currentVariation % UserSampleRecords::kMaxVariations;
    const auto& variation = engine.getVariation(v);
    const auto& current = engine.getZone(v, props.currentZone % UserSampleRecords::kMaxZones);
    // A selected source of 0 or more leaves the name empty, and then every bar is retired.
    const auto file = props.selectedSource < 0 ? current.getSourceName() : juce::String();
    if (file.isNotEmpty() && renderer.getBuffer() != nullptr)
        for (int z = 0; z < std::min<int>(variation.prop.zoneCount, UserSampleRecords::kMaxZones); ++z)
        {
            const auto& zone = variation.zones[z];
            if (!usesShownFile(zone, file)) continue;
            const int x1 = int(frameToX(zone.start)), x2 = int(frameToX(zone.end));
            const juce::Rectangle<int> bar(x1, 0, x2 - x1, getHeight());
            // Leaves out zones outside the view and those less than a pixel wide. The intersection
            // test also catches a bar that starts exactly at the right edge.
            if (x2 < 0 || x1 > getWidth() || bar.getWidth() < 1 || !bar.intersects(getLocalBounds())) continue;
            std::unique_ptr<Header> header;
            // A bar keeps its zone where it can: a layout that runs inside a bar's own click must not hand that
            // bar to another zone.
            auto same = std::find_if(kept.begin(), kept.end(), [z](const auto& h) { return h->getZone() == z; });
            // With no bar on this index, the last leftover is taken over: if bars 0, 1 and 5 exist
            // and zones 0, 1 and 2 are visible, bar 5 becomes the one for zone 2.
            if (same == kept.end() && !kept.empty()) same = kept.end() - 1;
            if (same != kept.end())
            {
                header = std::move(*same);
                kept.erase(same);
            }
            else
            {
                header = std::make_unique<Header>(editor, engine);
                addAndMakeVisible(*header);
            }
            // Bounds come before the zone, because setZone decides from the width whether play
            // fits.
            header->setBounds(bar);
            header->setZone(z);
            headers.push_back(std::move(header));
        }
    // Bars left over go; one whose own button started this layout is deleted after its click returns.
    for (auto& unused : kept)
    {
        unused->detach();
        unused->setVisible(false);
        retired.push_back(std::move(unused));
    }
    if (!retired.empty()) triggerAsyncUpdate();
}

void GUI_SampleHeader::paint(juce::Graphics& g)
{
    const auto& props = engine.getProps();
    // Follows the same rule as layoutHeaders, so bands and bars appear only while the current
    // zone's own file is shown.
    if (renderer.getBuffer() == nullptr || props.selectedSource >= 0) return;
    const int v = props.currentVariation % UserSampleRecords::kMaxVariations;
    const auto& variation = engine.getVariation(v);
    const auto file = engine.getZone(v, props.currentZone % UserSampleRecords::kMaxZones).getSourceName();
    for (int z = 0; z < UserSampleRecords::kMaxZones; ++z)
    {
        const auto& zone = variation.zones[z];
        if (!usesShownFile(zone, file)) continue;
        const float x1 = frameToX(zone.start), x2 = frameToX(zone.end);
        // There is no minimum width here, so a zone too narrow for a bar can still leave a thin
        // band.
        if (x2 < 0.0f || x1 > float(getWidth())) continue;
        // The low alpha lets overlapping zones show through one another.
        g.setColour(zoneColour(z, zone.enabled != 0).withAlpha(0.3f));
        juce::Path band;
        // Only the two top corners are rounded; the band meets the waveform below with square
        // ones.
        band.addRoundedRectangle(x1, 0.0f, x2 - x1, float(getHeight()), 3.0f, 3.0f, true, true, false, false);
        g.fillPath(band);
    }
}
} // namespace Tarq
