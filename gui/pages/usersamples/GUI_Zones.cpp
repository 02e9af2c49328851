/*
 * Draws the current variation's zones as a strip over the sample keyboard, and the row of buttons
 * that switches variations. Both components read the engine's model directly and register
 * callbacks on its fields through the editor's directMemory, so an edit made elsewhere reaches
 * them. A button click goes through select, which writes the current zone and variation and
 * announces each with fieldChanged. Painting the strip first lays out a slot for each key in the
 * keyboard's range and then builds the bars from these slots. getKeySlot and getBar answer from
 * that last paint, so they hold nothing useful before it.
 */
#include "gui/pages/usersamples/GUI_Zones.h"

#include "content/samples/SampleEditorEngine.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/GUI_UserSamplesTree.h"
#include "gui/pages/usersamples/SampleEditorFields.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/keyboard/LayerPalette.h"
#include "gui/toolkit/keyboard/MidiKeyboard.h"

namespace Tarq
{
namespace
{
int currentVariationOf(SampleEditorEngine& engine)
{
    // The result indexes getVariation and getZone, so a stored value beyond the last variation is
    // shown as the last one.
    return juce::jlimit(0, UserSampleRecords::kMaxVariations - 1, int(engine.getProps().currentVariation));
}
} // namespace

GUI_Zones::GUI_Zones(OrvelEditor& e, SampleEditorEngine& model, MidiKeyboard& keys) : editor(e), engine(model), keyboard(keys)
{
    setName("zones");
    auto& props = engine.getProps();
    const auto repaintStrip = [this] { repaint(); };
    auto& memory = editor.directMemory;
    memory.addCallback(repaintStrip, this, &props.currentZone, 0x40000, true);
    memory.addCallback(repaintStrip, this, &props.currentVariation, 0x30000, true);
    memory.addCallback(repaintStrip, this, &props.selectedSource, 0x40000, true);
    memory.addCallback(repaintStrip, this, &fullKeyboardFlag(props), 0x20000, true);
    // Each shown field on its own, so that any key or root edit repaints only this strip.
    for (int v = 0; v < UserSampleRecords::kMaxVariations; ++v)
        for (int z = 0; z < UserSampleRecords::kMaxZones; ++z)
        {
            // The callbacks are tied to the address of each zone's fields, so the zones have to
            // stay in place for as long as this strip exists.
            auto& zone = engine.getZone(v, z);
            memory.addCallback(repaintStrip, this, &zone.enabled, 0x60000, false);
            memory.addCallback(repaintStrip, this, &zone.lowKey, 0x20000, false);
            memory.addCallback(repaintStrip, this, &zone.highKey, 0x20000, false);
            memory.addCallback(repaintStrip, this, &zone.rootKey, 0x50000, false);
        }
}

GUI_Zones::~GUI_Zones()
{
    // The callbacks capture this and were registered with it as owner, so they have to be gone
    // before the strip is.
    editor.directMemory.removeOwner(this);
}

void GUI_Zones::layoutSlots()
{
    // Keys outside the keyboard's range keep an empty rectangle, which paint takes as "not
    // visible".
    slots.fill({});
    const int first = keyboard.getRangeStart(), last = keyboard.getRangeEnd();
    const float h = juce::jmax(0.0f, float(getHeight()));
    for (int k = first; k <= last; ++k)
    {
        // The key's x position is taken over unchanged, so the strip must line up horizontally
        // with the keyboard. Only the vertical extent is replaced, by the strip's own height.
        auto r = keyboard.getRectangleForKey(k).withY(0.0f).withHeight(h);
        if (juce::MidiMessage::isMidiNoteBlack(k)) r = r.withX(r.getX() + 1.0f).withWidth(juce::jmax(0.0f, r.getWidth() - 2.0f));
        slots[size_t(k)] = r;
    }
    // White keys give up the part a black key covers, so neighbouring slots never overlap.
    for (int k = first; k <= last; ++k)
    {
        auto& s = slots[size_t(k)];
        const int n = k % 12;
        // D, E, G, A and B have a black key on their left and start where its slot ends. With C at
        // 0 to 14, C sharp at 10 to 18 and D from 14, the black slot shrinks to 11 to 17 and D
        // starts at 17. The first key is left out: its neighbour's slot is empty, and its right
        // edge of 0 would stretch the key to the strip's left end.
        if (k != first && (n == 2 || n == 4 || n == 7 || n == 9 || n == 11))
        {
            const float right = s.getRight(), left = slots[size_t(k - 1)].getRight();
            s = {left, s.getY(), juce::jmax(0.0f, right - left), s.getHeight()};
        }
        // C, D, F, G and A have a black key on their right and end where its slot begins, at 11
        // for the C above. The last key is left out because an empty neighbour at x 0 would
        // collapse it to no width.
        if (k != last && (n == 0 || n == 2 || n == 5 || n == 7 || n == 9))
        {
            const float edge = slots[size_t(k + 1)].getX();
            const float x = juce::jmin(s.getX(), edge);
            s = {x, s.getY(), juce::jmax(0.0f, edge - x), s.getHeight()};
        }
    }
}

GUI_Zones::Bar GUI_Zones::getBar(int zone) const
{
    for (const auto& [index, bar] : bars)
        if (index == zone) return bar;
    return {};
}

void GUI_Zones::paint(juce::Graphics& g)
{
    layoutSlots();
    bars.clear();
    const int v = currentVariationOf(engine);
    const int count = juce::jmin(int(engine.getVariation(v).prop.zoneCount), UserSampleRecords::kMaxZones);
    const int first = keyboard.getRangeStart(), last = keyboard.getRangeEnd();
    const float w = float(getWidth()), h = float(getHeight());
    const auto usable = [](const juce::Rectangle<float>& r) { return r.getWidth() > 0.0f && r.getHeight() > 0.0f; };
    // Where zones overlap, the enabled zone with the lowest index owns the key; -1 means that no
    // zone covers it.
    const auto ownerOf = [&](int key)
    {
        for (int z = 0; z < count; ++z)
        {
            const auto& zone = engine.getZone(v, z);
            if (zone.enabled != 0 && zone.lowKey <= key && key <= zone.highKey) return z;
        }
        return -1;
    };
    const int current = engine.getProps().currentZone;
    for (int i = 0; i < count; ++i)
    {
        const auto& zone = engine.getZone(v, i);
        if (zone.enabled == 0 || zone.highKey < first || zone.lowKey > last) continue;
        auto start = zone.lowKey < 128 ? slots[zone.lowKey] : juce::Rectangle<float>();
        auto end = zone.highKey < 128 ? slots[zone.highKey] : juce::Rectangle<float>();
        // A zone that begins or ends outside the visible keys runs to just beyond the strip's
        // edge. With keys 36 to 96 shown, a zone from 24 to 48 starts at x -1 and ends with the
        // slot of key 48.
        if (!usable(start)) start = {-1.0f, 0.0f, 1.0f, h};
        if (!usable(end)) end = {w, 0.0f, 1.0f, h};
        const auto bar = start.getUnion(end);
        if (!usable(bar)) continue;
        // The root key decides, not the zone's own index. If zone 0 covers 36 to 59 with root 60
        // and zone 1 covers 60 to 72, zone 0 is drawn at full strength while zone 1 is current.
        const float alpha = ownerOf(zone.rootKey) == current ? 1.0f : 0.3f;
        bars.push_back({i, {bar, alpha}});
        g.setColour(layerPalette()[size_t(i % 16)].withAlpha(alpha));
        g.fillRoundedRectangle(bar.getX() + 1.5f, bar.getY(), juce::jmax(0.0f, bar.getWidth() - 3.0f), bar.getHeight(),
                               bar.getHeight() / 2.0f);
    }
    g.setColour(juce::Colour(0xff000000).withAlpha(0.5f));
    // A second pass, so that no bar is painted over a root mark. A root outside the visible keys
    // has an empty slot and gets no mark.
    for (int i = 0; i < count; ++i)
    {
        const auto& zone = engine.getZone(v, i);
        if (zone.enabled == 0 || zone.rootKey < 0 || zone.rootKey > 127) continue;
        const auto s = slots[size_t(zone.rootKey)];
        if (!usable(s)) continue;
        const float mh = juce::jmax(0.0f, s.getHeight() - 2.0f);
        g.fillRoundedRectangle(s.getX(), s.getY() + 1.0f, s.getWidth(), mh, mh / 2.0f);
    }
}

// ---- variations ----

GUI_Variations::GUI_Variations(OrvelEditor& e, SampleEditorEngine& model) : editor(e), engine(model)
{
    setName("variations");
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
    setTitle("variations");
    setDescription("variations");
    for (int i = 0; i < UserSampleRecords::kMaxVariations; ++i)
    {
        auto& b = buttons[size_t(i)];
        b.setName("V" + juce::String(i + 1));
        b.setTitle("Variation " + juce::String(i + 1));
        b.onClick = [this, i] { select(i); };
        addAndMakeVisible(b);
    }
    const auto refreshBar = [this] { refresh(); };
    for (int v = 0; v < UserSampleRecords::kMaxVariations; ++v)
        editor.directMemory.addCallback(refreshBar, this, &engine.getVariation(v).prop.zoneCount, 0x40000, true);
    editor.directMemory.addCallback(refreshBar, this, &engine.getProps().currentVariation, 0x30000, true);
}

GUI_Variations::~GUI_Variations()
{
    editor.directMemory.removeOwner(this);
}

void GUI_Variations::refresh()
{
    const int current = engine.getProps().currentVariation;
    for (int i = 0; i < UserSampleRecords::kMaxVariations; ++i)
    {
        auto& b = buttons[size_t(i)];
        // Sending a notification would count as a click and run select again, which resets the
        // current zone.
        b.setToggleState(i == current, juce::dontSendNotification);
        b.setAlpha(engine.getVariation(i).prop.zoneCount > 0 ? 1.0f : 0.2f);
    }
}

void GUI_Variations::select(int variation)
{
    auto& props = engine.getProps();
    // The zone is reset before the variation changes, so an index such as 7 from the old variation
    // is not announced together with a new one that may hold only two zones.
    props.currentZone = 0;
    editor.directMemory.fieldChanged(&props.currentZone);
    props.currentVariation = u8(variation);
    editor.directMemory.fieldChanged(&props.currentVariation);
    zoomToZone(editor, engine, engine.getZone(variation, 0));
}

void GUI_Variations::resized()
{
    constexpr int kGap = 4;
    const int n = int(buttons.size());
    // Both edges are rounded from the exact position, so rounding errors do not add up. At a width
    // of 402 a button is 21.375 wide: the first covers 0 to 21, the second 25 to 47, and the last
    // ends exactly at 402.
    const float width = (float(getWidth()) - float(kGap * (n - 1))) / float(n);
    for (int i = 0; i < n; ++i)
    {
        const int x = juce::roundToInt(float(i) * (width + float(kGap)));
        const int right = juce::roundToInt(float(i) * (width + float(kGap)) + width);
        buttons[size_t(i)].setBounds(x, 0, right - x, getHeight());
    }
}

void GUI_Variations::Button::paintButton(juce::Graphics& g, bool, bool)
{
    const auto bounds = getLocalBounds().toFloat();
    // Only buttons that are not current get a background; the current one is its text alone.
    if (!getToggleState())
    {
        const auto fill = findSkinColour(*this, "containerFG", juce::Colour(0xff2b3440));
        g.setColour(fill.withMultipliedAlpha(0.5f));
        g.fillRoundedRectangle(bounds, 3.0f);
    }
    auto textColour = findSkinColour(*this, "text", juce::Colours::white);
    if (!isEnabled()) textColour = textColour.withSaturation(0.0f).withMultipliedBrightness(0.375f);
    g.setColour(textColour);
    g.setFont(juce::Font(12.0f, juce::Font::plain));
    g.drawText(getName(), bounds, juce::Justification::centred, true);
}
} // namespace Tarq
