#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/drawing/StackBlur.h"

#include <cmath>

namespace Tarq
{
namespace
{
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
                float t = f + row.slitWidth / 2.0f;
                t -= std::floor(t);
                v = row.slitWidth > t ? 1.0f : -1.0f;
            }
            if (row.invert) v = -v;
            float u = 0.5f * v + 0.5f;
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
    return dialShapes[style.shapeBody];
}

void GUI_LookAndFeel::drawDialRing(juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour, float a0,
                                   float a1, float t)
{
    const float r = float(juce::jmin(area.getWidth(), area.getHeight())) / 2.0f;
    if (r <= 0.0f) return;
    juce::Path p;
    p.addCentredArc(float(area.getX()) + r, float(area.getY()) + r, juce::jmax(0.0f, r - t / 2.0f),
                    juce::jmax(0.0f, r - t / 2.0f), 0.0f, a0, a1, true);
    g.setColour(colour);
    g.strokePath(p, juce::PathStrokeType(t));
}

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
    const float lambda = (style.lightAngleMin + (style.lightAngleMax - style.lightAngleMin) * p) *
                         juce::MathConstants<float>::pi / 180.0f;
    auto ringStroke = juce::PathStrokeType(rw, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    if (style.outline > 0.0f)
    {
        const auto c = hovered(slider, dialOutline, 0.5f, style);
        if (!c.isTransparent())
        {
            const float e = rw + rs - style.outline / 2.0f;
            const float D = size - 2.0f * e;
            const float R = D > 0.0f ? D / 2.0f : 0.0f;
            g.setColour(c);
            g.strokePath(body, juce::PathStrokeType(style.outline),
                         juce::AffineTransform::scale(R).rotated(theta).translated(float(x) + e + R, float(y) + e + R));
        }
    }

    float m = mod != nullptr ? mod->getModulationValue() : 0.0f;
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
            if (origin > slider.getMinimum())
                thetaO = start + (end - start) * safeProportion(origin - slider.getMinimum(),
                                                                slider.getMaximum() - slider.getMinimum());
            float lo = juce::jmin(theta, thetaO), hi = juce::jmax(theta, thetaO);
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
} // namespace Tarq
