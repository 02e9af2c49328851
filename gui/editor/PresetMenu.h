#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class OrvelEditor;
class GUI_Header;

// The header's preset menu: saving (as requests to the front panel), the initial sound, the default preset,
// the built-in templates, instrument import and reloading the preset from its file. Built anew on every click.
namespace PresetMenu
{
struct Template
{
    const char* text;
    const char* resource; // the embedded program file
};
// The built-in templates in menu order; an empty text stands for a separator.
const std::vector<Template>& templates();

juce::PopupMenu build(OrvelEditor& editor, GUI_Header& header);

// "Reset to saw init": the initial sound, no longer tied to a file.
void resetToInitSound(OrvelEditor& editor);
// The file of preference "/ui/defaultPreset" when it exists; else no file.
juce::File findDefaultPresetFile(OrvelEditor& editor);
void loadDefaultPreset(OrvelEditor& editor);
// Loads an embedded template program; a refused one leaves the sound as it was. Either way one undo step.
bool loadTemplate(OrvelEditor& editor, const juce::String& resource);
} // namespace PresetMenu
