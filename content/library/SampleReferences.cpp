/*
 * Walks the sample names held in a preset's fixed-size text fields, offers each to a callback and
 * stores the answers in place.
 */
#include "content/library/SampleReferences.h"

#include "state/records/OscillatorSlotQueries.h"
#include "state/records/PresetRecords.h"
#include "foundation/TextUtilities.h"

#include <cstring>

namespace Tarq::SampleReferences
{
namespace
{
template <size_t N>
void visitField(char (&field)[N], bool impulse,
                const std::function<juce::String(const juce::String&, bool)>& visitor)
{
    const auto name = textFromField(field, N);
    const auto replacement = visitor(name, impulse);
    // An empty or unchanged answer leaves the bytes of the field as they are; a new name is
    // written with the array's own size N as the limit.
    if (replacement.isNotEmpty() && replacement != name)
        copyStringZeroed(field, replacement.toRawUTF8(), i32(N));
}
} // namespace

void visit(OS_PRESET& preset, const std::function<juce::String(const juce::String&, bool)>& visitor)
{
    for (auto& group : preset.fxGroups)
        visitField(group.chain.impulse.name, true, visitor);
    for (const int slot : getUsedOscillators(preset))
        visitField(preset.oscNames[slot].name, false, visitor);
}

juce::String folderOf(const juce::String& sampleName)
{
    return sampleName.upToFirstOccurrenceOf("/", false, false);
}
} // namespace Tarq::SampleReferences
