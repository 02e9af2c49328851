#pragma once

#include "gui/skin/SkinnedComponent.h"

// A full editor page: an outer and an inner frame under the page's content. Pages restyle themselves in
// skinChanged.
class GUI_Page : public Tarq::SkinnedComponent
{
public:
    // Skin colour ids of the two frames.
    static constexpr int backgroundColourId = 0x2000003;
    static constexpr int frameColourId = 0x2000016;

    class OuterFrame : public juce::Component
    {
    public:
        OuterFrame() { setName("outerFrame"); }
        void paint(juce::Graphics&) override;
    };
    class InnerFrame : public juce::Component
    {
    public:
        InnerFrame() { setName("innerFrame"); }
        void paint(juce::Graphics&) override;
    };

    GUI_Page();
    ~GUI_Page() override;

    OuterFrame outerFrame;
    InnerFrame innerFrame;
};
