/*
 * Converts the MIDI-learn record to JSON text and back; write saves what toText produces, and read
 * touches the record only after the text has parsed.
 */
#include "state/presets/MidiMaps.h"

#include "state/MidiLearnJson.h"
#include "state/presets/ComponentPresetIO.h"
#include "foundation/Logging.h"

namespace Tarq::MidiMaps
{
juce::String toText(const MIDILEARN_PRESET& record)
{
    // nlohmann's objects keep their keys sorted byte-wise, which is the written order.
    return juce::String::fromUTF8(writeMidiLearnJson(record).dump(4).c_str());
}

bool write(const MIDILEARN_PRESET& record, const juce::File& file)
{
    const auto text = toText(record);
    // The byte count leaves out the terminating zero, so none lands in the file.
    return ComponentPresetIO::writeAside(file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

bool read(MIDILEARN_PRESET& record, const juce::String& text)
{
    try
    {
        // The last two arguments turn on exceptions, which the catch below needs, and skipping of
        // comments.
        const auto value = nlohmann::json::parse(text.toStdString(), nullptr, true, true);
        readMidiLearnJson(record, value);
        return true;
    }
    catch (const nlohmann::json::exception& e)
    {
        const juce::String message(e.what());
        // Drops the library's bracketed error id in front of the message.
        Logging::logMessage("json error: " + message.fromFirstOccurrenceOf("] ", false, false), LogLevel::error);
        return false;
    }
}
} // namespace Tarq::MidiMaps
