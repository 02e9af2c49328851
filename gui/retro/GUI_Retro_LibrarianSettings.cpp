/*
 * Moves the browser's remembered view between its settings and fixed byte positions in two
 * instance records, and holds the sort toggle and the folder name comparison. Reading and writing
 * share one set of offsets, so a round trip restores the same view. The preview flag and volume
 * live in the sound record and have their own writers, so saving the view leaves them untouched.
 */
#include "gui/retro/GUI_Retro_LibrarianSettings.h"

#include "content/library/PresetNameCache.h"
#include "dsp/primitives/NaturalOrderCompare.h"

#include <cstring>

namespace retro
{
namespace
{
// Byte offsets in the librarian record and the sound record.
constexpr std::size_t block1At = 1, valueAt = 68, block2At = 72, block3At = 8264, value64At = 8520,
                      listAt = 8528, otherListAt = 8536;
// These two index the sound record; the offsets above index the librarian record.
constexpr std::size_t previewVolumeAt = 21, defaultPreviewAt = 22;

template <typename Record> std::uint8_t* bytesOf(Record& r) { return reinterpret_cast<std::uint8_t*>(&r); }
template <typename Record> const std::uint8_t* bytesOf(const Record& r)
{
    return reinterpret_cast<const std::uint8_t*>(&r);
}
} // namespace

void readRetroView(GUI_Retro_LibrarianSettings& s, const INSTANCE_RETRO_LIBRARIAN_PRESET& record,
                   const INSTANCE_SOUND_PRESET& sound)
{
    const auto* r = bytesOf(record);
    s.defaultPreview = bytesOf(sound)[defaultPreviewAt] != 0 ? 1 : 0;
    s.previewVolume = bytesOf(sound)[previewVolumeAt];
    // Each size comes from the settings array, so it must fit the gap to the next offset:
    // viewBlock2 fills 72 to 8263 and viewBlock3 starts at 8264.
    std::memcpy(s.viewBlock1, r + block1At, sizeof s.viewBlock1);
    std::memcpy(&s.listPosition, r + listAt, 4);
    std::memcpy(&s.listValue, r + listAt + 4, 4);
    std::memcpy(&s.otherListPosition, r + otherListAt, 4);
    std::memcpy(s.viewValue, r + valueAt, sizeof s.viewValue);
    std::memcpy(s.viewValue64, r + value64At, sizeof s.viewValue64);
    std::memcpy(s.viewBlock2, r + block2At, sizeof s.viewBlock2);
    std::memcpy(s.viewBlock3, r + block3At, sizeof s.viewBlock3);
}

void writeRetroView(const GUI_Retro_LibrarianSettings& s, INSTANCE_RETRO_LIBRARIAN_PRESET& record)
{
    auto* r = bytesOf(record);
    std::memcpy(r + listAt, &s.listPosition, 4);
    std::memcpy(r + listAt + 4, &s.listValue, 4);
    std::memcpy(r + otherListAt, &s.otherListPosition, 4);
    std::memcpy(r + valueAt, s.viewValue, sizeof s.viewValue);
    std::memcpy(r + value64At, s.viewValue64, sizeof s.viewValue64);
    std::memcpy(r + block1At, s.viewBlock1, sizeof s.viewBlock1);
    std::memcpy(r + block2At, s.viewBlock2, sizeof s.viewBlock2);
    std::memcpy(r + block3At, s.viewBlock3, sizeof s.viewBlock3);
}

void writeDefaultPreview(const GUI_Retro_LibrarianSettings& s, INSTANCE_SOUND_PRESET& sound)
{
    bytesOf(sound)[defaultPreviewAt] = s.defaultPreview;
}

void writePreviewVolume(const GUI_Retro_LibrarianSettings& s, INSTANCE_SOUND_PRESET& sound)
{
    bytesOf(sound)[previewVolumeAt] = s.previewVolume;
}

void toggleSortOrder(GUI_Retro_LibrarianSettings& s)
{
    // The flag flips before the callbacks run, so both see the new order; any nonzero value
    // becomes 0.
    s.sortByName = s.sortByName != 0 ? 0 : 1;
    s.onSortChanged();
    s.onSettingsChanged();
}

int compareFolderDisplayNames(const Tarq::PresetPath& a, const Tarq::PresetPath& b)
{
    const auto db = Tarq::PresetNameCache::getInstance();
    // Drops the four-character prefix, so "dir/Pads" is looked up as "Pads".
    const auto nameA = db->getFolderDisplayName(a.path.substring(4));
    const auto nameB = db->getFolderDisplayName(b.path.substring(4));
    return Tarq::strnatcasecmp(nameA.toRawUTF8(), nameB.toRawUTF8());
}
} // namespace retro
