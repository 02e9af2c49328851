#pragma once

#include "state/records/InstanceRecords.h"
#include "gui/pages/librarian/GUI_LibrarianSettings.h"

// Between the main librarian's settings record and the instance records that keep its view with the host
// project: the text size, search text, tag filter, folder and category selection, selected preset, scroll
// positions and the hidden-state switch, plus the preview switch and volume of the sound record.
namespace LibrarianViewRecord
{
void read(GUI_LibrarianSettings& settings, const INSTANCE_LIBRARIAN_PRESET& record, const INSTANCE_SOUND_PRESET& sound);
// What the librarian's view callback writes back.
void writeView(const GUI_LibrarianSettings& settings, INSTANCE_LIBRARIAN_PRESET& record);
// What its settings callback writes back: the text size and the preview switch.
void writeSettings(const GUI_LibrarianSettings& settings, INSTANCE_LIBRARIAN_PRESET& record,
                   INSTANCE_SOUND_PRESET& sound);
// The folder selection and the selected preset, which the main and the retro librarian hand each other.
void copySharedView(const INSTANCE_LIBRARIAN_PRESET& from, INSTANCE_LIBRARIAN_PRESET& to);
// The sort column and direction as the preference keeps them: the result table's header state (kept whole
// in the settings), or in older files "4 1" (column 4, forwards).
juce::String sortText(const GUI_LibrarianSettings& settings);
void readSortText(GUI_LibrarianSettings& settings, const juce::String& text);
} // namespace LibrarianViewRecord
