#pragma once

#include "dsp/primitives/ShapePointRenderer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace Tarq
{
// Edits a short cyclic shape (one period of x, wrapping) and draws it through the engine's own renderer, so
// what is shown is what plays.
class GUI_EnvelopeEditor : public juce::Component
{
  public:
    using ShapePoint = Tarq::ShapePoint;

    struct EditorPoint
    {
        float x = 0.0f, y = 0.0f, curve = 0.0f;
        float startX = 0.0f, startY = 0.0f, startCurve = 1.0f;
        bool hovered = false, selected = false;
    };

    struct Settings
    {
        float gridStepX = 1.0f / 64.0f;
        float gridStepY = 1.0f / 16.0f;
        float lineWidth = 1.0f;
        float spare = 0.5f;
        float pointSize = 10.0f;
        int maxPoints = 256;
        float outlineWidth = 1.5f;
        float minX = -0.03125f, maxX = 1.03125f;
        float minY = -0.0625f, maxY = 1.0625f;
        bool showDiagonal = true;
    };

    enum EditMode
    {
        drawMode,
        selectMode,
        deleteMode
    };

    GUI_EnvelopeEditor();

    static void renderPointsToTable(const ShapePoint* points, u16 count, float* table, int size);
    static void renderPointsToTable(const EditorPoint* points, u16 count, float* table, int size);
    // One polyline through the table over the periods -before .. after; a one-value table is a flat line.
    static void createPathFromTable(juce::Path& path, const float* table, int n, int periodsBefore, int periodsAfter,
                                    float offset, float scale);

    void setSettings(const Settings& s);
    void setPoints(const ShapePoint* points, int count);
    const std::vector<EditorPoint>& getPoints() const { return points; }
    void setPosition(float x);
    void setDisplayOffset(float offset);
    void setDisplayScale(float scale);
    void setEditMode(int mode) { editMode = mode; }
    bool isInteracting() const { return state != 0; }
    // The per-frame tick: fades the raw shape in while the mouse is over the editor.
    void update();
    void setCurveColour(juce::Colour c) { curveColour = c; }

    std::function<void(const EditorPoint*, int)> onPointsChanged;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    juce::MouseCursor getMouseCursor() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

  private:
    juce::Point<float> toPixel(float x, float y) const;
    juce::Point<float> toValue(juce::Point<float> pixel) const;
    int hitPoint(juce::Point<float> pixel) const;
    float snap(float v, float step, bool shift) const;
    void sortPoints();
    void changed();

    Settings settings;
    std::vector<EditorPoint> points;
    int editMode = drawMode;
    int state = 0;
    juce::Rectangle<float> rubberBand{-1.0f, -1.0f, -1.0f, -1.0f};
    float position = -1.0f;
    float displayOffset = 0.0f, displayScale = 1.0f;
    float hoverFade = 0.0f;
    std::vector<float> preview = std::vector<float>(512);
    juce::Path grid;
    juce::Colour curveColour = juce::Colours::orange;
    bool movedSincePress = false;
};
} // namespace Tarq
