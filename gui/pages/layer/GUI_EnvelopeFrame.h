#pragma once

#include "gui/pages/layer/GUI_Envelope.h"

// A window onto a multi-stage envelope editor that can be zoomed (1 to 10 times the frame's width) and
// scrolled along the time axis: by the scroll bar, the zoom strip in the corner, the wheel (vertical zooms
// around the pointer, horizontal scrolls) and by dragging empty space in the editor. Values are never zoomed.
class GUI_EnvelopeFrame : public juce::Component, private juce::ScrollBar::Listener
{
  public:
    // Drag sideways to zoom; leftwards zooms in.
    class GUI_Zoom : public juce::Component
    {
      public:
        explicit GUI_Zoom(GUI_EnvelopeFrame& owner) : frame(owner) {}
        void mouseDown(const juce::MouseEvent&) override;
        void mouseDrag(const juce::MouseEvent&) override;
        void paint(juce::Graphics&) override;

      private:
        GUI_EnvelopeFrame& frame;
        float centreAtPress = 0.0f, zoomAtPress = 1.0f;
    };

    explicit GUI_EnvelopeFrame(Tarq::GUI_Envelope& editor);
    ~GUI_EnvelopeFrame() override;

    float getZoom() const { return zoom; }
    float getScroll() const { return scroll; }
    GUI_Zoom& getZoomStrip() { return zoomStrip; }
    juce::ScrollBar& getScrollBar() { return scrollBar; }
    // Hears the editor's mouse events (as the editor's own listener) to pan on empty space.
    juce::MouseListener& getPanListener() { return pan; }

    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override;

  private:
    struct PanListener : juce::MouseListener
    {
        explicit PanListener(GUI_EnvelopeFrame& f) : frame(f) {}
        void mouseDown(const juce::MouseEvent&) override;
        void mouseDrag(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;
        GUI_EnvelopeFrame& frame;
    };

    void scrollBarMoved(juce::ScrollBar*, double newRangeStart) override;
    void setScroll(float s);
    // The envelope time under frame pixel x.
    float timeAtFramePixel(float x) const { return editor.screenToX(x + scroll); }

    GUI_Zoom zoomStrip{*this};
    Tarq::GUI_Envelope& editor;
    float zoom = 1.0f;
    float scroll = 0.0f;
    float panAnchor = -1.0f;
    juce::ScrollBar scrollBar{false};
    PanListener pan{*this};
};
