#include "content/samples/OvsZoneRecord.h"
#include "dsp/generators/SampleZone.h"

#include "foundation/Logging.h"
#include "foundation/TextUtilities.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstring>

namespace Tarq
{
void OvsZoneRecord::setName(const juce::String& text) noexcept
{
    std::memset(name, 0, sizeof(name));
    text.copyToUTF8(name, sizeof(name));
}

juce::String OvsZoneRecord::getName() const
{
    return textFromField(name, sizeof(name));
}

bool validateSampleHeader(const OvsZoneRecord& r, const juce::String& sampleName)
{
    const bool allZero = r.sampleRate == 0 && r.length == 0 && r.loopStart == 0 && r.rootKey == 0 && r.lowKey == 0 &&
                         r.highKey == 0 && r.flags == 0 && r.leftCompressedLength == 0 && r.rightCompressedLength == 0;
    if (allZero) return true;

    bool valid = true;
    auto fail = [&](const juce::String& message)
    {
        Logging::logMessage(sampleName + ": " + message, LogLevel::error);
        valid = false;
    };
    // The stored values are compared as the signed 32-bit numbers the messages print.
    const auto rate = i32(r.sampleRate), length = i32(r.length), loopStart = i32(r.loopStart);
    const auto left = i32(r.leftCompressedLength), right = i32(r.rightCompressedLength);

    if (r.lowKey < 0 || r.highKey < 0) fail(juce::String::formatted("Key range invalid %d %d", r.lowKey, r.highKey));
    if (r.rootKey < -1) fail(juce::String::formatted("Root key invalid %d", r.rootKey));
    if (rate < i32(SampleZone::kMinRate) || rate > i32(SampleZone::kMaxRate))
        fail(juce::String::formatted("Sample rate invalid %d", rate));
    if (length < 4 || length > 0xD00000) fail(juce::String::formatted("Length seems way off %d", length));
    if (length >= 16000)
    {
        const i64 twice = 2 * i64(length);
        if (left < twice / 10 || i64(left) > 4 * i64(length))
            fail(juce::String::formatted("Left compressed length invalid %d vs %d", left, int(twice)));
        if (r.isStereo() && (right < twice / 100 || i64(right) > 4 * i64(length)))
            fail(juce::String::formatted("Right compressed length invalid %d vs %d", right, int(twice)));
    }
    if (loopStart < 0 || loopStart > length)
        fail(juce::String::formatted("Loop start invalid %d %d", loopStart, length));
    if ((r.flags & OvsZoneRecord::kInvalid) != 0) fail(juce::String::formatted("Flags invalid %X", int(i8(r.flags))));
    return valid;
}

OvsZoneRecord widenZoneRecord(const u8* stored, std::size_t recordSize, int middleCOctave)
{
    OvsZoneRecord r;
    std::memcpy(&r, stored, std::min(recordSize, sizeof(OvsZoneRecord)));
    if (recordSize <= OvsZoneRecord::kSize25)
    {
        r.setName(juce::MidiMessage::getMidiNoteName(r.rootKey, true, true, middleCOctave));
        r.loopEnd = r.loops() ? r.length : 0;
        r.lowVelocity = 0;
        r.highVelocity = 127;
    }
    return r;
}
} // namespace Tarq
