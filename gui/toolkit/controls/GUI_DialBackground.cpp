/*
 * Follows a slider as a component listener and keeps itself directly behind it in the same parent.
 * updateBounds merges the areas of ring, caption and shadow into one rectangle, takes it as its
 * bounds and stores each part relative to it; paint and hitTest work from those stored parts.
 * Nothing is laid out until skinChanged has run once, and updateVisibility must follow
 * updateBounds because it hides a component without size. A double-click leads through an
 * asynchronous update to the value entry, and closeEditor writes the typed value back to the
 * slider.
 */
#include "gui/toolkit/controls/GUI_DialBackground.h"

#include "foundation/TextUtilities.h"
#include "gui/toolkit/controls/Disabler.h"
#include "gui/toolkit/controls/GUI_Dial.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include <cmath>

namespace Tarq
{
namespace
{
const DialStyle& styleFor(GUI_LookAndFeel& lf, juce::Slider& dial)
{
    // A slider that is not a GUI_Dial carries no style name, so the look-and-feel is asked with an
    // empty one.
    auto* d = dynamic_cast<GUI_Dial*>(&dial);
    return lf.getDialStyle(d != nullptr ? d->styleName : juce::String());
}
} // namespace

GUI_DialBackground::GUI_DialBackground(juce::Slider& d) : dial(d)
{
    setInterceptsMouseClicks(true, true);
    // Only the registration happens here; joining the dial's parent waits for
    // componentParentHierarchyChanged.
    dial.addComponentListener(this);
}

GUI_DialBackground::~GUI_DialBackground()
{
    // The dial must still exist at this point. As a member of GUI_Dial the background is destroyed
    // before the slider base, which satisfies that. A pending update must be cancelled so that it
    // cannot arrive for a destroyed object.
    dial.removeComponentListener(this);
    cancelPendingUpdate();
}

void GUI_DialBackground::setValueText(const juce::String& text)
{
    // Empty text makes paint fall back to the label.
    if (text == valueText) return;
    valueText = text;
    repaint();
}

void GUI_DialBackground::componentParentHierarchyChanged(juce::Component&)
{
    if (auto* parent = dial.getParentComponent())
    {
        // The background is added invisibly and moved behind the dial, which works only between
        // siblings. Bounds come before visibility, which depends on them. The parent check avoids
        // adding it again when only a more distant ancestor changed.
        if (getParentComponent() != parent) parent->addChildComponent(this);
        toBehind(&dial);
        updateBounds();
        updateVisibility();
    }
    else if (auto* p = getParentComponent())
        p->removeChildComponent(this);
}

void GUI_DialBackground::componentMovedOrResized(juce::Component&, bool, bool)
{
    updateBounds();
    updateVisibility();
}

void GUI_DialBackground::componentVisibilityChanged(juce::Component&)
{
    if (dial.isVisible())
    {
        updateBounds();
        updateVisibility();
    }
    else
        setVisible(false);
}

void GUI_DialBackground::skinChanged()
{
    // Until this is set updateBounds returns early, so the component keeps its zero size and stays
    // hidden.
    layoutReady = true;
    updateBounds();
    updateVisibility();
}

void GUI_DialBackground::updateVisibility()
{
    setVisible(dial.isVisible() && getWidth() > 0 && getHeight() > 0);
}

void GUI_DialBackground::updateBounds()
{
    auto* lf = dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel());
    if (!layoutReady || lf == nullptr) return;
    const auto& style = styleFor(*lf, dial);
    const auto db = dial.getBounds();
    // Everything up to the final setBounds is in the coordinates of the dial's parent.
    const float X = float(db.getX()), Y = float(db.getY()), W = float(db.getWidth()), H = float(db.getHeight());
    juce::Rectangle<float> U;
    bool any = false;
    auto add = [&](juce::Rectangle<float> r)
    {
        // Empty parts are left out of the union, and the first real part starts it, so the unset U
        // never contributes.
        if (r.isEmpty()) return;
        U = any ? U.getUnion(r) : r;
        any = true;
    };
    juce::Rectangle<float> ring, caption, shadow;
    bool hasRing = false, hasCaption = false, hasShadow = false;
    if (style.ringWidth > 0.0f || style.tickLength > 0.0f)
    {
        ring = {X, Y, W, H};
        hasRing = true;
        add(ring);
    }
    if (label.isNotEmpty() && style.labelSize > 0.1f)
    {
        // Centred under the dial before the offsets apply: for a dial 60 wide at x 100 and a label
        // width of 80, x is 100 + (60 - 80) / 2 = 90. The height is 4/3 of the label size, so 12
        // gives 16.
        caption = {X + (W - float(style.labelWidth)) * 0.5f + style.labelOffsetX, Y + H + style.labelOffsetY,
                   float(juce::jmax(0, style.labelWidth)), juce::jmax(0.0f, style.labelSize * 4.0f / 3.0f)};
        hasCaption = true;
        add(caption);
    }
    if (isColourSpecified(GUI_LookAndFeel::shadowColour) || lf->isColourSpecified(GUI_LookAndFeel::shadowColour))
    {
        if (!findColour(GUI_LookAndFeel::shadowColour, true).isTransparent())
        {
            // Diameter left inside the ring and its space: a width of 60 with a ring of 3 and a
            // space of 2 leaves 50. The shadow's size and distance scale with it; with a blur of 8
            // and a size of 1 the radius is 8 + 25 = 33.
            const float d = W - 2.0f * (style.ringWidth + style.ringSpace);
            const float r = float(style.shadowBlur) + 0.5f * style.shadowSize * d;
            const float cx = X + W / 2.0f, cy = Y + H / 2.0f;
            shadow = {cx - r + style.shadowDistanceX * d, cy - r + style.shadowDistanceY * d, juce::jmax(0.0f, 2 * r),
                      juce::jmax(0.0f, 2 * r)};
            hasShadow = true;
            add(shadow);
        }
    }
    if (!any)
    {
        // With nothing to draw the size becomes zero, which updateVisibility turns into hidden.
        setBounds(db.getX(), db.getY(), 0, 0);
        return;
    }
    const float fx = std::floor(U.getX()), fy = std::floor(U.getY());
    if (hasRing) ringRect = ring.translated(-fx, -fy).toNearestInt();
    if (hasCaption) captionRect = caption.translated(-U.getX(), -U.getY());
    if (hasShadow) shadowRect = shadow.translated(-U.getX(), -U.getY());
    // Rounded outwards so that no part is cut off: edges at 89.5 and 170.2 become 89 and 171, a
    // width of 82.
    setBounds(int(fx), int(fy), int(std::ceil(U.getRight()) - fx), int(std::ceil(U.getBottom()) - fy));
}

bool GUI_DialBackground::hitTest(int x, int y)
{
    // Only the caption and visible children, such as an open editor placed here, take the mouse.
    // Over the ring, ticks and shadow it passes through to whatever lies beneath.
    if (captionRect.contains(float(x), float(y))) return true;
    for (auto* child : getChildren())
        if (child->isVisible() && child->hitTest(x - child->getX(), y - child->getY())) return true;
    return false;
}

void GUI_DialBackground::enablementChanged() { Disabler::updateDisabledAlpha(*this); }

void GUI_DialBackground::paint(juce::Graphics& g)
{
    auto* lf = dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel());
    if (lf == nullptr) return;
    const auto& style = styleFor(*lf, dial);
    const auto rp = dial.getRotaryParameters();
    const float start = rp.startAngleRadians, end = rp.endAngleRadians;
    if (style.ringWidth > 0.0f)
    {
        const auto c = findColour(GUI_LookAndFeel::dialRing, true);
        if (!c.isTransparent()) lf->drawDialRing(g, ringRect, c, start, end, style.ringWidth);
    }
    if (tickCount != 0 && style.tickLength > 0.0f && style.tickWidth > 0.0f)
    {
        const auto c = findColour(GUI_LookAndFeel::dialTicks, true);
        if (!c.isTransparent())
        {
            const float m = float(juce::jmin(ringRect.getWidth(), ringRect.getHeight()));
            const auto centre = ringRect.toFloat().getCentre();
            juce::Path ticks;
            for (int i = 0; i < tickCount; ++i)
            {
                // One tick sits at the start.
                const float t = tickCount > 1 ? float(i) / float(tickCount - 1) : 0.0f;
                // Angles run clockwise from the top, hence plus sine for x and minus cosine for y.
                // Three ticks from -2 to 2 radians stand at -2, 0 and 2, the middle one pointing
                // straight up.
                const float a = start + (end - start) * t;
                const float r0 = m / 2.0f - style.tickLength, r1 = m / 2.0f;
                ticks.startNewSubPath(centre.x + r0 * std::sin(a), centre.y - r0 * std::cos(a));
                ticks.lineTo(centre.x + r1 * std::sin(a), centre.y - r1 * std::cos(a));
            }
            g.setColour(c);
            g.strokePath(ticks, juce::PathStrokeType(style.tickWidth, juce::PathStrokeType::beveled,
                                                     juce::PathStrokeType::rounded));
        }
    }
    // The caption is left out while the editor is open, since its background is transparent and
    // the text would show through. A value takes precedence over the label and is not title-cased.
    if (!entry.isOpen() && (valueText.isNotEmpty() || label.isNotEmpty()) && style.labelSize > 0.1f)
    {
        const auto c = findColour(GUI_LookAndFeel::labelColour, true);
        if (!c.isTransparent())
        {
            const auto text = valueText.isNotEmpty() ? valueText : (titleCaseLabel ? toTitleCase(label) : label);
            g.setColour(c);
            g.setFont(lf->getFont(600, style.labelSize));
            g.drawText(text, captionRect, juce::Justification::centred, false);
        }
    }
    if (shadowRect.getWidth() > 0.0f && shadowRect.getHeight() > 0.0f)
    {
        const auto c = findColour(GUI_LookAndFeel::shadowColour, true);
        if (!c.isTransparent())
        {
            // The colour set for ticks or caption also carries an opacity that would apply to the
            // image, so it is reset.
            g.setOpacity(1.0f);
            g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
            const auto& image = lf->getDialShadowImage(style, shadowRect, c);
            const float p = float(dial.valueToProportionOfLength(dial.getValue()));
            // The shadow turns with the knob; a proportion that is not finite counts as 0, the
            // start angle.
            const float angle = start + (end - start) * (std::isfinite(p) ? p : 0.0f);
            const float iw = float(image.getWidth()), ih = float(image.getHeight());
            // The rotation comes first because its pivot is in image pixels; scaling to shadowRect
            // and moving into place follow.
            const auto t = juce::AffineTransform::rotation(angle, iw / 2.0f, ih / 2.0f)
                               .scaled(shadowRect.getWidth() / iw, shadowRect.getHeight() / ih)
                               .translated(shadowRect.getX(), shadowRect.getY());
            g.drawImageTransformed(image, t, false);
        }
    }
}

void GUI_DialBackground::mouseUp(const juce::MouseEvent& e)
{
    // The editor opens later from the message loop, not inside this mouse callback.
    if (isEnabled() && e.getNumberOfClicks() == 2 && !entry.isOpen()) triggerAsyncUpdate();
}

void GUI_DialBackground::handleAsyncUpdate()
{
    // Tested again because openEditor calls this directly and may have opened the entry since the
    // double-click.
    if (entry.isOpen()) return;
    auto* lf = dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel());
    const float labelSize = lf != nullptr ? styleFor(*lf, dial).labelSize : 17.5f;
    juce::Component* parent = this;
    // The editor goes into the nearest ancestor marked isSkinSupport, where this component's
    // bounds do not clip it; without one it becomes a child here.
    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (p->getProperties().getWithDefault("isSkinSupport", false))
        {
            parent = p;
            break;
        }
    auto* editor = &entry.open();
    editor->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor->getProperties().set("borderWidth", 0.0);
    editor->clearFocusOnlyWhileEditing();
    editor->setFontFollowsHeight(false);
    if (lf != nullptr) editor->setFont(lf->getFont(500, labelSize));

    const int left = int(std::floor(captionRect.getX())), top = int(std::floor(captionRect.getY()));
    const int right = int(std::ceil(captionRect.getRight())), bottom = int(std::ceil(captionRect.getBottom()));
    const auto r = parent->getLocalArea(this, juce::Rectangle<int>(left, top + 2, right - left, bottom - top));
    const int k = int(captionRect.getWidth()) / 6;
    // Narrowed by a sixth of the caption on each side and made 4 pixels taller. Without scaling, a
    // caption of 80 by 16 at (0, 62) gives k = 13 and an editor of 54 by 20 at (13, 62), in this
    // component's coordinates.
    editor->setBounds(r.getX() + k, r.getY() - 2, juce::jmax(0, r.getWidth() - 2 * k), r.getHeight() + 4);
    editor->setText(dial.getTextFromValue(dial.getValue()), true);
    editor->setJustification(juce::Justification::centred);
    editor->onReturnKey = [this] { closeEditor(true); };
    editor->onEscapeKey = [this] { closeEditor(false); };
    // Losing the focus commits like Return; only Escape discards the text.
    editor->onFocusLost = [this] { closeEditor(true); };
    parent->addAndMakeVisible(editor, -1);
    // A component must be showing to take the keyboard focus, so this follows addAndMakeVisible.
    editor->grabKeyboardFocus();
    editor->selectAll();
    repaint();
}

void GUI_DialBackground::closeEditor(bool commit)
{
    // Makes a repeated call harmless, for instance a focus loss reported after Return has closed
    // the entry.
    if (!entry.isOpen()) return;
    const auto text = entry.close();
    if (commit) dial.setValue(dial.getValueFromText(text), juce::sendNotificationAsync);
    repaint();
}
} // namespace Tarq
