/*
 * Reads and writes envelope and step presets as raw memory images of their records. A load checks
 * the size and the count, repairs the remaining fields in a local copy and assigns that copy to
 * the target as the last step. The OrTell variants run the same load and pass a refusal to the
 * host as a message.
 */
#include "gui/pages/layer/LayerPresetFiles.h"

#include "gui/pages/layer/LayerPageHost.h"

#include <cmath>
#include <cstring>

namespace Tarq::LayerPresetFiles
{
namespace
{
using ComponentPresetIO::LoadResult;

template <typename Record> std::optional<Record> readRecord(const juce::File& file)
{
    const auto data = ComponentPresetIO::readBounded(file);
    // The bytes are copied straight over the record, so the size has to match exactly: a shorter
    // file would be read past its end.
    if (!data || data->getSize() != sizeof(Record)) return std::nullopt;
    Record record;
    std::memcpy(&record, data->getData(), sizeof(Record));
    return record;
}

// Finiteness is tested first because a NaN fails both comparisons in jlimit and would come out
// unchanged.
float finiteOr(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? juce::jlimit(lo, hi, v) : fallback; }
} // namespace

juce::File envelopeFile(const juce::String& name) { return ComponentPresetIO::userPresetsFolder().getChildFile(name + ".env"); }
juce::File stepFile(const juce::String& name) { return ComponentPresetIO::userPresetsFolder().getChildFile(name + ".step"); }

bool saveEnvelope(const juce::File& file, const MULTISTAGE_ENV_PRESET& record)
{
    return ComponentPresetIO::writeAside(file, &record, sizeof(record));
}

bool saveStep(const juce::File& file, const STEPSEQUENCER_PRESET& record)
{
    return ComponentPresetIO::writeAside(file, &record, sizeof(record));
}

LoadResult loadEnvelope(const juce::File& file, MULTISTAGE_ENV_PRESET& target)
{
    auto record = readRecord<MULTISTAGE_ENV_PRESET>(file);
    if (!record || record->pointCount > kEnvelopeMaxPoints) return LoadResult::failure(kLoadErrorMessage);
    // With 5 points the loop indexes are limited to 4. An empty list gives 0 instead of -1, which
    // keeps the upper limit from falling below the lower one.
    const int last = juce::jmax(0, int(record->pointCount) - 1);
    // Unlike loopEnd, loopStart may also be -1.
    record->loopStart = Tarq::i8(juce::jlimit(-1, last, int(record->loopStart)));
    record->loopEnd = Tarq::u8(juce::jlimit(0, last, int(record->loopEnd)));
    record->speed = finiteOr(record->speed, 0.0f, 1.0f, 0.175f);
    for (auto& v : record->points)
        v = std::isfinite(v) ? v : 0.0f;
    target = *record;
    return LoadResult::success();
}

LoadResult loadStep(const juce::File& file, STEPSEQUENCER_PRESET& target)
{
    auto record = readRecord<STEPSEQUENCER_PRESET>(file);
    // The length is checked before it is used as a limit below: 16 steps allow a loopStart of
    // 0..15.
    if (!record || record->length < 2 || record->length > kStepLfoMaxSteps) return LoadResult::failure(kLoadErrorMessage);
    record->loopStart = Tarq::i8(juce::jlimit(0, int(record->length) - 1, int(record->loopStart)));
    record->speed = finiteOr(record->speed, 0.0f, 1.0f, 0.175f);
    target = *record;
    return LoadResult::success();
}

namespace
{
bool tell(LayerPageHost& host, const juce::File& file, const LoadResult& result)
{
    if (result.ok) return true;
    juce::StringPairArray values;
    // Fills the {name} placeholder of the message.
    values.set("name", file.getFileNameWithoutExtension());
    host.showMessage(result.messageKey, values);
    return false;
}
} // namespace

bool loadEnvelopeOrTell(LayerPageHost& host, const juce::File& file, MULTISTAGE_ENV_PRESET& record)
{
    return tell(host, file, loadEnvelope(file, record));
}

bool loadStepOrTell(LayerPageHost& host, const juce::File& file, STEPSEQUENCER_PRESET& record)
{
    return tell(host, file, loadStep(file, record));
}

juce::String displayName(const juce::String& name) { return name == "0Default" ? juce::String("Default") : name; }
} // namespace Tarq::LayerPresetFiles
