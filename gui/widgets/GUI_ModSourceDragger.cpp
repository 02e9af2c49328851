/*
 * Starts a drag that carries the kind, name and index given to setSource, and tells the
 * surrounding modulation mapping when it begins and ends. mouseDrag sets the dragging flag once a
 * drag has started, which prevents a second start during the same press. mouseUp reports an end
 * only if that flag is set, so a plain click reports nothing.
 */
#include "gui/widgets/GUI_ModSourceDragger.h"

#include "gui/skin/SkinColourIds.h"

GUI_ModSourceDragger::GUI_ModSourceDragger()
{
    setName("dragger");
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    setTitle("drag to modulate");
}

void GUI_ModSourceDragger::setSource(int newKind, const juce::String& name, int newIndex)
{
    kind = newKind;
    sourceName = name;
    index = newIndex;
    setDescription(name);
}

void GUI_ModSourceDragger::paint(juce::Graphics& g)
{
    // Two columns of three dots: the grip.
    g.setColour(Tarq::findSkinColour(*this, "text").withMultipliedAlpha(0.7f));
    const auto c = getLocalBounds().toFloat().getCentre();
    for (int col = -1; col <= 1; col += 2)
        for (int row = -1; row <= 1; ++row)
            g.fillEllipse(c.x + float(col) * 2.5f - 1.25f, c.y + float(row) * 5.0f - 1.25f, 2.5f, 2.5f);
}

void GUI_ModSourceDragger::mouseDrag(const juce::MouseEvent& e)
{
    if (dragging || e.getDistanceFromDragStart() < 4) return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    // Returning without setting the flag lets a later move of the same press try again.
    if (container == nullptr || container->isDragAndDropActive()) return;
    // The var passed to startDragging holds a counted reference to this object, so it is not
    // deleted by hand.
    auto* source = new Tarq::GUI_ModulationDragSource();
    source->kind = kind;
    source->sourceName = sourceName;
    source->index = index;
    // A cleared 1-pixel image keeps JUCE from using a snapshot of this component as the drag
    // picture.
    juce::Image pixel(juce::Image::ARGB, 1, 1, true);
    container->startDragging(juce::var(source), this, juce::ScaledImage(pixel), false);
    dragging = true;
    if (auto* mapping = Tarq::GUI_ModulationMapping::find(this)) mapping->modulationDragStarted(this);
}

void GUI_ModSourceDragger::mouseUp(const juce::MouseEvent&)
{
    if (!dragging) return;
    dragging = false;
    if (auto* mapping = Tarq::GUI_ModulationMapping::find(this)) mapping->modulationDragEnded();
}
