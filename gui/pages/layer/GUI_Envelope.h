/*
 * Declares an envelope editor component that keeps working copies of its points and reaches the
 * stored data through a Delegate. The getPoints call hands back a copy, so an edit reaches the
 * delegate only when a whole list goes back through setPoints. Loop ends travel separately as
 * integer indexes. The Flags child component handles the loop markers and, as a friend, can use
 * the envelope's private geometry and points. The setDelegate function swaps the data source and
 * refreshes at once.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace Tarq
{
class LayerPageHost;

// Draws and edits a multi-stage envelope: points with a time, a level and the bend of the segment ending at
// each, and an optional loop between two points. All data lives behind the delegate.
class GUI_Envelope : public juce::Component
{
  public:
    struct Point
    {
        // A segment's bend is stored on the point that ends it, so erasing or inserting a point
        // also changes which bend applies to its neighbours.
        float x = 0.0f, y = 0.0f, curve = 0.0f;
        // Compares the three floats exactly, without tolerance, so a point holding a NaN is
        // unequal even to itself.
        bool operator==(const Point&) const = default;
    };

    class Delegate
    {
      public:
        virtual ~Delegate() = default;
        virtual std::vector<Point> getPoints() = 0;
        virtual void setPoints(const std::vector<Point>& points) = 0;
        virtual void editFinished() = 0;
        virtual float getGridLength() = 0;
        virtual bool isLooped() = 0;
        virtual int getLoopStart() = 0;
        virtual int getLoopEnd() = 0;
        virtual void setLoopStart(int index) = 0;
        virtual void setLoopEnd(int index) = 0;
        virtual juce::String formatX(float x) = 0;
    };

    // Draws and drags the loop markers; clicks away from them fall through to the envelope.
    class Flags : public juce::Component
    {
      public:
        explicit Flags(GUI_Envelope& owner);
        void mouseDown(const juce::MouseEvent& e) override;
        void mouseDrag(const juce::MouseEvent& e) override;
        void mouseUp(const juce::MouseEvent& e) override;
        bool hitTest(int x, int y) override;
        void paint(juce::Graphics& g) override;

      private:
        float markerX(int index) const;
        GUI_Envelope& envelope;
        bool grabStart = false, grabEnd = false;
    };

    // Unscoped, because setPencil and the pencilShape field hold the shape as a plain int. The
    // values run from 0 to 4 in this order, so inserting an entry in the middle shifts the later
    // numbers.
    enum PencilShape
    {
        pencilStep,
        pencilHalf,
        pencilDown,
        pencilUp,
        pencilTri
    };

    GUI_Envelope(Delegate* delegate, int minPoints, int maxPoints);
    ~GUI_Envelope() override;

    // The bend law of a segment: t 0..1 along it, c -30..30.
    static float bend(float t, float c) noexcept;
    // The level at x over the points (curve law), the last level beyond the last point, 0 with no points.
    static float valueAt(const std::vector<Point>& points, float x) noexcept;

    void setHost(LayerPageHost* host) { valueBubbleHost = host; }
    void setDelegate(Delegate* d)
    {
        // The pointer must be replaced before refresh runs, so that the refresh works with the new
        // source.
        delegate = d;
        refresh();
    }
    void refresh();
    void setGrid(int xDivisions, int yDivisions);
    void setSnapToGrid(bool on) { snapToGrid = on; }
    void setShowBackground(bool on);
    void setFlagsVisible(bool visible) { flags.setVisible(visible); }
    void setEditOption(bool lastPointFixedOption) { lastPointFixed = lastPointFixedOption; }
    void setPencil(bool on, int shape);
    bool isPencilOn() const { return pencil; }
    float getPosition() const { return position; }
    void setPosition(float x);
    void setColour(juce::Colour c);
    juce::Colour getColour() const { return curveColour; }

    int getPointAt(juce::Point<float> position) const;
    int getSegmentAt(juce::Point<float> position) const;
    float screenToX(float pixelX) const;
    float xToWidth(float x) const;
    void insertPoint(float x, float y);
    // Hands out a reference to the member itself, not a snapshot. Later edits show through it, and
    // iterators or element references taken from it can be invalidated when the list changes.
    const std::vector<Point>& getCurrentPoints() const { return points; }
    const juce::Array<juce::Line<float>>& getSegments() const { return segments; }

    std::optional<juce::MouseCursor> cursorOverride;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    juce::MouseCursor getMouseCursor() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

  private:
    friend class Flags;
    // The margin is taken off both sides: a width of 220 with a margin of 10 leaves 200. A
    // component narrower than two margins gives a negative result, so code that divides by this
    // must allow for zero and below.
    float plotW() const { return float(getWidth()) - 2.0f * margin; }
    float plotH() const { return float(getHeight()) - 2.0f * margin; }
    juce::Point<float> toPixel(const Point& p) const;
    float snapY(float mouseY, bool shift) const;
    void rebuildPath();
    void reloadAndRebuild();
    void commitStructuralEdit();
    void applyPencil(const juce::MouseEvent& e);
    juce::Colour shown(juce::Colour c) const;
    void showBubble(const juce::String& text, juce::Rectangle<float> area);

    Delegate* delegate;
    LayerPageHost* valueBubbleHost = nullptr;
    int minPoints, maxPoints;
    juce::Path path;
    juce::Array<juce::Line<float>> segments;
    juce::Colour curveColour = juce::Colours::orange;
    float position = -1.0f;
    bool lastPointFixed = true;
    // Built with a reference to an envelope that is still under construction. Members declared
    // below this one are not yet initialised at that moment, so the Flags constructor must not
    // read them.
    Flags flags{*this};
    // Indexes into the point and segment lists, with -1 meaning none.
    int draggedPoint = -1, draggedSegment = -1;
    int lastMouseY = 0;
    int hoveredPoint = -1, hoveredSegment = -1;
    float margin = 10.0f;
    juce::Point<float> dragStartPoint;
    int xDivisions = 1, yDivisions = 1;
    bool snapToGrid = false, showBackground = false;
    int axisLock = 0; // 0 undecided, 1 vertical, 2 horizontal
    std::vector<Point> points, pointsAtMouseDown;
    bool pencil = false;
    int pencilShape = pencilStep;
};
} // namespace Tarq
