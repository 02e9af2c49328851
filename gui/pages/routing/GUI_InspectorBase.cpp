/*
 * Places an inspector's content from layout files and gathers its edits into one engine refresh.
 * setLayoutFile keeps the file name and calls applyLayout, which waits until there is a size.
 * Reports from sliders, combo boxes and buttons reach editStarted, whose timer ends in
 * updateFromPreset.
 */
#include "gui/pages/routing/GUI_InspectorBase.h"

#include "engine/OS.h"
#include "gui/editor/OrvelEditor.h"

GUI_InspectorWindow::GUI_InspectorWindow()
{
    setName("window");
    setInterceptsMouseClicks(false, false);
    titleAnchor.setName("title");
    addChildComponent(titleAnchor);
}

GUI_InspectorBase::GUI_InspectorBase(OrvelEditor& e, const juce::String& title) : editor(e)
{
    addAndMakeVisible(disabler);
    window.title = title;
    disabler.addAndMakeVisible(window);
    enableButton.addListener(this);
    enableButton.setClickingTogglesState(true);
    addAndMakeVisible(enableButton);
}

GUI_InspectorBase::~GUI_InspectorBase()
{
    enableButton.removeListener(this);
}

bool GUI_InspectorBase::hitTest(int x, int y)
{
    if (juce::ModifierKeys::currentModifiers.isMiddleButtonDown()) return false;
    return juce::Component::hitTest(x, y);
}

void GUI_InspectorBase::setLayoutFile(const juce::String& file)
{
    layoutFile = file;
    applyLayout();
}

void GUI_InspectorBase::applyLayout()
{
    // Before it has a size the layout would make every part empty; the first resize applies it.
    if (layoutFile.isEmpty() || getBounds().isEmpty()) return;
    layout.setLayout({"constants.json", layoutFile});
    window.setBounds(disabler.getBounds());
    repaint();
}

void GUI_InspectorBase::editStarted()
{
    // A running timer is not restarted, so a long drag still refreshes the engine along the way:
    // edits at 0, 10 and 25 ms share one update at about 30 ms.
    if (!isTimerRunning()) startTimer(30);
}

void GUI_InspectorBase::timerCallback()
{
    stopTimer();
    editor.engine->updateFromPreset();
}
