/*
 * Moves librarian settings to and from fixed-layout instance records, mostly by copying whole
 * blocks of bytes. Reading also forces an end onto the search text and both lists, since a record
 * may hold none. Writing is split in two, so saving the view leaves the row height and preview
 * switch alone, and the reverse. The sort order travels separately as text, and text that fails a
 * check leaves the settings unchanged.
 */
#include "gui/editor/LibrarianViewRecord.h"

#include <cstring>

namespace LibrarianViewRecord
{
namespace
{
// The record keeps the folder ids as one 8,192-byte block from offset 72 and the category codes as 256 bytes.
std::uint8_t* folderBlock(INSTANCE_LIBRARIAN_PRESET& r)
{
    // The block begins at folderKey and runs on through state80, so the two members must stay
    // adjacent. The asserts below stop the build if their joint size no longer matches the
    // settings array.
    return reinterpret_cast<std::uint8_t*>(&r.folderKey);
}

const std::uint8_t* folderBlock(const INSTANCE_LIBRARIAN_PRESET& r)
{
    return reinterpret_cast<const std::uint8_t*>(&r.folderKey);
}

constexpr size_t folderBlockSize = sizeof(INSTANCE_LIBRARIAN_PRESET::folderKey) + sizeof(INSTANCE_LIBRARIAN_PRESET::state80);
static_assert(folderBlockSize == sizeof(GUI_LibrarianSettings::folderIds));
static_assert(sizeof(INSTANCE_LIBRARIAN_PRESET::state8264) == sizeof(GUI_LibrarianSettings::categoryCodes));
} // namespace

void read(GUI_LibrarianSettings& s, const INSTANCE_LIBRARIAN_PRESET& r, const INSTANCE_SOUND_PRESET& sound)
{
    // The byte is read as signed: 0xFF becomes -1, not 255. writeSettings() casts the same way
    // back.
    s.resultRowHeight = std::int8_t(r.textSize);
    std::memcpy(s.searchText, r.text1, sizeof(s.searchText));
    s.searchText[sizeof(s.searchText) - 1] = 0;
    std::memcpy(&s.filterMask, r.value68, sizeof(s.filterMask));
    std::memcpy(s.folderIds, folderBlock(r), folderBlockSize);
    // The list ends at its first zero; a record without one must not run the reader past the block.
    s.folderIds[1023] = 0;
    std::memcpy(s.categoryCodes, r.state8264, sizeof(s.categoryCodes));
    s.categoryCodes[127] = 0;
    s.selectedPresetId = r.subFolderKey;
    s.folderViewPosition = r.folderSelection;
    std::memcpy(&s.keptWord, r.unused8532, sizeof(s.keptWord));
    s.resultViewPosition = r.subFolderSelection;
    // Any nonzero byte counts as on; writeView() stores exactly 0 or 1.
    s.showHidden = r.unused8542[0] != 0;
    s.previewEnabled = sound.previewOn != 0;
    s.previewVolume = std::int8_t(sound.previewVolume);
}

void writeView(const GUI_LibrarianSettings& s, INSTANCE_LIBRARIAN_PRESET& r)
{
    std::memcpy(r.text1, s.searchText, sizeof(r.text1));
    std::memcpy(r.value68, &s.filterMask, sizeof(s.filterMask));
    std::memcpy(folderBlock(r), s.folderIds, folderBlockSize);
    std::memcpy(r.state8264, s.categoryCodes, sizeof(r.state8264));
    r.subFolderKey = s.selectedPresetId;
    r.folderSelection = s.folderViewPosition;
    std::memcpy(r.unused8532, &s.keptWord, sizeof(s.keptWord));
    r.subFolderSelection = s.resultViewPosition;
    r.unused8542[0] = s.showHidden ? 1 : 0;
}

void writeSettings(const GUI_LibrarianSettings& s, INSTANCE_LIBRARIAN_PRESET& r, INSTANCE_SOUND_PRESET& sound)
{
    r.textSize = std::uint8_t(std::int8_t(s.resultRowHeight));
    sound.previewOn = s.previewEnabled ? 1 : 0;
}

// The target keeps its own search text, filter, categories and scroll positions.
void copySharedView(const INSTANCE_LIBRARIAN_PRESET& from, INSTANCE_LIBRARIAN_PRESET& to)
{
    std::memcpy(folderBlock(to), folderBlock(from), folderBlockSize);
    to.subFolderKey = from.subFolderKey;
}

juce::String sortText(const GUI_LibrarianSettings& s)
{
    // Column 4 sorted forwards gives "4 1", which readSortText() accepts.
    return juce::String(s.sortColumnId) + (s.sortForwards ? " 1" : " 0");
}

void readSortText(GUI_LibrarianSettings& s, const juce::String& text)
{
    // A leading "<" tells the table's XML from the short form.
    if (text.trimStart().startsWith("<"))
    {
        // The result table's whole header; the sort is two of its attributes.
        const auto xml = juce::parseXML(text);
        if (xml == nullptr || !xml->hasTagName("TABLELAYOUT")) return;
        const int column = xml->getIntAttribute("sortedCol");
        // A missing attribute reads as 0 and is refused here too, before anything is assigned.
        if (column < 1 || column > 7) return;
        s.sortColumnId = column;
        s.sortForwards = xml->getBoolAttribute("sortForwards", true);
        s.headerState = text;
        return;
    }
    const auto parts = juce::StringArray::fromTokens(text, " ", "");
    // Exactly two tokens are needed, so an empty text or a doubled space is refused.
    if (parts.size() != 2 || !parts[0].containsOnly("0123456789")) return;
    const int column = parts[0].getIntValue();
    if (column < 1 || column > 7) return;
    s.sortColumnId = column;
    // Anything other than "0" means forwards: "4 0" sorts column 4 backwards.
    s.sortForwards = parts[1] != "0";
}
} // namespace LibrarianViewRecord
