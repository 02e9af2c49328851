/*
 * Turns icon names into drawables and into outlines fitted to an area, and paints those outlines
 * in a passive icon and a button. createIconDrawable finds and parses the SVG text; getIconImage
 * and getSvgIconPath fit the result and keep it in two process-wide maps, one record per name.
 * PathIcon and PathButton ask for their outline at every paint and supply the colour themselves,
 * so the SVG's own colours are lost there. The maps have no lock, so the outline functions must be
 * called from one thread.
 */
#include "gui/toolkit/drawing/Icons.h"

#include "foundation/Assets.h"
#include "gui/toolkit/controls/Disabler.h"
#include "gui/toolkit/drawing/InlineIcons.h"
#include "gui/toolkit/lookandfeel/LookAndFeel.h"

#include <BinaryData.h>

#include <unordered_map>

namespace Tarq
{
namespace Icons
{
const char* const clock =
    "inline:clock/<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\"><path d=\"M256 16a240 240 0 1 0 0 480"
    "a240 240 0 1 0 0-480zm0 56a184 184 0 1 1 0 368a184 184 0 1 1 0-368zm-24 56v140l112 68l24-40l-88-52V128z\"/></svg>";
const char* const deleteCross =
    "inline:delete/<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 320 512\"><path d=\"M40 136l40-40l80 80l80-80"
    "l40 40l-80 80l80 80l-40 40l-80-80l-80 80l-40-40l80-80z\"/></svg>";
const char* const timesCircle =
    "inline:times-cirlce/<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 512 512\"><path d=\"M256 16a240 240 0 1 0"
    " 0 480a240 240 0 1 0 0-480zm-96 152l40-40l56 56l56-56l40 40l-56 56l56 56l-40 40l-56-56l-56 56l-40-40l56-56z\"/></svg>";
const char* const chevronDown =
    "inline:chevronDown/<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 6\"><path d=\"M0 1l1-1l3 3l3-3l1 1l-4 4z\"/></svg>";
} // namespace Icons

namespace
{
// Holds the last outline built for a name, with the area (after the inset) and placement it was
// fitted to. An empty path means not built or failed, so such an icon is tried again at each
// request.
struct CachedIcon
{
    juce::Rectangle<float> area;
    int placement = 0;
    juce::Path path;
};

std::unordered_map<juce::String, CachedIcon>& iconCache()
{
    // References to elements of an unordered_map survive the adding of others, so a returned path
    // is not disturbed when another icon is cached.
    static std::unordered_map<juce::String, CachedIcon> cache;
    return cache;
}

std::unordered_map<juce::String, CachedIcon>& svgCache()
{
    static std::unordered_map<juce::String, CachedIcon> cache;
    return cache;
}

juce::Rectangle<float> insetArea(juce::Rectangle<float> area, float inset)
{
    // An area of 100 by 40 with inset 0.1 loses 4 on each side and becomes 92 by 32. Insets above
    // 0.5 end at zero size instead of a negative one.
    const float m = juce::jmin(area.getWidth(), area.getHeight()) * inset;
    return {area.getX() + m, area.getY() + m, juce::jmax(0.0f, area.getWidth() - 2 * m),
            juce::jmax(0.0f, area.getHeight() - 2 * m)};
}

std::unique_ptr<juce::Drawable> drawableFromXml(const juce::String& text)
{
    auto xml = juce::parseXML(text);
    return xml != nullptr ? juce::Drawable::createFromSVG(*xml) : nullptr;
}
} // namespace

std::unique_ptr<juce::Drawable> createIconDrawable(const juce::String& name)
{
    if (name.startsWith("inline:"))
    {
        // A bare "inline:" + key names one of the program's own inline icons.
        if (!name.containsChar('/')) return drawableFromXml(InlineIcons::find(name.substring(7)));
        // The cut is at the first slash, because the SVG text after it contains slashes of its
        // own.
        return drawableFromXml(name.fromFirstOccurrenceOf("/", false, false));
    }
    // For example, "cursor-pencil-alt.svg" is looked up as "cursorpencilalt_svg".
    const auto resource = name.removeCharacters("-").replace(".", "_");
    int size = 0;
    const char* data = BinaryData::getNamedResource(resource.toRawUTF8(), size);
    if (data == nullptr || size <= 0) return nullptr;
    return drawableFromXml(juce::String::fromUTF8(data, size));
}

const juce::Path& getIconImage(const juce::String& name, int placement, juce::Rectangle<float> area, float inset)
{
    area = insetArea(area, inset);
    const bool isInline = name.startsWith("inline:");
    // The SVG text is left out of the key, which keeps it short but means that two different
    // inline pictures need different short names. A bare "inline:" name has no slash and is its
    // own key.
    const auto key = isInline ? name.upToFirstOccurrenceOf("/", false, false) : name;
    auto& record = iconCache()[key];
    // One icon shown at two sizes rebuilds its outline at each switch between them, since the
    // record holds a single size.
    if (!record.path.isEmpty() && record.area == area && record.placement == placement) return record.path;
    // A resource name may carry a folder in front, which is dropped here; inline names stay whole
    // because their text is full of slashes.
    const auto source = isInline ? name : name.fromLastOccurrenceOf("/", false, false);
    record.area = area;
    record.placement = placement;
    // The old outline must go before the attempt, or a failed load would return it labelled with
    // the new area.
    record.path.clear();
    if (auto drawable = createIconDrawable(source))
    {
        drawable->setTransformToFit(area, juce::RectanglePlacement(placement));
        // The outline comes out with the fitting transform applied. For a shape with a visible
        // stroke it is the outline of that stroke, so line icons can be filled like solid ones.
        record.path = drawable->getOutlineAsPath();
    }
    return record.path;
}

const juce::Path& getSvgIconPath(const juce::String& name, int placement, juce::Rectangle<float> area, float inset)
{
    area = insetArea(area, inset);
    auto& record = svgCache()[name];
    if (!record.path.isEmpty() && record.area == area && record.placement == placement) return record.path;
    record.area = area;
    record.placement = placement;
    record.path.clear();
    const auto [data, size] = getAssetData("svg/" + name + ".svg");
    if (size > 0)
        if (auto drawable = drawableFromXml(juce::String::fromUTF8(static_cast<const char*>(data), size)))
        {
            drawable->setTransformToFit(area, juce::RectanglePlacement(placement));
            record.path = drawable->getOutlineAsPath();
        }
    return record.path;
}

const juce::Path& getIconImage(const juce::String& name, juce::Component& c, float ratio)
{
    // The ratio is already applied to the bounds here, so the inset passed on is 0; passing it
    // again would shrink the icon twice.
    return getIconImage(name, 0, insetArea(c.getLocalBounds().toFloat(), ratio), 0.0f);
}

PathIcon::PathIcon(const juce::String& i, float ratio) : juce::Component("icon"), icon(i), sizeRatio(ratio) {}

void PathIcon::paint(juce::Graphics& g)
{
    g.setColour(findColour(0x3000200, true));
    g.fillPath(getIconImage(icon, *this, sizeRatio));
}

PathButton::PathButton() : juce::Button({})
{
    setWantsKeyboardFocus(false);
    repaint();
}

PathButton::PathButton(const juce::String& i, int square, float ratio) : PathButton()
{
    icon = i;
    squareArea = square;
    sizeRatio = ratio;
}

PathButton::PathButton(const juce::String& name, const juce::String& i, int square, float ratio)
    : PathButton(name, i, {}, square, ratio)
{
}

PathButton::PathButton(const juce::String& name, const juce::String& i, const juce::String& on, int square, float ratio)
    : juce::Button(name)
{
    setWantsKeyboardFocus(false);
    setName(name);
    setTitle(name);
    icon = i;
    iconOn = on;
    squareArea = square;
    sizeRatio = ratio;
    repaint();
}

// The path shows only while no icon name applies, since paintButton prefers the names. Nothing is
// repainted here, so a visible button needs a repaint call afterwards.
void PathButton::setPath(const juce::Path& p, int stroke, int square, float thickness, float ratio)
{
    path = p;
    strokePath = stroke;
    squareArea = square;
    strokeThickness = thickness;
    sizeRatio = ratio;
}

void PathButton::setColours(juce::Colour i, juce::Colour hover, juce::Colour on)
{
    setColoursOf(*this, i, hover, on);
}

void PathButton::setColoursOf(juce::Component& c, juce::Colour i, juce::Colour hover, juce::Colour on)
{
    c.setColour(backgroundColourId, juce::Colours::transparentBlack);
    c.setColour(backgroundHoverColourId, juce::Colours::transparentBlack);
    c.setColour(backgroundOnColourId, juce::Colours::transparentBlack);
    c.setColour(backgroundOnHoverColourId, juce::Colours::transparentBlack);
    c.setColour(iconColourId, i);
    c.setColour(iconHoverColourId, hover);
    c.setColour(iconOnColourId, on);
    // A button that is on and hovered gets the colour halfway between its on and hover colours.
    c.setColour(iconOnHoverColourId, on.interpolatedWith(hover, 0.5f));
}

void PathButton::setColourIds(int i, int hover, int on)
{
    // The ids are resolved now, through the parents too, and stored as plain colours. Call this
    // again after the button moves to another parent or those colours change.
    setColours(findColour(i, true), findColour(hover, true), findColour(on, true));
}

void PathButton::setBlendedColours(juce::Colour base, juce::Colour accent)
{
    setBlendedColoursOf(*this, base, accent);
}

// The background starts near the base colour and the icon a third of the way to the accent. When
// on, the two swap: accent behind, base for the icon. interpolatedWith(accent, 0.1f) means one
// tenth of the way to the accent.
void PathButton::setBlendedColoursOf(juce::Component& c, juce::Colour base, juce::Colour accent)
{
    c.setColour(backgroundColourId, base.interpolatedWith(accent, 0.1f));
    c.setColour(backgroundHoverColourId, base.interpolatedWith(accent, 0.2f));
    c.setColour(backgroundOnColourId, accent);
    c.setColour(backgroundOnHoverColourId, accent.interpolatedWith(base, 0.25f));
    c.setColour(iconColourId, base.interpolatedWith(accent, 0.33f));
    c.setColour(iconHoverColourId, base.interpolatedWith(accent, 0.5f));
    c.setColour(iconOnColourId, base);
    c.setColour(iconOnHoverColourId, base);
}

void PathButton::setBlendedColourIds(int base, int accent)
{
    setBlendedColours(findColour(base, true), findColour(accent, true));
}

void PathButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const float h = float(getHeight());
    // A square area takes its width from the height and sits at the left edge, so the rest of a
    // wider button stays unpainted.
    const float w = squareArea != 0 ? h : float(getWidth());
    // The margin follows the height on all sides: 60 by 20 with a ratio of 0.2 leaves 4 all round,
    // an area of 52 by 12.
    const float m = sizeRatio * h;
    const juce::Rectangle<float> area(m, m, juce::jmax(w - 2 * m, 0.0f), juce::jmax(h - 2 * m, 0.0f));
    const bool on = getToggleState();
    // When on, a button without iconOn falls back to icon, and with neither to the unit-square
    // path. That path takes its margins from each side separately: 60 by 20 with a ratio of 0.2
    // gives 36 by 12 at (12, 4), stretched to fit.
    juce::Path shape;
    if (on && iconOn.isNotEmpty()) shape = getIconImage(iconOn, iconPlacement, area, 0.0f);
    else if (icon.isNotEmpty()) shape = getIconImage(icon, iconPlacement, area, 0.0f);
    else
        shape = path, shape.applyTransform(juce::AffineTransform::scale((1 - 2 * sizeRatio) * w, (1 - 2 * sizeRatio) * h)
                                               .translated(sizeRatio * w, sizeRatio * h));
    // With the default factors a disabled button loses all saturation and keeps 0.375 of its
    // brightness, so colours turn to dark greys; the alpha is kept.
    auto adjust = [&](juce::Colour c)
    {
        if (isEnabled()) return c;
        return juce::Colour(c.getHue(), c.getSaturation() * disabledSaturation, c.getBrightness() * disabledBrightness,
                            c.getFloatAlpha());
    };
    const auto back = adjust(findColour(on ? (highlighted ? backgroundOnHoverColourId : backgroundOnColourId)
                                           : (highlighted ? backgroundHoverColourId : backgroundColourId),
                                        true));
    if (!back.isTransparent() && w > 0 && h > 0)
    {
        // A positive roundness is a share of half the height: for a height of 20, 1 gives a radius
        // of 10 and 0.5 gives 5. A negative one is the radius itself, so -3 means 3 pixels.
        const float r = backgroundRoundness < 0 ? -backgroundRoundness : 0.5f * h * backgroundRoundness;
        const bool left = isConnectedOnLeft(), right = isConnectedOnRight(), top = isConnectedOnTop(),
                   bottom = isConnectedOnBottom();
        juce::Path bg;
        // A corner is rounded only if neither side that meets there joins another button, so a row
        // of connected buttons reads as one bar.
        bg.addRoundedRectangle(0, 0, w, h, r, r, !left && !top, !right && !top, !left && !bottom, !right && !bottom);
        g.setColour(back);
        g.fillPath(bg);
    }
    g.setColour(adjust(findColour(on ? (highlighted ? iconOnHoverColourId : iconOnColourId)
                                     : (highlighted ? iconHoverColourId : iconColourId),
                                  true)));
    if (strokePath != 0) g.strokePath(shape, juce::PathStrokeType(strokeThickness));
    else g.fillPath(shape);
}

void PathButton::clicked(const juce::ModifierKeys& mods)
{
    // This runs before the base class and before the button's listeners and onClick. The callback
    // must not delete the button, which is still used on the next line.
    if (onClickWithModifiers) onClickWithModifiers(mods);
    juce::Button::clicked(mods);
}

void PathButton::applyFocusPolicy()
{
    // Under any other look and feel the focus setting stays as it was, which is off after
    // construction. The look and feel can come from a parent, so this is applied again when either
    // changes.
    if (auto* lf = dynamic_cast<LookAndFeel*>(&getLookAndFeel())) setWantsKeyboardFocus(lf->isKeyboardFocusEnabled());
}

void PathButton::lookAndFeelChanged()
{
    juce::Button::lookAndFeelChanged();
    applyFocusPolicy();
}

void PathButton::parentHierarchyChanged()
{
    juce::Button::parentHierarchyChanged();
    applyFocusPolicy();
}

void PathButton::enablementChanged()
{
    juce::Button::enablementChanged();
    Disabler::updateDisabledAlpha(*this);
}
} // namespace Tarq
