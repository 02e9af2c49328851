/*
 * Fits a piano keyboard exactly to the component's width and turns file drops into a list of paths
 * plus the key under the pointer. The key range follows the sample's full-keyboard flag, watched
 * through directMemory, and each change of range leads to a new key width. During a drag,
 * highlightedNote holds the key to mark, or -1 for none.
 */
#include "gui/pages/usersamples/GUI_SampleKeyboard.h"

#include "content/samples/UserSampleLibrary.h"
#include "content/samples/SampleEditorEngine.h"
#include "engine/OrvelAudioProcessor.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/pages/usersamples/SampleEditorFields.h"

namespace Tarq
{
GUI_SampleKeyboard::GUI_SampleKeyboard(OrvelEditor& e, SampleEditorEngine& model)
    : MidiKeyboard(e.orvelProcessor.keyboardState, juce::KeyboardComponentBase::horizontalKeyboard), editor(e), engine(model)
{
    setName("keyboard");
    editor.directMemory.addCallback([this] { updateRange(); }, this, &fullKeyboardFlag(engine.getProps()), 0x20000,
                                    true);
}

// Uses the same flag address as the registration in the constructor.
GUI_SampleKeyboard::~GUI_SampleKeyboard()
{
    editor.directMemory.removeCallbacks(this, &fullKeyboardFlag(engine.getProps()));
}

void GUI_SampleKeyboard::updateRange()
{
    // Only the value 1 opens the full range; any other value gives 24 to 108.
    if (fullKeyboardFlag(engine.getProps()) == 1)
        setAvailableRange(0, 127);
    else
        setAvailableRange(24, 108);
    // The component's size has not changed, but the number of keys has, so the key width must be
    // worked out again.
    resized();
    repaint();
}

void GUI_SampleKeyboard::resized()
{
    // Setting the key width can itself trigger resized, and this flag ends that recursion.
    if (resizing) return;
    resizing = true;
    if (getWidth() > 0)
    {
        // The range always fills the width exactly, whatever keys it holds.
        setKeyWidth(10.0f);
        // Measures the keyboard at a trial width of 10 and scales from there: a total of 500 in a
        // component 1000 wide gives keys of 20.
        const float atTen = getTotalKeyboardWidth();
        if (atTen > 0.0f) setKeyWidth(float(getWidth()) * 10.0f / atTen);
    }
    MidiKeyboard::resized();
    resizing = false;
}

bool GUI_SampleKeyboard::isInterestedInFileDrag(const juce::StringArray& paths)
{
    // One file of an unknown format refuses the whole drag.
    for (const auto& f : OSHelpers::Samples::expandDroppedFiles(engine.getFormatManager(), paths))
        if (engine.getFormatManager().findFormatForFileExtension(f.getFileExtension()) == nullptr) return false;
    return true;
}

int GUI_SampleKeyboard::keyAt(int x, int y)
{
    if (!getLocalBounds().contains(x, y)) return -1;
    return getNoteAndVelocityAtPosition({float(x), float(y)}).note;
}

void GUI_SampleKeyboard::fileDragEnter(const juce::StringArray&, int x, int y)
{
    highlightedNote = keyAt(x, y);
    repaint();
}

void GUI_SampleKeyboard::fileDragMove(const juce::StringArray&, int x, int y)
{
    const int key = keyAt(x, y);
    // Repaints only when the pointer reaches another key, not on every move.
    if (key == highlightedNote) return;
    highlightedNote = key;
    repaint();
}

void GUI_SampleKeyboard::fileDragExit(const juce::StringArray&)
{
    highlightedNote = -1;
    repaint();
}

void GUI_SampleKeyboard::filesDropped(const juce::StringArray& paths, int x, int y)
{
    juce::StringArray expanded;
    for (const auto& f : OSHelpers::Samples::expandDroppedFiles(engine.getFormatManager(), paths))
        expanded.add(f.getFullPathName());
    const int key = keyAt(x, y);
    highlightedNote = -1;
    repaint();
    // A drop that expands to nothing is not reported, while a drop beside the keys is passed on
    // with key -1.
    if (onFilesDropped && !expanded.isEmpty()) onFilesDropped(expanded, key);
}
} // namespace Tarq
