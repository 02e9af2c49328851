#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class OrvelEditor;

// The cable that hangs from a modulation source's grip to the pointer while the source is dragged (the drag
// image itself is one clear pixel). Its inner line shows whether the control under the pointer takes the drop.
class Front_ModulationOverlay : public juce::Component, private juce::Timer
{
public:
    // y(x) = a cosh((x - x0) / a) + y0, in a frame whose y axis points up.
    struct Catenary
    {
        float a = 1.0f, inverseA = 1.0f, x0 = 0.0f, y0 = 0.0f;
        float at(float x) const noexcept;
        float lowest() const noexcept { return a + y0; }
    };
    // The curve through both points whose length is their distance plus the slack, refined `steps` times.
    static Catenary solveCatenary(juce::Point<float> p1, juce::Point<float> p2, float slack, int steps);

    explicit Front_ModulationOverlay(OrvelEditor& editor);
    ~Front_ModulationOverlay() override;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

    bool isAccepting() const noexcept { return accepting; }
    const juce::Path& getInnerPath() const noexcept { return inner; }
    // Runs once the drag is over and the fade has started; the owner lets the overlay go.
    std::function<void()> onFinished;

private:
    void timerCallback() override;
    void updateGeometry(const juce::MouseEvent& e);
    void rebuildPaths(juce::Point<float> handle, juce::Point<float> mouse);

    OrvelEditor& editor;
    bool accepting = false;
    juce::Path inner, outer;
};
