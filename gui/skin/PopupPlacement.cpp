/*
 * Finds the component a popup or menu belongs in by climbing the parents, and works out bounds
 * that stay in view. The core is keepInside, which tries the side of the anchor the owner asked
 * for, then the opposite side, then left or right of the anchor, and last clamps to the area's
 * edges. The overload taking a host feeds it shownArea, so parents that cut the host off count
 * too.
 */
#include "gui/skin/PopupPlacement.h"

#include "gui/skin/SkinSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tarq::PopupPlacement
{
juce::Component& hostFor(juce::Component& component)
{
    // The search begins at the parent, so a component that is itself a SkinSupport is passed over
    // here. With no parent at all, the fallback returns the component itself.
    if (auto* root = component.findParentComponentOfClass<SkinSupport>()) return *root;
    return *component.getTopLevelComponent();
}

juce::Component* menuParentFor(juce::Component& component)
{
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*>(&component)) return editor;
    return component.findParentComponentOfClass<juce::AudioProcessorEditor>();
}

juce::PopupMenu::Options menuOptions(juce::Component& target)
{
    return juce::PopupMenu::Options().withTargetComponent(&target).withParentComponent(menuParentFor(target));
}

juce::Rectangle<int> shownArea(const juce::Component& host)
{
    auto area = host.getLocalBounds();
    // Each parent's bounds are converted to host coordinates before the cut; a host scrolled
    // wholly out of a parent ends up with an empty area.
    for (auto* parent = host.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        area = area.getIntersection(host.getLocalArea(parent, parent->getLocalBounds()));
    return area;
}

juce::Rectangle<int> keepInside(juce::Rectangle<int> area, juce::Rectangle<int> anchor, juce::Rectangle<int> wanted,
                                int margin)
{
    juce::Rectangle<int> box(wanted.getX() + margin, wanted.getY() + margin,
                             juce::jmax(0, wanted.getWidth() - 2 * margin),
                             juce::jmax(0, wanted.getHeight() - 2 * margin));
    const auto fitsUpAndDown = [&](juce::Rectangle<int> b)
    { return b.getY() >= area.getY() && b.getBottom() <= area.getBottom(); };
    const auto fitsAcross = [&](juce::Rectangle<int> b)
    { return b.getX() >= area.getX() && b.getRight() <= area.getRight(); };
    // Below or above the anchor as wanted, at the distance wanted; else on the other side at that distance.
    const bool below = box.getCentreY() >= anchor.getCentreY();
    // With an anchor from y 100 to 120 and a box wanted at y 124, 50 high, the gap is 4: under
    // starts at 124 and over at 100 - 4 - 50 = 46.
    const int gap = below ? box.getY() - anchor.getBottom() : anchor.getY() - box.getBottom();
    const auto under = box.withY(anchor.getBottom() + gap), over = box.withY(anchor.getY() - gap - box.getHeight());
    if (fitsUpAndDown(below ? under : over))
        box = below ? under : over;
    else if (fitsUpAndDown(below ? over : under))
        box = below ? over : under;
    else
    {
        // Taller than the room on either side: beside the anchor, on the side it leans to where that has room.
        const auto right = box.withX(anchor.getRight()), left = box.withX(anchor.getX() - box.getWidth());
        const bool leansRight = box.getCentreX() >= anchor.getCentreX();
        if (fitsAcross(leansRight ? right : left))
            box = leansRight ? right : left;
        else if (fitsAcross(leansRight ? left : right))
            box = leansRight ? left : right;
    }
    // Then along the edges; one larger than the area keeps its top left corner in it.
    box.setX(juce::jmax(area.getX(), juce::jmin(box.getX(), area.getRight() - box.getWidth())));
    box.setY(juce::jmax(area.getY(), juce::jmin(box.getY(), area.getBottom() - box.getHeight())));
    // Only the position changes: the caller gets its full size back, with the margin put outside
    // the box again.
    return wanted.withPosition(box.getX() - margin, box.getY() - margin);
}

juce::Rectangle<int> keepInside(const juce::Component& host, juce::Rectangle<int> anchor, juce::Rectangle<int> wanted,
                                int margin)
{
    return keepInside(shownArea(host), anchor, wanted, margin);
}
} // namespace Tarq::PopupPlacement
