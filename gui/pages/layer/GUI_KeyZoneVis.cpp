/*
 * Shows one oscillator's key range and velocity range as two pictures whose edges can be dragged.
 * Both edit the oscillator record of the preset in place, announce the changed fields and then
 * have the engine update the oscillator. The keyboard does not touch the record: it hands the
 * dragged values to its owner through onRangeChanged, the owner stores them, and callbacks on the
 * fields lead to update(), which refreshes the picture. The velocity picture writes the record
 * itself. It also shows held notes, which the note callbacks leave in atomic slots for a later
 * repaint.
 */
#include "gui/pages/layer/GUI_KeyZoneVis.h"

#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/DrawingHelpers.h"

#include <cmath>

namespace Tarq
{
namespace
{
constexpr auto signedByte = TolvenDirectMemory::typeInt8;

// Nearest multiple of the step, halves away from zero.
int roundToStep(int value, int step) { return int(std::round(double(value) / step)) * step; }

int clampField(int v) { return juce::jlimit(0, 127, v); }

void addDot(juce::Path& p, juce::Point<float> centre, float size)
{
    p.addEllipse(centre.x - size / 2.0f, centre.y - size / 2.0f, size, size);
}

juce::MouseCursor edgeCursor(bool onEdge)
{
    return onEdge ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor;
}

// The right and bottom borders are outside, so areas that touch never both claim a point.
bool hits(juce::Rectangle<float> area, juce::Point<float> p)
{
    return p.x >= area.getX() && p.x < area.getRight() && p.y >= area.getY() && p.y < area.getBottom();
}
} // namespace

// ---- key picture ----

GUI_KeyZoneKeyboard::GUI_KeyZoneKeyboard(juce::MidiKeyboardState& keys)
    : MidiKeyboard(keys, juce::KeyboardComponentBase::horizontalKeyboard)
{
    // Full coverage on every key means no shading until the owner computes the real map.
    for (auto& c : keyCoverage)
        c = 1.0f;
}

// Clamped because a fade can reach past either end of the keyboard, which makes low - fadeIn
// negative.
float GUI_KeyZoneKeyboard::keyStart(int note) const { return getRectangleForKey(juce::jlimit(0, 127, note)).getX(); }

float GUI_KeyZoneKeyboard::keyEnd(int note) const { return getRectangleForKey(juce::jlimit(0, 127, note)).getRight(); }

// The upper half of the keyboard grabs the low and high edges and the lower half the ends of the
// fades, each with 8 pixels to spare on both sides. With a fade of 0 its grab area sits right
// below the edge, so the fade can be pulled out from there. A fade that ends beyond the keyboard
// cannot be grabbed.
int GUI_KeyZoneKeyboard::getPartAt(juce::Point<float> p) const
{
    const float half = float(getHeight()) / 2.0f;
    const auto area = [&](int note, bool upper)
    {
        return juce::Rectangle<float>(keyStart(note) - 8.0f, upper ? 0.0f : half, keyEnd(note) - keyStart(note) + 16.0f,
                                      upper ? half : float(getHeight()) - half);
    };
    if (hits(area(low, true), p)) return zoneLow;
    if (low - fadeIn >= 0 && hits(area(low - fadeIn, false), p)) return zoneFadeIn;
    if (hits(area(high, true), p)) return zoneHigh;
    if (high + fadeOut <= 127 && hits(area(high + fadeOut, false), p)) return zoneFadeOut;
    return zoneNone;
}

// The fixed y makes the result depend on the horizontal position alone, so moving up or down
// during a drag changes nothing. Clamping x lets a drag go on past the ends of the keyboard.
int GUI_KeyZoneKeyboard::noteUnder(float x, int rightMargin)
{
    const float clamped = juce::jlimit(0.0f, float(juce::jmax(0, getWidth() - rightMargin)), x);
    return getNoteAndVelocityAtPosition({clamped, 1.0f}).note;
}

void GUI_KeyZoneKeyboard::mouseDown(const juce::MouseEvent& e)
{
    partAtDown = getPartAt(e.position);
    dragging = partAtDown != zoneNone;
    noteAtDown = noteUnder(e.position.x, 1);
    // Drags are worked out from these values rather than the current ones, so rounding and
    // clamping do not add up along the way.
    const int values[4] = {fadeIn, low, high, fadeOut};
    std::copy(std::begin(values), std::end(values), atDown);
}

void GUI_KeyZoneKeyboard::mouseDrag(const juce::MouseEvent& e)
{
    const int note = noteUnder(e.position.x, 3);
    // No key was found at one of the two positions, so there is no distance to apply.
    if (note < 0 || noteAtDown < 0) return;
    const int d = note - noteAtDown;
    const bool fine = e.mods.isShiftDown();
    auto [f, l, h, o] = atDown;
    if (onRangeChanged)
    {
        switch (partAtDown)
        {
            // Moving left makes the fade-in longer, hence the minus sign.
            case zoneFadeIn: onRangeChanged(f - d, l, h, o); break;
            // Snaps to the first key of an octave unless shift is held: from 0, a drag of 20 keys
            // gives 24. The high edge from 127, dragged 27 keys down, reaches 100 and snaps to 95.
            case zoneLow: onRangeChanged(f, fine ? l + d : roundToStep(l + d, 12), h, o); break;
            // The high edge snaps to the last key of an octave: 11, 23, ... 127.
            case zoneHigh: onRangeChanged(f, l, fine ? h + d : roundToStep(h + d, 12) - 1, o); break;
            case zoneFadeOut: onRangeChanged(f, l, h, o + d); break;
            default: break;
        }
    }
    repaint();
}

void GUI_KeyZoneKeyboard::mouseUp(const juce::MouseEvent&) { dragging = false; }

juce::MouseCursor GUI_KeyZoneKeyboard::getMouseCursor()
{
    // While dragging, the resize cursor stays even when the pointer has left the edge.
    return edgeCursor(dragging || getPartAt(getMouseXYRelative().toFloat()) != zoneNone);
}

void GUI_KeyZoneKeyboard::paint(juce::Graphics& g)
{
    juce::MidiKeyboardComponent::paint(g);
    const float W = float(getWidth()), H = float(getHeight()), tall = H + 2.0f;
    // s may be negative when the fade-in runs off the keyboard; the loops and handles below allow
    // for that.
    const int s = low - fadeIn, e = std::min(high + fadeOut, 127);

    // Shade: everything outside the fades fully, keys inside a fade from the top by what they lack.
    juce::Path shade;
    if (s > 0) shade.addRectangle(-1.0f, -1.0f, keyStart(s) + 1.0f, tall);
    const auto shadeKey = [&](int k)
    {
        const float x0 = keyStart(k) - (k == 0 ? 1.0f : 0.0f), x1 = keyEnd(k) + (k == 127 ? 1.0f : 0.0f);
        // A key with a coverage of 0.25 is shaded over the upper three quarters.
        const float h = tall * (1.0f - keyCoverage[k]);
        if (h > 0.0f) shade.addRectangle(x0, -1.0f, x1 - x0, h);
    };
    for (int k = std::max(s, 0); k < low; ++k)
        shadeKey(k);
    for (int k = std::max(high, 0); k <= e; ++k)
        shadeKey(k);
    if (e >= 0) shade.addRectangle(keyEnd(e), -1.0f, W + 1.0f - keyEnd(e), tall);
    g.setColour(juce::Colours::black.withAlpha(0.66f));
    g.fillPath(shade);

    // Edges and ramps, with grab handles while the pointer is over the keyboard.
    const auto colour = findSkinColour(*this, "dialValue", juce::Colours::white);
    const bool hovered = isMouseOverOrDragging();
    juce::Path outline, handles;
    // The small dot is drawn solid with the outline, the large one at half strength as a halo
    // beneath it.
    const auto handle = [&](juce::Point<float> c)
    {
        if (!hovered) return;
        addDot(outline, c, 6.0f);
        addDot(handles, c, 12.0f);
    };
    const auto ramp = [&](juce::Point<float> a, juce::Point<float> b)
    {
        juce::Path line;
        line.startNewSubPath(a);
        line.lineTo(b);
        // Turned into a filled shape so that ramps, edges and dots can share a single fill.
        juce::PathStrokeType(2.0f).createStrokedPath(line, line);
        outline.addPath(line);
    };
    // Full coverage is at the top of the picture and none at the bottom.
    const auto level = [&](int k) { return H * (1.0f - keyCoverage[juce::jlimit(0, 127, k)]); };
    // Without a fade the edge is a vertical line that carries both handles, the upper for the low
    // key and the lower for the fade.
    if (fadeIn == 0)
    {
        outline.addRectangle(keyStart(low) - 1.0f, 0.0f, 2.0f, H);
        handle({keyStart(low), H});
        handle({keyStart(low), 0.0f});
    }
    else
    {
        // The ramp starts one key before the fade. With low 48 and a fade of 12, s is 36 and the
        // line begins at the left side of key 35.
        const int k0 = std::max(s - 1, 0);
        ramp({keyStart(k0), level(k0)}, {keyStart(low), level(low)});
        handle({keyStart(low), 0.0f});
        if (s > 0) handle({keyStart(k0), H});
    }
    if (fadeOut == 0)
    {
        outline.addRectangle(keyEnd(high) - 1.0f, 0.0f, 2.0f, H);
        handle({keyEnd(high), H});
        handle({keyEnd(high), 0.0f});
    }
    else
    {
        // Likewise one key past the fade, capped at 127: high 60 with a fade of 12 ends at the
        // right side of key 73.
        const int k1 = std::min(high + fadeOut, 126) + 1;
        ramp({keyEnd(high), level(high)}, {keyEnd(k1), level(k1)});
        handle({keyEnd(high), 0.0f});
        if (high + fadeOut <= 127) handle({keyEnd(k1), H});
    }
    g.setColour(colour.withMultipliedAlpha(0.5f));
    g.fillPath(handles);
    g.setColour(colour);
    g.fillPath(outline);
}

GUI_KeyZoneVis::GUI_KeyZoneVis(OrvelEditor& e, int osc)
    : editor(e), oscillator(osc), record(&e.engine->currentPreset->osc[osc]), keyboard(e.orvelProcessor.keyboardState)
{
    setName("keyvis");
    setAccessible(false);
    keyboard.setRepaintsOnMouseActivity(true);
    keyboard.setAvailableRange(0, 127);
    keyboard.setScrollButtonsVisible(false);
    keyboard.setWantsKeyboardFocus(false);
    addAndMakeVisible(keyboard);
    // The keyboard only proposes values; store() decides what is written.
    keyboard.onRangeChanged = [this](int f, int l, int h, int o) { store(f, l, h, o); };
    // A change to one field affects the whole map, so all four lead to the same update().
    for (auto* field : {&record->keyFadeIn, &record->keyLow, &record->keyHigh, &record->keyFadeOut})
        editor.directMemory.addCallback([this] { update(); }, this, field, signedByte, false);
    update();
}

// The callbacks capture this, so they must be gone before the object is.
GUI_KeyZoneVis::~GUI_KeyZoneVis() { editor.directMemory.removeOwner(this); }

void GUI_KeyZoneVis::update()
{
    keyboard.fadeIn = record->keyFadeIn;
    keyboard.low = record->keyLow;
    keyboard.high = record->keyHigh;
    keyboard.fadeOut = record->keyFadeOut;
    // The fade ends are passed on unclamped, so they may lie below 0 or above 127.
    OS::computeKeyZoneMap(keyboard.keyCoverage, keyboard.low - keyboard.fadeIn, keyboard.low, keyboard.high,
                          keyboard.high + keyboard.fadeOut);
    keyboard.repaint();
}

void GUI_KeyZoneVis::store(int f, int l, int h, int o)
{
    // A low key above the high key is no range: the drag changes nothing then.
    if (l > h) return;
    // Low and high are limited only on the side a drag can push them over, since l <= h has been
    // checked already.
    record->keyLow = i8(std::max(l, 0));
    record->keyHigh = i8(std::min(h, 127));
    record->keyFadeIn = i8(clampField(f));
    record->keyFadeOut = i8(clampField(o));
    // Announced only after all four are written, so that a callback never reads a half-updated
    // range.
    for (auto* field : {&record->keyFadeIn, &record->keyLow, &record->keyHigh, &record->keyFadeOut})
        editor.directMemory.fieldChanged(field);
    editor.engine->updateOscillatorSetup(oscillator);
}

void GUI_KeyZoneVis::resized()
{
    keyboard.setBounds(getLocalBounds());
    // Measures the total at a trial key width and scales it to fit. The 75 white keys take 750
    // pixels at width 10, so a component 600 wide gets keys of 8.
    keyboard.setKeyWidth(10.0f);
    const float total = keyboard.getTotalKeyboardWidth();
    if (total > 0.0f && getWidth() > 0) keyboard.setKeyWidth(10.0f * float(getWidth()) / total);
}

void GUI_KeyZoneVis::skinChanged()
{
    for (int id : {0x1005000, 0x1005001, 0x1005002, 0x1005005})
        keyboard.setColour(id, juce::Colours::transparentBlack);
    keyboard.setColour(0x1005004, juce::Colour(0xffffff00));
}

// ---- velocity picture ----

GUI_VelZoneVis::GUI_VelZoneVis(OrvelEditor& e, int osc)
    : editor(e), record(&e.engine->currentPreset->osc[osc]), oscillator(osc)
{
    setName("velvis");
    setAccessible(false);
    for (auto* field : {&record->velocityFadeIn, &record->velocityLow, &record->velocityHigh, &record->velocityFadeOut})
        editor.directMemory.addCallback([this] { repaint(); }, this, field, signedByte, false);
    repaint();
    // 255 marks a note that is not held. The slots are filled before the listener is added, so no
    // note can be wiped by this loop.
    for (auto& v : heldVelocity)
        v.store(255);
    editor.orvelProcessor.keyboardState.addListener(this);
}

GUI_VelZoneVis::~GUI_VelZoneVis()
{
    editor.orvelProcessor.keyboardState.removeListener(this);
    editor.directMemory.removeOwner(this);
}

// Gives a column counted from 0, while velocities count from 1: velocity v is drawn in column v -
// 1.
int GUI_VelZoneVis::velocityAt(float x) const
{
    return getWidth() > 0 ? int(x * 127.0f / float(getWidth())) : 0;
}

// Each handle is the full-height column of one velocity. The first match wins, so where columns
// coincide the low edge comes before the others.
int GUI_VelZoneVis::getPartAt(juce::Point<float> p) const
{
    const float step = float(getWidth()) / 127.0f;
    const auto column = [&](int v) { return juce::Rectangle<float>(float(v - 1) * step, 0.0f, step, float(getHeight())); };
    const int low = record->velocityLow, high = record->velocityHigh;
    if (hits(column(low), p)) return zoneLow;
    if (hits(column(low - record->velocityFadeIn), p)) return zoneFadeIn;
    if (hits(column(high), p)) return zoneHigh;
    if (hits(column(high + record->velocityFadeOut), p)) return zoneFadeOut;
    return zoneNone;
}

void GUI_VelZoneVis::mouseDown(const juce::MouseEvent& e)
{
    partAtDown = getPartAt(e.position);
    dragging = partAtDown != zoneNone;
    velocityAtDown = juce::jlimit(0, 127, velocityAt(e.position.x)) + 1;
    // A copy of the record as it was at the press, from which the whole drag is calculated.
    atDown = *record;
}

void GUI_VelZoneVis::mouseDrag(const juce::MouseEvent& e)
{
    // velocityAtDown is one more than its column, so the + 1 makes d the plain number of columns
    // moved.
    const int d = velocityAt(e.position.x) - velocityAtDown + 1;
    const bool fine = e.mods.isShiftDown();
    i8* written = nullptr;
    switch (partAtDown)
    {
        case zoneFadeIn:
            record->velocityFadeIn = i8(clampField(atDown.velocityFadeIn - d));
            written = &record->velocityFadeIn;
            break;
        case zoneLow:
        {
            // Snaps to multiples of 16, so 21 becomes 16. The result is held between 1 and the
            // high edge, where the drag simply stops.
            const int v = fine ? atDown.velocityLow + d : roundToStep(atDown.velocityLow + d, 16);
            record->velocityLow = i8(v < 1 ? 1 : std::min<int>(v, atDown.velocityHigh));
            written = &record->velocityLow;
            break;
        }
        case zoneHigh:
        {
            // Snaps to the velocity below a multiple of 16: 100 gives 95, and 127 stays 127.
            const int v = fine ? atDown.velocityHigh + d : roundToStep(atDown.velocityHigh + d, 16) - 1;
            record->velocityHigh = i8(v < atDown.velocityLow ? atDown.velocityLow : std::min(v, 127));
            written = &record->velocityHigh;
            break;
        }
        case zoneFadeOut:
            record->velocityFadeOut = i8(clampField(atDown.velocityFadeOut + d));
            written = &record->velocityFadeOut;
            break;
        default: break;
    }
    // The press was not on a handle, so nothing was written and the engine need not be bothered.
    if (written == nullptr) return;
    editor.directMemory.fieldChanged(written);
    editor.engine->updateOscillatorSetup(oscillator);
    repaint();
}

void GUI_VelZoneVis::mouseUp(const juce::MouseEvent&) { dragging = false; }

juce::MouseCursor GUI_VelZoneVis::getMouseCursor()
{
    return edgeCursor(dragging || getPartAt(getMouseXYRelative().toFloat()) != zoneNone);
}

void GUI_VelZoneVis::paint(juce::Graphics& g)
{
    const float W = float(getWidth()), H = float(getHeight()), step = W / 127.0f, corner = H / 2.0f;
    const int low = record->velocityLow, high = record->velocityHigh;
    const int fadeIn = record->velocityFadeIn, fadeOut = record->velocityFadeOut;
    g.fillAll(juce::Colours::black.withAlpha(0.4f));
    const auto piece = [&](juce::Colour c, int mask, float x0, float x1)
    {
        // A piece without width is skipped, such as a fade narrower than the gap beside it.
        if (x1 > x0) fillRoundedRectangle(g, c, mask, juce::Colours::transparentBlack, {x0, 0.0f, x1 - x0, H}, corner, 0.0f);
    };
    const auto blue = Tarq::findSkinColour(*this, "blue", juce::Colours::blue);
    // Ends one pixel short of the middle piece to leave a gap. At 2 pixels per velocity, low 20
    // with a fade of 10 runs from 18 to 37, and the middle starts at 38.
    if (fadeIn > 0) piece(blue, 9, float(low - fadeIn - 1) * step, float(low - 1) * step - 1.0f);
    if (fadeOut > 0) piece(blue, 6, float(high) * step + 1.0f, float(high + fadeOut) * step);
    // The middle piece takes mask 9 or 6 only for a side without a fade, since otherwise the fade
    // piece there has it. Without fades it gets both.
    piece(Tarq::findSkinColour(*this, "green", juce::Colours::green), (fadeIn == 0 ? 9 : 0) + (fadeOut == 0 ? 6 : 0),
          float(low - 1) * step, float(high) * step);

    juce::Path held;
    for (int note = 0; note < 128; ++note)
    {
        const int v = heldVelocity[note].load(std::memory_order_relaxed);
        // Leaves out free slots, which hold 255, and a velocity that was truncated to 0.
        if (v >= 1 && v <= 127) held.addRectangle(float(v - 1) * step, -1.0f, step, H + 2.0f);
    }
    g.setColour(juce::Colours::white.withAlpha(0.8f));
    g.fillPath(held);
}

void GUI_VelZoneVis::repaintIfNotesChanged()
{
    // Reading and clearing the flag in one step means that a note arriving just afterwards sets it
    // again and is picked up by the next call.
    if (notesChanged.exchange(false)) repaint();
}

// May run on the thread that feeds the keyboard state, so it only stores atomics and leaves
// repainting to repaintIfNotesChanged(). The flag is set after the velocity, so whoever sees the
// flag sees the velocity too. Channels are not told apart: the same note on two channels shares a
// slot.
void GUI_VelZoneVis::handleNoteOn(juce::MidiKeyboardState*, int, int note, float velocity)
{
    if (!acceptsNotes) return;
    heldVelocity[note & 127].store(static_cast<unsigned char>(int(velocity * 127.0f)), std::memory_order_relaxed);
    notesChanged.store(true);
}

void GUI_VelZoneVis::handleNoteOff(juce::MidiKeyboardState*, int, int note, float)
{
    if (!acceptsNotes) return;
    auto& slot = heldVelocity[note & 127];
    // Releasing a note that is not marked as held changes nothing on screen, so no repaint is
    // requested.
    if (slot.load(std::memory_order_relaxed) == 255) return;
    slot.store(255, std::memory_order_relaxed);
    notesChanged.store(true);
}
} // namespace Tarq
