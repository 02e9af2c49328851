#pragma once

#include "gui/toolkit/dialogs/ModalDialog.h"
#include "gui/toolkit/text/MarkdownViewerComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Tarq
{
// The about page, drawn as the rear of a hardware instrument. The picture is rendered once per showing at
// double resolution and only scaled in paint; while hidden the panel holds no image.
class GUI_Backside : public juce::Component, private juce::Timer
{
public:
    GUI_Backside(int width, int height, juce::String version, int noticeYear, juce::StringArray creditLines);
    ~GUI_Backside() override;

    void paint(juce::Graphics&) override;
    void visibilityChanged() override;
    void mouseUp(const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;

    void showCredits();
    // The version line: version, plug-in format ("App" for the standalone wrapper) and processor.
    static juce::String versionLine(const juce::String& version, const juce::String& wrapperName, bool translated);

    bool hasPicture() const { return picture.isValid(); }
    juce::Rectangle<int> getLinkArea() const { return linkArea; }
    ModalDialog& getLegalDialog() { return legalDialog; }
    MarkdownViewerComponent& getLicenceViewer() { return licences; }

    std::function<void()> onClose;
    juce::String wrapperName = "VST3";
    // The licence notices of the libraries the product uses, as Markdown: one level-one heading each.
    juce::String licenceText;

private:
    void timerCallback() override;
    void renderPanel();

    juce::Colour textColour;
    int panelWidth, panelHeight;
    juce::String version;
    int noticeYear;
    juce::StringArray credits;
    juce::Image picture;
    juce::Rectangle<int> linkArea;
    ModalDialog legalDialog{"Legal Information", {}, {"OK"}};
    MarkdownViewerComponent licences{{}};
    int blinkCounter = 0;
    bool lightOn = false;
};
} // namespace Tarq
