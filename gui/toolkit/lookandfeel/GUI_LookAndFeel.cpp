/*
 * Draws dials, bars, event blocks, markers, headers and badges. The constructor sets some colours
 * and builds unit-radius dial outlines from a table; drawRotarySlider scales and turns these
 * outlines, and getDialShadowImage fits them into blurred images. Dial and path shadows share one
 * cache under text keys, so the blur isn't repeated on each repaint. Dials, bars, grid lines and
 * event blocks look up their colours each time they are drawn, so a changed colour shows at the
 * next repaint.
 */
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include "state/records/PatternRecords.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/drawing/StackBlur.h"
#include "gui/toolkit/lists/GUI_DropdownMenu.h"

#include <cmath>

namespace Tarq
{
namespace
{
// Describes a dial outline as a wave around the circle. lobes is the number of waves per turn,
// skip how many stay at full radius after each shaped one, and depth how far the wave cuts into
// the radius. slit picks a square wave that is high for slitWidth of each period; otherwise it is
// a cosine. invert swaps high and low, and flatten caps the upper half.
struct ShapeRow
{
    const char* name;
    bool slit;
    int lobes, skip;
    float depth;
    bool invert, flatten;
    float slitWidth;
};

const ShapeRow shapeRows[] = {
    {"slits-fine", true, 18, 0, 0.05f, false, false, 0.5f},
    {"slits-medium", true, 11, 0, 0.05f, false, false, 0.5f},
    {"slits-coarse", true, 5, 0, 0.05f, false, false, 0.5f},
    {"slits-single", true, 1, 0, 0.2f, true, false, 0.05f},
    {"oblong-round", false, 2, 0, 0.334f, false, false, 0.5f},
    {"oblong-square", false, 2, 0, 0.334f, false, true, 0.5f},
    {"triangle-round", false, 3, 1, 0.16f, false, false, 0.5f},
    {"square-round", false, 4, 0, 0.1f, false, false, 0.5f},
    {"spikes-fine", false, 24, 0, 0.05f, false, false, 0.5f},
    {"spikes-medium", false, 15, 0, 0.05f, false, false, 0.5f},
    {"spikes-coarse", false, 8, 0, 0.1f, false, false, 0.5f},
    {"tri-grip", false, 3, 0, 0.334f, false, true, 0.5f},
    {"grooves-fine", false, 18, 0, 0.1f, false, true, 0.5f},
    {"grooves-medium", false, 11, 0, 0.15f, false, true, 0.5f},
    {"grooves-coarse", false, 5, 0, 0.2f, false, true, 0.5f},
};

// Brightens a colour, or darkens it if hoverBrightness is negative, while the mouse is over or
// dragging an enabled slider. The default 0.5 with a k of 0.5 gives an amount of 0.25; amounts
// under 0.01 change nothing.
juce::Colour hovered(juce::Slider& s, int id, float k, const DialStyle& style)
{
    auto c = s.findColour(id, true);
    const float h = style.hoverBrightness * k;
    if (s.isEnabled() && s.isMouseOverOrDragging(false) && std::abs(h) >= 0.01f)
        c = h >= 0.0f ? c.brighter(h) : c.darker(-h);
    return c;
}

float safeProportion(double num, double den)
{
    if (!(std::abs(den) > 0.0)) return 0.0f;
    const double p = num / den;
    return std::isfinite(p) ? float(p) : 0.0f;
}
} // namespace

const char* const GUI_LookAndFeel::shapeNames[16] = {
    "circle",        "slits-fine",     "slits-medium", "slits-coarse",  "slits-single", "oblong-round",
    "oblong-square", "triangle-round", "square-round", "spikes-fine",   "spikes-medium", "spikes-coarse",
    "tri-grip",      "grooves-fine",   "grooves-medium", "grooves-coarse"};

GUI_LookAndFeel::GUI_LookAndFeel() : eventFont(getPopupMenuFont())
{
    setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    setColour(0x3000400, juce::Colour(0xff212a30));
    setColour(0x3000401, juce::Colours::transparentBlack);
    setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour(juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    buildDialShapes();
}

void GUI_LookAndFeel::buildDialShapes()
{
    juce::Path circle;
    circle.addEllipse(-1.0f, -1.0f, 2.0f, 2.0f);
    dialShapes["circle"] = circle;
    for (auto& row : shapeRows)
    {
        float r[200];
        for (int i = 0; i < 200; ++i)
        {
            const float x = float(i) * 0.005f * float(row.lobes);
            const int lobe = int(x);
            const float f = x - float(lobe);
            if (lobe % (row.skip + 1) != 0)
            {
                r[i] = 1.0f;
                continue;
            }
            float v;
            if (!row.slit) v = std::cos(juce::MathConstants<float>::twoPi * f);
            else
            {
                // The shift by half a width centres the high part on the lobe's start, and the
                // floor wraps it into 0 to 1. A width of 0.05 is high from 0.975 round to 0.025,
                // which with one inverted lobe cuts an 18 degree slit at the top.
                float t = f + row.slitWidth / 2.0f;
                t -= std::floor(t);
                v = row.slitWidth > t ? 1.0f : -1.0f;
            }
            if (row.invert) v = -v;
            float u = 0.5f * v + 0.5f;
            // Holds the upper half at mid level. With a depth of 0.334 the radius then peaks at
            // 0.833 and dips to 0.666; the scaling below brings these to 1 and about 0.8, as the
            // drawing code counts on a largest radius of 1.
            if (row.flatten && v > 0.0f) u = 0.5f;
            r[i] = u * row.depth + (1.0f - row.depth);
        }
        float m = 0.0f;
        for (float v : r)
            m = juce::jmax(m, std::abs(v));
        if (m > 0.0f)
        {
            const float g = 1.0f / m;
            const float tiny = 1.0f / 16384.0f;
            if (g < tiny)
                for (float& v : r)
                    v = 0.0f;
            else if (std::abs(1.0f - g) >= tiny)
                for (float& v : r)
                    v *= g;
        }
        juce::Path p;
        float a = 0.0f;
        for (int i = 0; i < 200; ++i)
        {
            // Angle 0 points up and grows clockwise, as JUCE measures arcs, so turning the outline
            // by theta keeps it in step with the ring and the pointer.
            const juce::Point<float> pt(std::sin(a) * r[i], -std::cos(a) * r[i]);
            if (i == 0) p.startNewSubPath(pt);
            else p.lineTo(pt);
            a += juce::MathConstants<float>::pi / 100.0f;
        }
        p.closeSubPath();
        dialShapes[row.name] = p;
    }
}

const juce::Path& GUI_LookAndFeel::getDialShape(const DialStyle& style)
{
    // The index operator adds an empty path for a name the table lacks, so such a dial loses its
    // body, outline and bevel while the rest is still drawn.
    return dialShapes[style.shapeBody];
}

void GUI_LookAndFeel::drawDialRing(juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, float a0,
                                   float a1, float t)
{
    // The ring sits in a square at the area's top left, sized by the shorter side. The radius
    // loses half the thickness so that the stroke's outer edge meets that square: a side of 40 and
    // a thickness of 4 give 18.
    const float r = float(juce::jmin(area.getWidth(), area.getHeight())) / 2.0f;
    if (r <= 0.0f) return;
    juce::Path p;
    p.addCentredArc(float(area.getX()) + r, float(area.getY()) + r, juce::jmax(0.0f, r - t / 2.0f),
                    juce::jmax(0.0f, r - t / 2.0f), 0.0f, a0, a1, true);
    g.setColour(colour);
    g.strokePath(p, juce::PathStrokeType(t));
}

// Returns a reference into shadowCache, good while that entry stays. The image has twice the
// area's size, so a caller has to scale it down when drawing.
const juce::Image& GUI_LookAndFeel::getDialShadowImage(const DialStyle& style, juce::Rectangle<float> area,
                                                       juce::Colour colour)
{
    const auto key = "dial-" + juce::String(style.shapeBody) + "-d" + juce::String(int(area.getWidth())) + "-c" +
                     colour.toString();
    if (auto it = shadowCache.find(key); it != shadowCache.end()) return it->second;
    const int b = juce::jlimit(0, 254, style.shadowBlur);
    const auto scaled = juce::Rectangle<float>(area.getX() * 2, area.getY() * 2, area.getWidth() * 2,
                                               area.getHeight() * 2)
                            .getSmallestIntegerContainer();
    // Even an empty area gives a valid 1 x 1 image, so callers can always draw the result.
    juce::Image image(juce::Image::ARGB, juce::jlimit(1, 4096, scaled.getWidth()),
                      juce::jlimit(1, 4096, scaled.getHeight()), true);
    // A margin of twice the blur on each side gives the shadow room to spread. A 60 x 60 area with
    // a blur of 20 makes a 120 x 120 image with the shape in the middle 40 x 40; at 40 x 40 or
    // less no room is left and the image stays transparent.
    const auto fitArea = juce::Rectangle<float>(float(2 * b), float(2 * b), area.getWidth() * 2 - float(4 * b),
                                                area.getHeight() * 2 - float(4 * b));
    const auto& shape = getDialShape(style);
    if (!shape.isEmpty() && fitArea.getWidth() > 0.0f && fitArea.getHeight() > 0.0f)
    {
        juce::Graphics g(image);
        g.setColour(colour);
        g.fillPath(shape, shape.getTransformToScaleToFit(fitArea, true));
    }
    if (b >= 2) applyStackBlur(image, b);
    return shadowCache.emplace(key, image).first->second;
}

void GUI_LookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float p, float start,
                                       float end, juce::Slider& slider)
{
    // Any of these can be null when the slider is of a plainer type. The code then falls back to
    // an empty style name, no modulation and an origin of 0.
    auto* dial = dynamic_cast<GUI_Dial*>(&slider);
    auto* mod = dynamic_cast<GUI_ModSlider*>(&slider);
    auto* ex = dynamic_cast<SliderEx*>(&slider);
    const DialStyle& style = getDialStyle(dial != nullptr ? dial->styleName : juce::String());
    const auto& body = getDialShape(style);
    if (!std::isfinite(p)) p = 0.0f;
    p = juce::jlimit(0.0f, 1.0f, p);
    const float size = float(juce::jmax(0, juce::jmin(width, height)));
    const float half = size / 2.0f;
    const float cx = float(x) + half, cy = float(y) + half;
    const float rw = style.ringWidth, rs = style.ringSpace;
    const bool enabled = slider.isEnabled();
    const float theta = start + (end - start) * p;
    // The light moves far less than the dial: with limits of -5 and 5 degrees, a value half way
    // gives 0 and the highest value 5 degrees, turned into radians for the transform.
    const float lambda = (style.lightAngleMin + (style.lightAngleMax - style.lightAngleMin) * p) *
                         juce::MathConstants<float>::pi / 180.0f;
    auto ringStroke = juce::PathStrokeType(rw, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    if (style.outline > 0.0f)
    {
        const auto c = hovered(slider, dialOutline, 0.5f, style);
        if (!c.isTransparent())
        {
            // Puts the stroke just outside the body. With the default widths e is 6, so a 60 pixel
            // dial gets a radius of 24 and the stroke covers 23 to 25, meeting the body's edge at
            // 23. The transform acts on the path before stroking, so the line width isn't scaled.
            const float e = rw + rs - style.outline / 2.0f;
            const float D = size - 2.0f * e;
            const float R = D > 0.0f ? D / 2.0f : 0.0f;
            g.setColour(c);
            g.strokePath(body, juce::PathStrokeType(style.outline),
                         juce::AffineTransform::scale(R).rotated(theta).translated(float(x) + e + R, float(y) + e + R));
        }
    }

    float m = mod != nullptr ? mod->getModulationValue() : 0.0f;
    // Amounts below 0.001 count as none, and a slider whose range goes below zero gets half the
    // amount: there 0.4 moves a dial from 0.5 to 0.7.
    if (!std::isfinite(m) || std::abs(m) < 0.001f) m = 0.0f;
    else if (slider.getMinimum() < 0.0) m /= 2.0f;
    const float pm = juce::jlimit(0.0f, 1.0f, p + m);
    const float thetaM = start + (end - start) * pm;
    const float a0 = juce::jmin(theta, thetaM), a1 = juce::jmax(theta, thetaM);

    if (rw > 0.0f && half > 0.0f)
    {
        auto c = hovered(slider, dialValue, 1.0f, style);
        if (!c.isTransparent())
        {
            if (!enabled) c = greyedColour(c);
            float thetaO = start;
            const double origin = ex != nullptr ? ex->getOriginValue() : 0.0;
            // The value arc grows from the origin. In a range of -1 to 1 an origin of 0 lies half
            // way round, so values on either side draw outward from the middle; an origin at or
            // below the minimum leaves the arc beginning at start.
            if (origin > slider.getMinimum())
                thetaO = start + (end - start) * safeProportion(origin - slider.getMinimum(),
                                                                slider.getMaximum() - slider.getMinimum());
            float lo = juce::jmin(theta, thetaO), hi = juce::jmax(theta, thetaO);
            // Keeps the value arc off the part the modulation arc takes. If modulation spans all
            // of it, hi = lo drops it. If modulation pulls back from the upper end, say from 2 to
            // 1.5 over an arc of 0 to 2, the value arc stops at 1.5. The last case mirrors this
            // for a value below the origin.
            if (m != 0.0f)
            {
                if (a0 <= lo && hi <= a1) hi = lo;
                else if (a0 > lo && juce::approximatelyEqual(a1, hi)) hi = a0;
                else if (a1 < hi && juce::approximatelyEqual(a0, lo)) lo = a1;
            }
            if (hi - lo > 0.001f)
            {
                juce::Path arc;
                arc.addCentredArc(cx, cy, half - rw / 2.0f, half - rw / 2.0f, 0.0f, lo, hi, true);
                g.setColour(c);
                g.strokePath(arc, ringStroke);
            }
        }
    }

    const float mw = style.modRingWidth;
    if (mw > 0.0f && half > 0.0f)
    {
        const float radius = juce::jmax(0.0f, half - mw / 2.0f - style.modRingSpace);
        auto modStroke = juce::PathStrokeType(mw, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        if (m != 0.0f)
        {
            auto c = hovered(slider, dialModulated, 1.0f, style);
            if (!c.isTransparent())
            {
                if (!enabled) c = greyedColour(c);
                juce::Path arc;
                arc.addCentredArc(cx, cy, radius, radius, 0.0f, a0, a1, true);
                g.setColour(c);
                g.strokePath(arc, modStroke);
            }
        }
        if (enabled && mod != nullptr && mod->canAcceptCurrentDrag())
        {
            auto c = hovered(slider, dialModulated, 1.0f, style);
            if (!c.isTransparent())
            {
                // The alpha factor swings from 0.15 to 0.35 and back every 3 seconds. It follows
                // the clock, so its speed doesn't depend on the repaint rate, but it moves only if
                // the slider is repainted.
                const double t = std::fmod(double(juce::Time::getMillisecondCounter()) / 3000.0, 1.0);
                juce::Path arc;
                arc.addCentredArc(cx, cy, radius, radius, 0.0f, start, end, true);
                g.setColour(c.withMultipliedAlpha(0.15f + 0.2f * float(std::sin(juce::MathConstants<double>::pi * t))));
                g.strokePath(arc, modStroke);
            }
        }
    }

    const float e = rw + rs;
    const float D = juce::jmax(size - 2.0f * e, 0.0f);
    const float bx = float(x) + e + D / 2.0f, by = float(y) + e + D / 2.0f;
    if (D > 0.0f)
    {
        const auto top = hovered(slider, dialTop, 0.5f, style), bottom = hovered(slider, dialBottom, 0.5f, style);
        if (!top.isTransparent() || !bottom.isTransparent())
        {
            if (top == bottom) g.setColour(top);
            else
            {
                // The gradient turns by the light angle only, while the body turns by theta, so
                // the shading doesn't spin with the dial.
                auto grad = juce::ColourGradient::vertical(top, float(y) + e, bottom, float(y) + e + D);
                g.setGradientFill(grad);
                g.setFillType(juce::FillType(grad).transformed(juce::AffineTransform::rotation(lambda, bx, by)));
            }
            g.fillPath(body, juce::AffineTransform::scale(D / 2.0f).rotated(theta).translated(bx, by));
        }
        if (style.topBevel > 0.0f)
        {
            const auto hi = hovered(slider, dialTopHighlight, 0.5f, style);
            const auto mid = hovered(slider, dialTopMiddle, 0.5f, style);
            const auto lo = hovered(slider, dialTopShadow, 0.5f, style);
            if (!hi.isTransparent() || !mid.isTransparent() || !lo.isTransparent())
            {
                const float t = style.topBevel / 2.0f - 0.25f;
                const float D2 = juce::jmax(D - 2.0f * t, 0.0f);
                const float qx = float(x) + e + t + D2 / 2.0f, qy = float(y) + e + t + D2 / 2.0f;
                juce::ColourGradient grad(hi, 0.0f, float(y) + e + t, lo, 0.0f, float(y) + e + t + D2, false);
                if (!mid.isTransparent()) grad.addColour(0.5, mid);
                g.setFillType(juce::FillType(grad).transformed(juce::AffineTransform::rotation(lambda, qx, qy)));
                g.strokePath(body, juce::PathStrokeType(style.topBevel),
                             juce::AffineTransform::scale(D2 / 2.0f).rotated(theta).translated(qx, qy));
            }
        }
    }

    const auto line = hovered(slider, dialLine, 0.5f, style);
    if (!line.isTransparent())
    {
        // With a half size of 30 the default distances give Rp = 30 - 10 = 20 and L = 15, so the
        // pointer runs from 20 to 5 pixels from the centre. A dial too small for these distances
        // gets no pointer.
        const float Rp = half - (rs + style.pointerSpace + rw);
        const float L = style.pointerLength * Rp;
        const float pw = style.pointerWidth;
        if (L > 0.0f && pw > 0.0f)
        {
            juce::Path ptr;
            ptr.addRectangle(-pw / 2.0f, -Rp, pw, L);
            g.setColour(line);
            g.fillPath(ptr, juce::AffineTransform::rotation(theta).translated(cx, cy));
        }
    }
}
void GUI_LookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                       juce::Slider& slider)
{
    if (style != juce::Slider::LinearBar && style != juce::Slider::LinearBarVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                               slider);
        return;
    }
    const juce::Graphics::ScopedSaveState saved(g);
    const float W = float(width), H = float(height), X = float(x), Y = float(y);
    const float c = juce::jmin(cornerSizes[cornerWidget], W / 2, H / 2);
    juce::Path clip;
    clip.addRoundedRectangle(X, Y, W, H, juce::jmax(0.0f, c));
    g.reduceClipRegion(clip);
    auto track = slider.findColour(juce::Slider::trackColourId, true);
    // Keeps the colour from before the hover change, so the filled part of a positive value stays
    // the same while the background reacts.
    const auto fill = track;
    auto back = slider.findColour(juce::Slider::backgroundColourId, true);
    if (slider.isMouseOverOrDragging(false))
    {
        track = track.brighter(0.4f);
        back = back.brighter(0.4f);
    }
    const double lo = slider.getMinimum(), hi = slider.getMaximum();
    // The value's distance in pixels from the left edge: 25 in a range of 0 to 100 on a 200 pixel
    // bar gives 50. An empty range gives 0 instead of a division by zero.
    const float p = hi > lo ? float((slider.getValue() - lo) * double(width) / (hi - lo)) : 0.0f;
    if (lo >= 0.0)
    {
        g.setColour(back);
        g.fillRect(X + p, Y, juce::jmax(W - p, 0.0f), H);
        g.setColour(fill);
        g.fillRect(X, Y, juce::jmax(p, 0.0f), H);
        return;
    }
    // Bipolar: the value grows from the middle; positions are measured from 0, as the bar is drawn at 0.
    const float m = W / 2, left = juce::jmin(m, p), right = juce::jmax(p, m);
    // In a range of -1 to 1 and a width of 200, a value of -0.5 gives p = 50, so the fill runs
    // from 50 to 100. The strip left of it gets the darkened track and the right half the
    // background.
    g.setColour(track.withMultipliedBrightness(0.3f).withAlpha(0.66f));
    g.fillRect(juce::jmin(left, X), Y, juce::jmax(left - X, 0.0f), H);
    g.setColour(back);
    g.fillRect(juce::jmin(right, W), Y, juce::jmax(W - right, 0.0f), H);
    g.setColour(slider.getValue() < 0.0 ? track : fill);
    g.fillRect(left, Y, right - left, H);
}

juce::Slider::SliderLayout GUI_LookAndFeel::getSliderLayout(juce::Slider& slider)
{
    auto layout = juce::LookAndFeel_V2::getSliderLayout(slider);
    const auto style = slider.getSliderStyle();
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        // The clipped rounded bar covers the text box's border.
        auto& b = layout.sliderBounds;
        b = {b.getX() - 1, b.getY() - 1, juce::jmax(0, b.getWidth() + 2), juce::jmax(0, b.getHeight() + 2)};
    }
    return layout;
}

juce::Font GUI_LookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    // A drop-down's font size is an index into the font table.
    if (auto* menu = dynamic_cast<GUI_DropdownMenu*>(&box)) return getFont(menu->fontSize);
    return LookAndFeel::getComboBoxFont(box);
}

void GUI_LookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool over, bool dragging)
{
    g.setColour(findColour(0x2000002).withMultipliedAlpha(over || dragging ? 1.0f : 0.25f));
    juce::Path p;
    p.addTriangle(float(w), 0.0f, float(w), float(h), 0.0f, float(h));
    g.fillPath(p);
}

void GUI_LookAndFeel::drawProgressBar(juce::Graphics& g, juce::ProgressBar&, int width, int height, double progress,
                                      const juce::String& text)
{
    const float W = float(width), H = float(height);
    g.setColour(juce::Colour(0xff29333f));
    g.fillRoundedRectangle(0.0f, 0.0f, W, H, 5.0f);
    g.setColour(juce::Colour(0xfffc8152));
    g.fillRoundedRectangle(0.0f, 0.0f, juce::jmax(float(W * progress), 0.0f), H, 5.0f);
    g.setFont(getDefaultFont(14.0f));
    g.setColour(juce::Colours::white);
    g.drawText(text, juce::Rectangle<float>(0.0f, 0.0f, W, H), juce::Justification::centred, false);
}

// Lays strokes over each other from wide and faint to narrow and strong. With 4 steps, a = 10 and
// b = 2, the third stroke is 4 wide at an alpha factor of 0.125. The first has zero alpha, and
// without steps nothing is drawn.
void GUI_LookAndFeel::drawGlow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, int steps, float a,
                               float b)
{
    for (int i = 0; i < steps; ++i)
    {
        const float t = float(i) / float(steps);
        g.setColour(colour.withMultipliedAlpha(t * t * t));
        g.strokePath(path, juce::PathStrokeType((1 - t) * (1 - t) * (a - b) + b, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
    }
}

// Appends size, blur and colour to the caller's own string, so each call needs a fresh key. Its
// prefix has to tell shapes apart, because the outline isn't part of the key.
const juce::Image& GUI_LookAndFeel::getPathShadowImage(juce::String& key, const juce::Path& path, int blur,
                                                       juce::Colour colour)
{
    const auto r = path.getBounds();
    const int W = int(std::ceil(r.getRight()) - std::floor(r.getX()));
    const int H = int(std::ceil(r.getBottom()) - std::floor(r.getY()));
    blur = juce::jlimit(0, 254, blur);
    key << W << "x" << H << "b" << blur << "c" << colour.toString();
    const int iw = juce::jmax(1, W + 2 * blur), ih = juce::jmax(1, H + 2 * blur);
    auto it = shadowCache.find(key);
    if (it != shadowCache.end() && it->second.getWidth() == iw && it->second.getHeight() == ih) return it->second;
    juce::Image image(juce::Image::ARGB, iw, ih, true);
    {
        juce::Graphics ig(image);
        ig.setColour(colour);
        // Moves the path by the blur margin alone, so it has to start at 0, 0 to end up centred:
        // 10 wide with a blur of 4 fills 4 to 14 of an 18 pixel image.
        ig.fillPath(path, juce::AffineTransform::translation(float(blur), float(blur)));
    }
    if (blur >= 2) applyStackBlur(image, blur);
    return shadowCache[key] = image;
}

void GUI_LookAndFeel::drawEventGrid(juce::Graphics& g, juce::Rectangle<float> area, float step)
{
    // A step of zero would never end the loop.
    if (!(step > 0.0f)) return;
    const auto bar = findColour(0x2000061), beat = findColour(0x2000060);
    int i = 1;
    // Lines are counted from x = 0, not from the area's left edge, and every fourth is a bar line:
    // with a step of 10 these are at 40, 80 and so on.
    for (float q = step; q < area.getRight(); q += step, ++i)
    {
        const bool isBar = i % 4 == 0;
        const float thickness = isBar ? 2.0f : 1.2f, shift = isBar ? -0.5f : -0.1f;
        g.setColour(isBar ? bar : beat);
        g.fillRect(q + shift, area.getY(), thickness, area.getHeight());
    }
}

void GUI_LookAndFeel::drawPlayhead(juce::Graphics& g, juce::Component& component)
{
    const auto colour = component.findColour(0x200006e, true);
    const int n = component.getWidth() - 2;
    const float h = float(component.getHeight());
    if (n > 0)
    {
        juce::ColourGradient trail(colour.withAlpha(0.0f), 0.0f, 0.0f, colour.withAlpha(0.0f), float(n), 0.0f, false);
        trail.clearColours();
        for (int i = 0; i < n; i += 2)
        {
            // The trail grows with the square of the distance: the alpha factor is 0.05 half way
            // and close to 0.2 next to the line.
            const double t = double(i) / n;
            trail.addColour(t, colour.withMultipliedAlpha(float(t * t * 0.2)));
        }
        g.setGradientFill(trail);
        g.fillRect(0.0f, 0.0f, float(n), h);
    }
    g.setColour(colour);
    g.fillRect(float(juce::jmax(0, n)), 0.0f, 2.0f, h);
}

juce::String GUI_LookAndFeel::arpStepLabel(const ARP_PATTERN_STEP& step)
{
    // The remainder removes whole octaves, and 7 or more reads as a step down: octave 1 and
    // semitone 7 give 19, then 7, then -5. A remainder of 0 gives no label.
    const int s = 12 * int(step.octave) + int(step.semitone);
    int n = s % 12;
    if (n >= 7) n -= 12;
    return n != 0 ? juce::String(n) : juce::String();
}

void GUI_LookAndFeel::drawArpStep(juce::Graphics& g, juce::Rectangle<int> area, float, const ARP_PATTERN_STEP& step,
                                  bool selected, bool playing)
{
    drawEventBlock(g, area, arpStepLabel(step), selected, playing, 0.0f, float(step.velocity) / 127.0f);
}

void GUI_LookAndFeel::drawEventBlock(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& label,
                                     bool selected, bool playing, float hueOffset, float value)
{
    auto c = findColour(0x200002c).withRotatedHue(hueOffset * eventHueScale);
    if (selected) c = c.withRotatedHue(0.5f);
    if (playing) c = c.brighter(2.0f);
    g.setColour(c);
    g.fillRoundedRectangle(area.toFloat(), cornerSizes[cornerArpNote]);
    if (area.getHeight() < 12) return;
    const auto text = findColour(0x2000067);
    const juce::Rectangle<float> inner(float(area.getX() + 4), float(area.getY() + 3),
                                       float(juce::jmax(area.getWidth() - 8, 0)), float(juce::jmax(area.getHeight() - 6, 0)));
    auto rest = inner;
    if (label.isNotEmpty())
    {
        const float lh = juce::jmin(inner.getHeight(), 10.0f);
        if (!text.isTransparent())
        {
            g.setColour(text);
            g.setFont(eventFont.withHeight(14.0f));
            g.drawText(label, inner.withHeight(lh), juce::Justification::centredLeft, false);
        }
        rest.removeFromTop(lh);
    }
    // The bar needs 4 pixels below the label. A labelled block 20 high has 14 inside, 10 of them
    // for the label, so it just gets one; at 19 it doesn't.
    if (rest.getHeight() < 4.0f || text.isTransparent()) return;
    const float hb = juce::jmin(rest.getHeight(), 3.75f);
    g.setColour(text.withMultipliedAlpha(0.2f));
    g.fillRoundedRectangle(rest.getX(), rest.getBottom() - hb, rest.getWidth(), hb, hb / 2);
    g.setColour(text.withMultipliedAlpha(0.4f));
    g.fillRoundedRectangle(rest.getX(), rest.getBottom() - hb, juce::jmax(rest.getWidth() * value, 0.0f), hb, hb / 2);
}

void GUI_LookAndFeel::drawVelocityMarker(juce::Graphics& g, juce::Rectangle<float> a, int reference, bool selected,
                                         bool emphasisA, bool emphasisB)
{
    auto c = findColour(0x200002c);
    if (selected) c = c.withRotatedHue(0.5f);
    if (emphasisA || emphasisB) c = c.brighter(2.0f);
    juce::Path p;
    p.addRectangle(a.getX() - 1.5f, a.getY(), 3.0f, a.getHeight());
    p.addRectangle(a.getX(), a.getY() - 0.75f, juce::jmax(a.getWidth() - 8.0f, 1.0f), 1.5f);
    p.addEllipse(a.getX() - 4, a.getY() - 4, 8, 8);
    // A taller marker is brighter. A height of 50 with a reference of 100 gives 0.25, which makes
    // the outer shape a quarter black and its centre three quarters. A reference of 0 or less
    // gives the darkest marker.
    const float s = reference > 0 ? (a.getHeight() / 2) / float(reference) : 0.0f;
    g.setColour(c.interpolatedWith(juce::Colours::black, 0.5f - s));
    g.fillPath(p);
    g.setColour(c.interpolatedWith(juce::Colours::black, 1.0f - s));
    g.fillEllipse(a.getX() - 8.0f / 3, a.getY() - 8.0f / 3, 16.0f / 3, 16.0f / 3);
}

void GUI_LookAndFeel::drawSelectionRectangle(juce::Graphics& g, juce::Rectangle<float> area)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0) return;
    const auto c = findColour(0x2000068);
    g.setColour(c.withMultipliedAlpha(0.3f));
    g.fillRoundedRectangle(area, cornerSizes[cornerWidget]);
    g.setColour(c);
    g.drawRoundedRectangle(area, cornerSizes[cornerWidget], 2.0f);
}

void GUI_LookAndFeel::drawTextBadge(juce::Graphics& g, const juce::String& text, const juce::Rectangle<float>& area,
                                    juce::Colour background, juce::Colour textColour, float corner, int mask)
{
    if (!background.isTransparent())
    {
        juce::Path p;
        // The mask's bits go clockwise from the top left: 1, 2, 4, 8. JUCE takes bottom left
        // before bottom right, hence 8 before 4; a mask of 3 rounds just the top corners.
        p.addRoundedRectangle(area.getX(), area.getY(), area.getWidth(), area.getHeight(), corner, corner,
                              (mask & 1) != 0, (mask & 2) != 0, (mask & 8) != 0, (mask & 4) != 0);
        g.setColour(background);
        g.fillPath(p);
    }
    if (!textColour.isTransparent())
    {
        g.setColour(textColour);
        g.drawText(text, area, juce::Justification::centred, false);
    }
}
void GUI_LookAndFeel::drawListBoxHeader(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                                        juce::Component& header)
{
    if (area.isEmpty()) return;
    const auto colour = header.findColour(0x2000008, true);
    g.setColour(colour.withMultipliedAlpha(0.25f));
    g.fillRect(area.getX(), area.getBottom() - 1, area.getWidth(), 1);
    g.setColour(colour);
    // The text shrinks with a low header: a height of 15 gives 9, and from 20 up it stays at 12.
    g.setFont(getFont(600, juce::jmin(12.0f, 0.6f * float(area.getHeight()))));
    g.drawText(text, area.reduced(4, 0), juce::Justification::centredLeft, true);
}
} // namespace Tarq
