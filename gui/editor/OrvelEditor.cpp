#include "gui/editor/OrvelEditor.h"

#include "engine/OrvelAudioProcessor.h"

OrvelEditor::OrvelEditor(OrvelAudioProcessor& p) : juce::AudioProcessorEditor(p), processor(p)
{
    processor.getEngine().editorOpen = 1;
    setSize(1000, 640);
}

OrvelEditor::~OrvelEditor()
{
    processor.getEngine().editorOpen = 0;
}

void OrvelEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff16181d));
    g.setColour(juce::Colours::white);
    g.setFont(28.0f);
    g.drawText("Orvel", getLocalBounds().removeFromTop(80), juce::Justification::centred);
    g.setFont(14.0f);
    g.drawText(juce::String("Version ") + processor.getEngine().getVersionText(),
               getLocalBounds().removeFromTop(120).removeFromBottom(40), juce::Justification::centred);
}
