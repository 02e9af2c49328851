/*
 * Translates between the controller bytes of a MIDI-learn record and a JSON object, with one table
 * supplying the key for each byte in both directions. Reading resets the record to its defaults,
 * then overwrites the bytes whose keys are present; writing emits every key of the table.
 */
#include "state/MidiLearnJson.h"

#include "state/records/InstanceDefaults.h"
#include "foundation/Logging.h"

#include <cmath>

namespace
{
struct Key
{
    int byte;
    const char* name;
};

// Bytes 5 to 7 have no key: writing leaves them out and reading leaves them as the defaults set
// them. Renaming a key cuts off values already stored under the old name.
constexpr Key kKeys[] = {
    {0, "randomPreset"},     {1, "previousPreset"},   {2, "nextPreset"},       {3, "previousFolder"},
    {4, "nextFolder"},       {8, "mainFilter"},       {9, "mainCutoff"},       {10, "mainResonance"},
    {11, "delayMix"},        {12, "delayModulation"}, {13, "delayFeedback"},   {14, "delayLowCut"},
    {15, "delayHighCut"},    {16, "reverbMix"},       {17, "reverbModulation"}, {18, "reverbDecay"},
    {19, "reverbLowCut"},    {20, "reverbHighCut"},   {21, "output"},          {22, "fltModEnvelope"},
    {23, "fltModCutoff"},    {24, "fltModResonance"}, {25, "fltModAttack"},    {26, "fltModDecay"},
    {27, "fltModSustain"},   {28, "fltModRelease"},   {29, "ampModPan"},       {30, "ampModSpike"},
    {31, "ampModSpread"},    {32, "ampModAttack"},    {33, "ampModDecay"},     {34, "ampModSustain"},
    {35, "ampModRelease"},   {36, "macro1"},          {37, "macro2"},          {38, "macro3"},
    {39, "macro4"},          {40, "fltModVelocity"},  {41, "ampModDrive"},     {42, "modWheel"},
};
static_assert(std::size(kKeys) == 40);

// Keeps the low eight bits of a whole number, so 300 becomes 44 and -1 becomes 255. The caller
// must have checked that the value is a number or a boolean.
Tarq::u8 toByte(const nlohmann::json& v)
{
    if (v.is_boolean())
        return v.get<bool>() ? 1 : 0;
    if (v.is_number_float())
    {
        // 300.7 becomes 300 and then 44; an infinity or NaN gives 0.
        const double d = std::trunc(v.get<double>());
        // Out-of-range values wrap like an integer cast would, without undefined behaviour.
        return std::isfinite(d) ? Tarq::u8(std::int64_t(std::fmod(d, 4294967296.0))) : 0;
    }
    if (v.is_number_unsigned())
        return Tarq::u8(v.get<std::uint64_t>());
    return Tarq::u8(v.get<std::int64_t>());
}
} // namespace

void readMidiLearnJson(MIDILEARN_PRESET& record, const nlohmann::json& value)
{
    setMidiLearnDefaults(record);
    if (!value.is_object())
        return;
    for (const auto& key : kKeys)
    {
        const auto it = value.find(key.name);
        if (it == value.end())
            continue;
        if (!it->is_number() && !it->is_boolean())
        {
            // The same text the JSON library reports for a wrong type, without its "[json.exception...] " part.
            juce::String text = "type must be number, but is ";
            text << it->type_name();
            Tarq::Logging::logMessage("json error: " + text, Tarq::LogLevel::error);
            // Entries earlier in the table are already stored and stay; later ones keep their
            // defaults, whatever order the JSON has.
            return;
        }
        record.controllers[key.byte] = toByte(*it);
    }
}

nlohmann::json writeMidiLearnJson(const MIDILEARN_PRESET& record)
{
    nlohmann::json out = nlohmann::json::object();
    for (const auto& key : kKeys)
        out[key.name] = unsigned(record.controllers[key.byte]);
    return out;
}
