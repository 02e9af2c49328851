/*
 * Lays out a zoomed and scrolled view by giving the editor a width of zoom times the frame's and
 * moving its left edge to minus the scroll. Zoom and scroll are the whole view state, and
 * resized() turns them into bounds. After a zoom change resized() has to run before setScroll(),
 * because the scroll limit comes from the editor's current width, and once more afterwards to
 * apply the new scroll.
 */
#include "gui/pages/layer/GUI_EnvelopeFrame.h"

GUI_EnvelopeFrame::GUI_EnvelopeFrame(Tarq::GUI_Envelope& e) : editor(e)
{
    addAndMakeVisible(scrollBar);
    addAndMakeVisible(editor);
    addAndMakeVisible(zoomStrip);
    scrollBar.addListener(this);
    editor.addMouseListener(&pan, true);
}

// The editor is only referenced and may live on, so it must not keep a pointer to the pan
// listener.
GUI_EnvelopeFrame::~GUI_EnvelopeFrame()
{
    editor.removeMouseListener(&pan);
    scrollBar.removeListener(this);
}

// With a 400 pixel frame at zoom 2.5 the editor is 1000 wide, so the scroll stays within 0 to 600.
void GUI_EnvelopeFrame::setScroll(float s)
{
    const float limit = float(editor.getWidth() - getWidth());
    scroll = s < 0.0f ? 0.0f : juce::jmin(limit, s);
}

void GUI_EnvelopeFrame::resized()
{
    const auto b = getLocalBounds();
    const int sh = juce::jmin(b.getHeight(), 8), sw = juce::jmin(b.getWidth(), 25);
    zoomStrip.setBounds(b.getRight() - sw, b.getBottom() - sh, sw, sh);
    scrollBar.setBounds(b.getX(), b.getBottom() - sh, b.getWidth() - sw, sh);
    editor.setBounds(-int(scroll), 0, int(float(getWidth()) * zoom), b.getHeight() - sh);
    // Silent updates, so that laying out does not come back through scrollBarMoved().
    scrollBar.setRangeLimits(0.0, double(editor.getWidth()), juce::dontSendNotification);
    scrollBar.setCurrentRange(double(scroll), double(getWidth()), juce::dontSendNotification);
    zoomStrip.repaint();
}

void GUI_EnvelopeFrame::scrollBarMoved(juce::ScrollBar*, double start)
{
    scroll = float(start);
    editor.setTopLeftPosition(-int(start), editor.getY());
}

void GUI_EnvelopeFrame::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY != 0.0f)
    {
        // The first resized() keeps the editor's left edge in place, so px is still the pixel
        // under the pointer after zooming. The time that slid away from it is then scrolled back.
        const float px = float(e.getEventRelativeTo(&editor).x);
        const float before = editor.screenToX(px);
        const float dy = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
        zoom = juce::jlimit(1.0f, 10.0f, zoom * (1.0f + dy * -0.7f));
        resized();
        const float after = editor.screenToX(px);
        setScroll(scroll - editor.xToWidth(after - before));
        resized();
    }
    if (wheel.deltaX != 0.0f)
    {
        setScroll(scroll + wheel.deltaX * -30.0f);
        resized();
    }
}

void GUI_EnvelopeFrame::GUI_Zoom::mouseDown(const juce::MouseEvent&)
{
    centreAtPress = frame.timeAtFramePixel(float(frame.getWidth() / 2));
    zoomAtPress = frame.zoom;
}

void GUI_EnvelopeFrame::GUI_Zoom::mouseDrag(const juce::MouseEvent& e)
{
    // Counted from the zoom at the press, not the last drag: 20 pixels to the left from zoom 1
    // gives 3.
    frame.zoom = juce::jlimit(1.0f, 10.0f, zoomAtPress - 0.1f * float(e.getDistanceFromDragStartX()));
    frame.resized();
    const float now = frame.timeAtFramePixel(float(frame.getWidth() / 2));
    frame.setScroll(frame.scroll - frame.editor.xToWidth(now - centreAtPress));
    frame.resized();
}

void GUI_EnvelopeFrame::GUI_Zoom::paint(juce::Graphics& g)
{
    const auto c = isColourSpecified(0x2000004) ? findColour(0x2000004) : juce::Colours::white;
    g.fillAll(c.withAlpha(0.2f));
    // The bar is empty at zoom 1 and full at 10; 5.5 fills the middle half.
    const float w = (frame.zoom - 1.0f) / 9.0f * float(getWidth());
    g.setColour(c.withAlpha(0.5f));
    g.fillRect(juce::Rectangle<float>((float(getWidth()) - w) * 0.5f, 0.0f, w, float(getHeight())));
}

void GUI_EnvelopeFrame::PanListener::mouseDown(const juce::MouseEvent& e)
{
    // Drawing with the pencil keeps the drag for itself.
    if (!e.mods.isLeftButtonDown() || frame.editor.isPencilOn()) return;
    const auto at = e.getEventRelativeTo(&frame.editor).position;
    if (frame.editor.getPointAt(at) >= 0 || frame.editor.getSegmentAt(at) >= 0) return;
    // A scroll is never negative, so -1 in panAnchor can mean that no pan is running.
    frame.panAnchor = frame.scroll;
    frame.editor.cursorOverride = juce::MouseCursor(juce::MouseCursor::DraggingHandCursor);
    frame.editor.updateMouseCursor();
}

void GUI_EnvelopeFrame::PanListener::mouseDrag(const juce::MouseEvent& e)
{
    if (frame.panAnchor < 0.0f) return;
    frame.setScroll(frame.panAnchor - float(e.getDistanceFromDragStartX()));
    frame.resized();
}

void GUI_EnvelopeFrame::PanListener::mouseUp(const juce::MouseEvent&)
{
    frame.panAnchor = -1.0f;
    if (frame.editor.cursorOverride)
    {
        frame.editor.cursorOverride.reset();
        frame.editor.updateMouseCursor();
    }
}
