/*
 * Draws an envelope and edits it through handles that are dragged with the mouse. set() binds
 * eight int8 fields, of which hold, start, peak and end may be null; that decides which handles
 * exist. geometry() scales the sum of the times to the full width, and getHandlePosition() builds
 * on it for painting, hit tests and the value bubble alike. mouseMove() picks the handle,
 * mouseDown() stores the start values, and mouseDrag() writes start value plus distance.
 * updateVoicePositions() prepares the voice markers that paint() draws.
 */
#include "gui/pages/layer/GUI_ADSRVisualizer.h"

#include "engine/ModulationQueries.h"
#include "gui/framework/TolvenDirectMemory.h"
#include "gui/pages/layer/LayerPageHost.h"

#include <algorithm>
#include <cmath>

namespace Tarq
{
namespace
{
juce::Colour greyed(juce::Colour c)
{
    return juce::Colour::fromHSV(c.getHue(), 0.0f, c.getBrightness() * 0.375f, c.getFloatAlpha());
}

// The decay and release law: a 30 dB exponential from a to b, one vertex per pixel.
void addFall(juce::Path& path, juce::Point<float> a, juce::Point<float> b)
{
    const float d = b.x - a.x;
    // Spans of up to 3 pixels, absurdly wide ones and NaN get just the straight line at the end.
    if (d > 3.0f && d < 100000.0f)
    {
        // A plain exponential would stop at e, about 0.032, instead of 0. The offset c0 shifts and
        // stretches it so that v runs from 1 to 0 over d pixels. For d = 100, k is about 0.966 and
        // v is about 0.15 halfway.
        const float e = std::pow(10.0f, -1.5f), k = std::pow(10.0f, -1.5f / d);
        const float c0 = (k - 1.0f) * e / (1.0f - e);
        float v = 1.0f;
        for (float x = a.x; x <= b.x; x += 1.0f)
        {
            path.lineTo(x, a.y + (v - 1.0f) * (a.y - b.y));
            v = v * k + c0;
        }
    }
    // Whole-pixel steps may stop short of b, so the last vertex is set exactly.
    path.lineTo(b);
}

bool nearlyEqual(float a, float b)
{
    // The tolerance grows with the larger value; the second test covers values next to zero, where
    // a relative one vanishes.
    const float diff = std::abs(a - b);
    return diff <= std::max(std::abs(a), std::abs(b)) * 1.1920929e-7f || diff <= 1.17549435e-38f;
}
} // namespace

GUI_ADSRVisualizer::GUI_ADSRVisualizer(LayerPageHost& h, int k) : host(h), kind(k)
{
    setName("vis");
    // The handles show only while the mouse is over the component, so entering and leaving must
    // repaint.
    setRepaintsOnMouseActivity(true);
}

// The registered callbacks capture `this` and have to go before the object does.
GUI_ADSRVisualizer::~GUI_ADSRVisualizer() { unbindAll(); }

void GUI_ADSRVisualizer::unbindAll()
{
    for (auto* f : fields)
        if (f != nullptr) host.getRegistry().removeCallbacks(this, static_cast<void*>(f));
}

// The old callbacks are removed while `fields` still holds the old pointers; after the assignment
// they could no longer be found.
void GUI_ADSRVisualizer::set(i8* a, i8* ho, i8* d, i8* s, i8* r, i8* st, i8* p, i8* e)
{
    unbindAll();
    fields = {a, ho, d, s, r, st, p, e};
    for (auto* f : fields)
        if (f != nullptr)
            host.getRegistry().addCallback([this] { repaint(); }, this, f, TolvenDirectMemory::typeInt8, false);
}

// A negative layer turns the voice markers off.
void GUI_ADSRVisualizer::setVoiceSource(int layer, int filterSlot)
{
    voiceLayer = layer;
    voiceFilter = filterSlot;
}

// The cubic law gives short times most of the range: 127 is 15 s, but 64 is only about 1.9 s.
float GUI_ADSRVisualizer::seconds(int field) const
{
    const float v = float(juce::jlimit(0, 127, value(field))) * (1.0f / 127.0f);
    return 15.0f * v * v * v;
}

GUI_ADSRVisualizer::Geometry GUI_ADSRVisualizer::geometry() const
{
    const auto b = getLocalBounds().toFloat();
    // The margin of 7 equals a handle's reach in getHandleAt(), so a handle at the edge can still
    // be grabbed from each side.
    Geometry g{b.getX() + 7.0f, b.getY() + 7.0f, std::max(0.0f, b.getWidth() - 14.0f), std::max(0.0f, b.getHeight() - 14.0f), 0, 0};
    g.bottom = g.y0 + g.h;
    // The lower limit prevents a division by zero when the four times are 0.
    g.total = std::max(0.1f, seconds(attack) + seconds(hold) + seconds(decay) + seconds(release));
    return g;
}

// Handles 2 and 6 stand in for 3 and 7 when peak or end is unbound, and sit at the top or the
// bottom. As the total is part of each x, changing one time also shifts the other handles.
juce::Point<float> GUI_ADSRVisualizer::getHandlePosition(int handle) const
{
    const auto g = geometry();
    auto timeX = [&](float t) { return g.x0 + t / g.total * g.w; };
    auto levelY = [&](int f) { return g.bottom - float(juce::jlimit(0, 127, value(f))) * (1.0f / 127.0f) * g.h; };
    const float tA = seconds(attack), tH = seconds(hold), tD = seconds(decay), tR = seconds(release);
    switch (handle)
    {
    case 1: return {g.x0, levelY(start)};
    case 2: return {timeX(tA), g.y0};
    case 3: return {timeX(tA), levelY(peak)};
    case 4: return {timeX(tA + tH), g.y0};
    case 5: return {timeX(tA + tH + tD), levelY(sustain)};
    case 6: return {timeX(tA + tH + tD + tR), g.bottom};
    case 7: return {timeX(tA + tH + tD + tR), levelY(end)};
    default: return {};
    }
}

int GUI_ADSRVisualizer::getHandleAt(juce::Point<float> m) const
{
    // The order decides which handle wins where several overlap. With hold and decay at 0 and
    // sustain at 127, handle 5 covers the attack handle and is the one that is grabbed.
    std::vector<int> order;
    if (bound(start)) order.push_back(1);
    order.push_back(5);
    order.push_back(bound(peak) ? 3 : 2);
    if (bound(hold)) order.push_back(4);
    order.push_back(bound(end) ? 7 : 6);
    for (int n : order)
    {
        const auto p = getHandlePosition(n);
        if (p.x - 7.0f <= m.x && m.x < p.x + 7.0f && p.y - 7.0f <= m.y && m.y < p.y + 7.0f) return n;
    }
    return 0;
}

// Returns pixels from the left edge of the drawing. For an attack and a decay of 1 s, no hold, a
// release of 2 s and a width of 400, a sum of 1.5 gives (1 + 0.5) * 100 = 150.
float GUI_ADSRVisualizer::getVoicePosition(float stage, float phase) const
{
    const auto g = geometry();
    const float p = g.w / g.total;
    const float sum = stage + phase;
    const int whole = int(std::floor(sum));
    const float within = sum - float(whole);
    const float tA = seconds(attack), tD = seconds(decay), tR = seconds(release);
    switch (whole)
    {
    case 0: return tA * within * p;
    case 1: return (tA + tD * within) * p;
    case 2: return (tA + tD) * p;
    default: return (tA + tD + tR * within) * p;
    }
}

void GUI_ADSRVisualizer::updateVoicePositions()
{
    if (voiceLayer < 0 || (kind != amplifier && kind != filter)) return;
    std::vector<std::pair<float, float>> next;
    for (const auto& v : host.getVoiceStages(voiceLayer, kind == filter ? voiceFilter : -1))
    {
        // Values that aren't finite are dropped here, since getVoicePosition() converts the sum to
        // an int, which is undefined for them.
        if (!std::isfinite(v.stage) || !std::isfinite(v.phase) || !std::isfinite(v.level)) continue;
        // The square root lifts quiet voices: a level of 0.25 is drawn at half strength.
        next.emplace_back(getVoicePosition(v.stage, v.phase), std::sqrt(std::abs(v.level)));
    }
    // Sorting makes the comparison independent of the order of the voices, so the component
    // repaints only when a marker has moved or changed its strength.
    std::sort(next.begin(), next.end());
    const bool same = next.size() == markers.size()
                      && std::equal(next.begin(), next.end(), markers.begin(), [](const auto& a, const auto& b) {
                             return nearlyEqual(a.first, b.first) && nearlyEqual(a.second, b.second);
                         });
    if (same) return;
    markers = std::move(next);
    repaint();
}

void GUI_ADSRVisualizer::paint(juce::Graphics& gr)
{
    if (fields[attack] == nullptr || fields[decay] == nullptr || fields[sustain] == nullptr || fields[release] == nullptr)
        return;
    const auto g = geometry();
    const auto b = getLocalBounds().toFloat();
    gr.setColour(findColour(juce::ResizableWindow::backgroundColourId));
    gr.fillRect(b.getX() + 5.0f, b.getY() + 5.0f, g.w + 4.0f, g.h + 4.0f);
    const auto c = findColour(juce::Label::textColourId);
    const auto shownColour = isEnabled() ? c : greyed(c);

    const float perSecond = g.w / g.total;
    // One grid line per second: 300 pixels for 6 s put them 50 apart. With a zero width the loop
    // would not advance.
    if (perSecond > 0.0f)
    {
        juce::Path grid;
        for (int k = 1; g.x0 + float(k) * perSecond < b.getRight() - 8.0f && k < 10000; ++k)
            grid.addRectangle(g.x0 + float(k) * perSecond, g.y0, 1.0f, g.h);
        gr.setColour(c.withMultipliedAlpha(0.15f));
        gr.fillPath(grid);
    }
    gr.setColour(juce::Colours::black.withAlpha(0.5f));
    gr.drawRect(b.getX() + 3.5f, b.getY() + 3.5f, g.w + 7.0f, g.h + 7.0f, 1.5f);

    juce::Path outline;
    outline.startNewSubPath(bound(start) ? getHandlePosition(1) : juce::Point<float>(g.x0, g.bottom));
    outline.lineTo(getHandlePosition(bound(peak) ? 3 : 2));
    if (bound(hold)) outline.lineTo(getHandlePosition(4));
    // Starts wherever the path has got to, which is the hold handle if there is one and the attack
    // or peak handle otherwise.
    addFall(outline, outline.getCurrentPosition(), getHandlePosition(5));
    const auto last = getHandlePosition(bound(end) ? 7 : 6);
    addFall(outline, outline.getCurrentPosition(), last);

    juce::Path fill(outline);
    // A bound end level may lie above the bottom, so the fill first drops straight down from
    // there.
    if (bound(end)) fill.lineTo(last.x, g.bottom);
    fill.lineTo(g.x0, g.bottom);
    fill.closeSubPath();
    // At zero height the gradient's two ends would coincide.
    if (g.h > 0.0f)
    {
        gr.setGradientFill(juce::ColourGradient(shownColour.withMultipliedAlpha(0.37f), 0.0f, g.y0,
                                                shownColour.withAlpha(0.0f), 0.0f, g.bottom, false));
        gr.fillPath(fill);
    }
    gr.setColour(shownColour);
    gr.strokePath(outline, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    if (isMouseOverOrDragging(true))
    {
        std::vector<int> shownHandles;
        if (bound(start)) shownHandles.push_back(1);
        shownHandles.push_back(bound(peak) ? 3 : 2);
        if (bound(hold)) shownHandles.push_back(4);
        shownHandles.push_back(5);
        shownHandles.push_back(bound(end) ? 7 : 6);
        for (int n : shownHandles)
        {
            const auto p = getHandlePosition(n);
            gr.fillEllipse(p.x - 3.0f, p.y - 3.0f, 6.0f, 6.0f);
        }
        if (hovered != 0)
        {
            const auto p = getHandlePosition(hovered);
            gr.setColour(c.withMultipliedAlpha(0.5f));
            gr.fillEllipse(p.x - 7.0f, p.y - 7.0f, 14.0f, 14.0f);
        }
    }
    if (voiceLayer >= 0 && !host.animationsLimited())
    {
        const auto markerColour = shownColour.withMultipliedAlpha(0.25f);
        for (const auto& [offset, alpha] : markers)
        {
            gr.setColour(markerColour.withMultipliedAlpha(juce::jlimit(0.0f, 1.0f, alpha)));
            // 6.25 is the margin of 7 less half the marker's width of 1.5, which centres it on the
            // voice's position.
            gr.fillRect(b.getX() + 6.25f + offset, g.y0, 1.5f, g.h);
        }
    }
}

// JUCE sends mouseDrag() instead of this while a button is held, so the chosen handle stays the
// same for the whole drag, even when the pointer leaves it.
void GUI_ADSRVisualizer::mouseMove(const juce::MouseEvent& e)
{
    const int hit = getHandleAt(e.position);
    if (hit == hovered) return;
    hovered = hit;
    repaint();
}

void GUI_ADSRVisualizer::mouseDown(const juce::MouseEvent& e)
{
    // Lets a drag on a handle continue beyond the edge of the screen; mouseUp() ends this.
    if (getHandleAt(e.position) != 0) e.source.enableUnboundedMouseMovement(true, false);
    // write() adds the whole distance to these values. Adding small steps to the current value
    // would lose their fractions, as the fields are integers.
    for (int f = 0; f < numFields; ++f)
        dragStart[size_t(f)] = value(f);
    axisDecided = false;
}

// Unbound fields are skipped, so a handle may name both of its fields. The result is cut to a
// whole number and kept within 0 to 127; a change that isn't finite leaves the start value.
void GUI_ADSRVisualizer::write(int field, float change)
{
    auto* f = fields[size_t(field)];
    if (f == nullptr) return;
    const float v = float(dragStart[size_t(field)]) + change;
    *f = i8(juce::jlimit(0, 127, std::isfinite(v) ? int(v) : dragStart[size_t(field)]));
    host.getRegistry().fieldChanged(static_cast<void*>(f));
}

void GUI_ADSRVisualizer::mouseDrag(const juce::MouseEvent& e)
{
    if (hovered == 0) return;
    const auto g = geometry();
    float dx = float(juce::roundToInt(e.position.x - e.mouseDownPosition.x));
    float dy = float(juce::roundToInt(e.position.y - e.mouseDownPosition.y));
    const bool locks = hovered == 3 || hovered == 5 || hovered == 7;
    const auto& m = e.mods;
    if (locks && (m.isShiftDown() || m.isCtrlDown() || m.isAltDown() || m.isCommandDown()))
    {
        // Nothing changes until the mouse has moved about 4 pixels; then the larger direction wins
        // and stays until the next mouseDown(). A move of 3 across and 5 up locks to vertical, and
        // the 3 is dropped.
        if (!axisDecided)
        {
            if (juce::roundToInt(std::hypot(dx, dy)) < 4)
                dx = dy = 0.0f;
            else
            {
                axisDecided = true;
                verticalAxis = std::abs(dy) > std::abs(dx);
            }
        }
        if (axisDecided) (verticalAxis ? dx : dy) = 0.0f;
    }
    // The full width or height stands for the whole range of 127: at a width of 254, 10 pixels add
    // 5. The level is negated because y grows downwards.
    const float time = g.w > 0.0f ? dx * 127.0f / g.w : 0.0f;
    const float level = g.h > 0.0f ? -dy * 127.0f / g.h : 0.0f;
    switch (hovered)
    {
    case 1: write(start, level), write(attack, time); break;
    case 2: write(attack, time); break;
    case 3: write(attack, time), write(peak, level); break;
    case 4: write(hold, time); break;
    case 5: write(decay, time), write(sustain, level); break;
    case 6: write(release, time); break;
    case 7: write(release, time), write(end, level); break;
    default: break;
    }
    // Read after the writes, so that the bubble follows the handle to its new place.
    const auto p = getHandlePosition(hovered);
    host.showValueBubble(getValueText(hovered),
                         localAreaToGlobal(juce::Rectangle<float>(p.x - 7.0f, p.y - 7.0f, 14.0f, 14.0f)).toNearestInt());
    host.updateFromPreset();
}

void GUI_ADSRVisualizer::mouseUp(const juce::MouseEvent& e)
{
    e.source.enableUnboundedMouseMovement(false);
    host.hideValueBubble();
}

// Levels are shown as a percentage of 127, rounded: 64 reads 50%.
juce::String GUI_ADSRVisualizer::getValueText(int handle) const
{
    auto time = [&](int f) { return ModulationQueries::envelopeTimeToText(double(value(f))); };
    auto level = [&](int f) { return juce::String(juce::roundToInt(float(value(f)) * (100.0f / 127.0f))) + "%"; };
    switch (handle)
    {
    case 1: return "start: " + level(start);
    case 2: return "attack: " + time(attack);
    case 3: return "attack: " + time(attack) + "\npeak: " + level(peak);
    case 4: return "hold: " + time(hold);
    case 5: return "decay: " + time(decay) + "\nsustain: " + level(sustain);
    case 6: return "release: " + time(release);
    case 7: return "release: " + time(release) + "\nend: " + level(end);
    default: return {};
    }
}
} // namespace Tarq
