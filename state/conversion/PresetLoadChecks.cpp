/*
 * Decides whether arpeggiator and trance gate records hold values within their ranges, and puts
 * right the ones in the current preset that do not. repairPatternSettings hands each record to
 * checkPattern together with its check and its reset function. A record that passes is left alone,
 * an enabled one that fails gets one attempt at mending its loop, and whatever still fails is
 * overwritten with defaults. The checks themselves change nothing, so they can be run again after
 * the repair.
 */
#include "state/conversion/PresetLoadChecks.h"

#include "state/StoredState.h"
#include "state/conversion/ConversionHelpers.h"
#include "state/records/PresetDefaults.h"
#include "tables/TableLog.h"

#include <type_traits>

using namespace Tarq;
using namespace Tarq::Conversion;

namespace
{
// Logs "<record>.<field> is <value>" and returns false.
bool invalid(const char* field, int value)
{
    TableLog::write(TableLog::kError, juce::String(field) + " is " + juce::String(value));
    return false;
}

bool nonNegative(const char* field, i8 value)
{
    return value >= 0 || invalid(field, value);
}

// Takes the byte as unsigned so that one upper limit also catches negative values: -1 arrives as
// 255, fails a limit of 20 and is logged as -1.
bool atMost(const char* field, u8 value, int max)
{
    return value <= max || invalid(field, static_cast<i8>(value));
}
} // namespace

bool isValidTrancegate(const TG_PRESET& gate)
{
    const u8 length = static_cast<u8>(gate.length);
    bool ok = true;
    if (length == 0)
        ok = false; // an unset gate: invalid, but nothing worth a message
    else if (length < 2 || length > 32)
        ok = invalid("TG_PRESET.length", gate.length);
    // The &= form calls every check even after a failure, so one pass logs each bad field and not
    // just the first.
    ok &= nonNegative("TG_PRESET.mix", gate.mix);
    ok &= nonNegative("TG_PRESET.width", gate.width);
    ok &= nonNegative("TG_PRESET.shuffle", gate.shuffle);
    ok &= nonNegative("TG_PRESET.contour", gate.contour);
    ok &= nonNegative("TG_PRESET.delay", gate.delay);
    ok &= nonNegative("TG_PRESET.fadeIn", gate.fadeIn);
    ok &= atMost("TG_PRESET.speed", static_cast<u8>(gate.speed), 20);
    ok &= nonNegative("TG_PRESET.loopStart", gate.loopStart);
    return ok;
}

bool isValidArpeggiator(const ARP_PRESET& arp)
{
    bool ok = true;
    if (arp.length > 256)
        ok = invalid("ARP_PRESET.length", arp.length);
    // With length 0 there is no loop to check, so any loop start passes.
    if (arp.length > 0 && (arp.loopStart < 0 || arp.loopStart >= arp.length))
        ok = invalid("ARP_PRESET.loopStart", arp.loopStart);
    ok &= atMost("ARP_PRESET.inputFilter", static_cast<u8>(arp.inputFilter), 9);
    ok &= atMost("ARP_PRESET.octaves", static_cast<u8>(arp.octaves), 3);
    ok &= atMost("ARP_PRESET.speed", static_cast<u8>(arp.speed), 20);
    ok &= nonNegative("ARP_PRESET.gate", arp.gate);
    ok &= nonNegative("ARP_PRESET.strumDelay", arp.strumDelay);
    ok &= nonNegative("ARP_PRESET.shuffle", arp.shuffle);
    return ok;
}

namespace
{
// A record that fails gets one repair of a loop start at or past its length; still failing, it is "Init".
template <typename Record, typename Check, typename Reset>
void checkPattern(Record& record, int maxLength, Check check, Reset reset)
{
    if (check(record))
        return;
    // A disabled record that fails skips the repair and goes straight to the defaults.
    if (record.enable != 0)
    {
        auto& length = record.length;
        auto& loopStart = record.loopStart;
        if (!(loopStart < length))
        {
            // The loop start moves to the old end and the pattern grows by one step to contain it:
            // length 8 with loop start 12 becomes length 9 with loop start 8. At maxLength there
            // is no room to grow, so an arpeggiator with length 256 and loop start 256 fails again
            // and is reset.
            loopStart = static_cast<std::remove_reference_t<decltype(loopStart)>>(length);
            if (length < maxLength)
                length = static_cast<std::remove_reference_t<decltype(length)>>(length + 1);
        }
        if (check(record))
            return;
    }
    reset(record);
}
} // namespace

void StoredState::repairPatternSettings()
{
    auto& p = *currentPreset;
    const auto arpCheck = [](const ARP_PRESET& a) { return isValidArpeggiator(a); };
    const auto arpReset = [](ARP_PRESET& a) { setArpDefaults(a); };
    // The 256 here and the 32 below match the limits in the checks; a larger value would let the
    // repair grow a length that the check then refuses.
    checkPattern(p.arp, 256, arpCheck, arpReset);
    for (auto& layer : p.layers)
        checkPattern(layer.arp, 256, arpCheck, arpReset);
    for (auto& group : p.fxGroups)
        checkPattern(
            group.chain.tranceGate, 32, [](const TG_PRESET& g) { return isValidTrancegate(g); },
            [](TG_PRESET& g) { setTranceGateDefaults(g); });
}
