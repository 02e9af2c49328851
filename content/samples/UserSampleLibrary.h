#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <utility>

namespace Tarq
{
class SampleEditorEngine;

// Where user samples live and how their names, folders and files map onto each other. A sample S of the
// library L is the document L's folder/S/S.sample; presets name it "L/S".
namespace OSHelpers::Samples
{
inline constexpr const char* kUserSamples = "User Samples";

// The user's content folder (the default content folder when none is chosen) and the factory library folder.
juce::File getContentRoot();
juce::File getLibraryFolder();

// A library or sample name is one folder name: empty, ".", "..", separators and drive or home prefixes would
// lead out of the library folders.
bool isSafeFolderName(const juce::String& name);

juce::String getCommonPrefix(const juce::StringArray& texts);
juce::File getCommonParentDirectory(const juce::Array<juce::File>& files);
juce::String makeSampleName(const juce::Array<juce::File>& files);

// "User Samples" (any letter case) is the content root's "User Samples"; any other name N is the library
// folder's "Samples/N". The empty file for a name that would leave those folders.
juce::File getSampleFolder(const juce::String& library);
juce::String getSampleFolderFromContentName(const juce::String& contentName);
juce::String getContentNameFromSampleFolder(const juce::String& sampleFolder);
// The library's own preset folders by display name (not those of content packs or expansions), in natural
// order: the destinations an import offers besides "User Samples". Message thread: it reads the preset database.
juce::StringArray getLibraryFolders();

// Whether a content pack of the content properties has this sample folder (letter case ignored).
bool isContentSampleFolder(const juce::String& sampleFolder);

// Makes the folder and the empty document of a new sample in the engine's destination; the name is numbered
// (" 1", " 2" ...) when taken and holds the name used afterwards.
juce::Result createUserSample(SampleEditorEngine& engine, juce::String& name);

juce::File getUserSampleFile(const juce::String& sampleName);
std::pair<juce::String, juce::String> splitUserSampleFile(const juce::File& sampleFile);
bool userSampleExists(const juce::String& sampleName);

// Moves a sample's folder to another library, numbering the name when taken; newName holds the final name.
// onMoved is called with the old and the final name after the move (the editor re-points its oscillators).
bool moveUserSample(const juce::String& oldName, juce::String& newName,
                    const std::function<void(const juce::String&, const juce::String&)>& onMoved = {});

// Files stay as they are; folders give their audio files (known extensions, links not followed); sorted
// naturally by full path.
juce::Array<juce::File> expandDroppedFiles(juce::AudioFormatManager& formats, const juce::StringArray& paths);

// One wavetable cycle per pixel row, bottom row first: a mono 16-bit 44.1 kHz WAV whose loop is the top row.
bool convertImageToWav(const juce::File& image, const juce::File& wav);

// Makes the wavetable user sample "&name" (numbered when taken) from one audio file; remembered holds the
// instance's remembered import options (96 bytes), copied into the engine first. Calls done with true and
// the new sample's name, or with false (nothing written) and why, worded as the sample editor's import words
// it, when the file gives no audio. On a worker thread, shouldStop ends the import at its next step (between
// pieces of the copy and the decode too): done then gets false with no reason and nothing the import wrote is
// left.
void importWavetable(SampleEditorEngine& engine, const void* rememberedOptions, const juce::File& source,
                     const std::function<void(bool, const juce::String&)>& done,
                     const std::function<bool()>& shouldStop = {});
// Deletes the folder of a sample an import made that nobody kept, and empties the model.
void discardImportedSample(SampleEditorEngine& engine);
} // namespace OSHelpers::Samples
} // namespace Tarq
