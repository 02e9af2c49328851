/*
 * Keeps the owner's last picture in an image and repaints just the parts that went stale. paint()
 * fits the image to the current scale and pixel offset, asks readRecords to run the owner's
 * painting into it, then draws the image whatever the answer was. A refusal leaves validArea as it
 * was and starts a timer, whose callback repaints the stale rest and so leads back to paint().
 * validArea is in the owner's coordinates, while the image is in physical pixels.
 */
#include "gui/editor/RecordsPaintGate.h"

RecordsPaintGate::RecordsPaintGate(juce::Component& c, ReadRecords read) : owner(c), readRecords(std::move(read)) {}

RecordsPaintGate::~RecordsPaintGate()
{
    stopTimer();
}

void RecordsPaintGate::paint(juce::Graphics& g)
{
    scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    // Where the component's origin falls between the screen's pixels: the image is drawn on that grid, so that it
    // goes on screen pixel for pixel as a direct paint would (at a scale such as 0.8 the origin falls between two).
    juce::Point<float> offset;
    if (auto* top = owner.getTopLevelComponent(); top != nullptr && top != &owner)
    {
        const auto origin = top->getLocalPoint(&owner, juce::Point<float>());
        const float ownScale = top->getLocalPoint(&owner, juce::Point<float>(1.0f, 0.0f)).getDistanceFrom(origin);
        if (ownScale > 0.0f)
        {
            // With scale 0.8 and ownScale 1, an origin at x = 3 lies at device pixel 2.4, so the
            // offset is 0.4.
            const auto device = origin * (scale / ownScale);
            offset = {device.x - std::floor(device.x), device.y - std::floor(device.y)};
        }
    }
    // A width of 10 at scale 0.8 and offset 0.4 spans 0.4 to 8.4 and so needs 9 pixels.
    const auto imageBounds = (bounds.toFloat() * scale).translated(offset.x, offset.y).getSmallestIntegerContainer()
                                 .withZeroOrigin();
    if (image.isNull() || image.getBounds() != imageBounds || offset != imageOffset)
    {
        image = juce::Image(owner.isOpaque() ? juce::Image::RGB : juce::Image::ARGB, juce::jmax(1, imageBounds.getRight()),
                            juce::jmax(1, imageBounds.getBottom()), !owner.isOpaque());
        imageOffset = offset;
        validArea.clear();
    }
    if (!validArea.containsRectangle(bounds))
    {
        const bool painted = readRecords(
            [this, &bounds]
            {
                juce::Graphics imageGraphics(image);
                auto& context = imageGraphics.getInternalContext();
                context.addTransform(juce::AffineTransform::scale(scale).translated(imageOffset));
                for (const auto& valid : validArea)
                    context.excludeClipRectangle(valid);
                if (!owner.isOpaque())
                {
                    // Old pixels are replaced by transparent ones; otherwise translucent painting
                    // would blend with the previous picture.
                    context.setFill(juce::Colours::transparentBlack);
                    context.fillRect(bounds, true);
                    context.setFill(juce::Colours::black);
                }
                // The owner's alpha is left out here, as it is applied when the image is drawn.
                owner.paintEntireComponent(imageGraphics, true);
            });
        if (painted)
            validArea = bounds;
        else if (!isTimerRunning())
            startTimer(20);
    }
    g.setColour(juce::Colours::black.withAlpha(owner.getAlpha()));
    g.drawImageTransformed(image,
                           juce::AffineTransform::translation(-imageOffset.x, -imageOffset.y).scaled(1.0f / scale), false);
}

bool RecordsPaintGate::invalidateAll()
{
    validArea.clear();
    return true;
}

bool RecordsPaintGate::invalidate(const juce::Rectangle<int>& area)
{
    validArea.subtract(area);
    return true;
}

void RecordsPaintGate::releaseResources()
{
    // validArea can stay: the next paint finds the image null and clears it.
    image = {};
}

void RecordsPaintGate::timerCallback()
{
    // Whatever was left unpainted is painted at the next paint the records allow.
    stopTimer();
    juce::RectangleList<int> stale(owner.getLocalBounds());
    stale.subtract(validArea);
    for (const auto& area : stale)
        owner.repaint(area);
}
