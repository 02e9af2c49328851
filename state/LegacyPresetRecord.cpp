/*
 * Converts presets, arpeggiator records and bank properties of an old fixed-layout format into the
 * current records, mostly byte by byte between fixed offsets. decodeLegacyRecord works on a padded
 * local copy: it settles the byte order, removes the keystream, upgrades older record versions and
 * only then hands the bytes to the convert helpers. That order matters, since the helpers expect
 * plain data in the newest old layout. The arpeggiator and bank readers likewise fill a local
 * image first and copy from it, so short input never causes a read past its end.
 */
#include "state/LegacyPresetRecord.h"

#include "foundation/TextUtilities.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>

namespace Tarq
{
namespace
{
using namespace LegacyPresetRecord;

// Gives byte access to a record for the offsets used below. They depend on the exact layout of the
// record types, so moving or resizing a field there silently changes what is written here.
template <typename Record>
u8* bytesOf(Record& record) noexcept
{
    return reinterpret_cast<u8*>(&record);
}

u16 readU16(const u8* p) noexcept
{
    // The low byte comes first on every host; writeU16 is the counterpart.
    return u16(p[0] | (p[1] << 8));
}

void writeU16(u8* p, u16 v) noexcept
{
    p[0] = u8(v);
    p[1] = u8(v >> 8);
}

void swapU16(u8* p) noexcept
{
    std::swap(p[0], p[1]);
}

// A zero-terminated text of at most `maximum` bytes from the record into a field of `fieldSize`.
void copyText(char* field, size_t fieldSize, const u8* text, size_t maximum) noexcept
{
    // One byte more than is ever copied, so the text ends in a zero even when it fills its
    // maximum. The copy reads the full maximum whatever the text's length, so the source must hold
    // that many bytes.
    char buffer[257] = {};
    std::memcpy(buffer, text, std::min(maximum, sizeof(buffer) - 1));
    copyStringZeroed(field, buffer, i32(fieldSize));
}

// Indexed by the low four bits of an old step byte.
constexpr u8 kStepLengths[16] = {11, 16, 21, 32, 43, 48, 53, 64, 75, 80, 85, 96, 107, 112, 117, 128};

void convertSteps(const u8* rec, size_t stepsAt, size_t velocitiesAt, ARP_PATTERN_PRESET& pattern) noexcept
{
    for (auto& s : pattern.steps)
        s = ARP_PATTERN_STEP{0, 0, 0, 127, 0};
    for (int j = 0; j < 16; ++j)
    {
        const u8 b = rec[stepsAt + size_t(j)];
        auto& entry = pattern.steps[j];
        // Bit 7 marks a step that plays; without it the length stays 0. Byte 0xB7 has low bits 7,
        // giving length 64, and upper bits 3, giving octave 3 - 2 = 1.
        if ((b & 0x80) != 0)
        {
            entry.length = kStepLengths[b % 16];
            entry.octave = i8(((b >> 4) & 7) - 2);
        }
        entry.velocity = rec[velocitiesAt + size_t(j)];
    }
    // The old pattern had 16 steps; the rest get a fixed length and full velocity.
    for (int j = 16; j < kArpPatternSteps; ++j)
    {
        pattern.steps[j].length = 32;
        pattern.steps[j].velocity = 127;
    }
}

// Settings of the old arpeggiator at `base`: on, mode, speed, octaves, gate, steps, shuffle, input filter.
void convertArpSettings(const u8* rec, size_t on, size_t settings5, size_t length, size_t shuffle,
                        size_t filter, ARP_PRESET& arp) noexcept
{
    u8* a = bytesOf(arp);
    a[32] = rec[on];
    a[33] = rec[settings5];
    a[35] = rec[settings5 + 1];
    a[36] = rec[settings5 + 2];
    a[37] = rec[settings5 + 3];
    // The byte is signed and is widened with its sign, so 0xFF is stored as -1 and not as 255.
    writeU16(a + 42, u16(i16(i8(rec[length]))));
    a[38] = rec[shuffle];
    a[34] = rec[filter];
    writeU16(a + 39, 512);
}

void convertTranceGate(const u8* rec, size_t at, TG_PRESET& gate) noexcept
{
    u8* t = bytesOf(gate);
    std::memcpy(t + 32, rec + at, 4);
    t[36] = rec[at + 4];
    t[38] = rec[at + 6];
    // Turns a count from zero into a multiple of 8: 0 becomes 8 and 15 becomes 128.
    t[37] = u8(8 * rec[at + 5] + 8);
    std::memcpy(t + 41, rec + at + 8, 8);
    t[39] = 0;
    t[49] = t[50] = t[51] = 0;
}

void convertFirstInsert(const u8* rec, size_t at, INSERT_FX_SLOT& slot) noexcept
{
    slot.prop.enable = rec[at];
    slot.prop.type = rec[at + 1];
    const int t = rec[at + 1];
    // An unknown type keeps its number and switch in the slot, but there is no block to fill and
    // indexing one would run past the array.
    if (t >= kNumInsertTypes)
        return;
    u8* block = bytesOf(slot.types[t]);
    // Most types keep the order of their six parameter bytes. The cases below then overwrite
    // single bytes, so this copy has to come first.
    std::memcpy(block, rec + at + 2, 6);
    // For type 2 the parameters from block byte 2 on come from one byte further on; the byte at
    // offset 4 is not used.
    if (t == 2)
    {
        block[2] = rec[at + 5];
        block[3] = rec[at + 6];
        block[4] = rec[at + 7];
    }
    else if (t == 4 || t == 5)
    {
        // Types 4 and 5 have these two parameters in the opposite order.
        block[3] = rec[at + 6];
        block[4] = rec[at + 5];
    }
}

void setEqBand(EQ_BAND& band, u8 enable, i8 type, i16 freq, i16 gain, i16 q) noexcept
{
    band.enable = enable;
    band.type = type;
    band.freq = freq;
    band.gain = gain;
    band.q = q;
}

void convertOscillator(const u8* rec, int k, OSC_PRESET& osc) noexcept
{
    u8* o = bytesOf(osc);
    // Four oscillators of 56 bytes start at 28 and end at 252, where the layers begin. Bytes 954 +
    // k and 1190 + k belong to the oscillator too but lie outside its block.
    const size_t b = 28 + 56 * size_t(k);
    o[0] = rec[b + 2];
    o[1] = rec[b + 3];
    o[2] = rec[1190 + size_t(k)];
    copyText(osc.legacySampleName, 31, rec + b + 4, 30); // 30 characters and the terminator
    std::memcpy(o + 35, rec + b + 36, 4);
    o[39] = rec[b];
    o[40] = rec[b + 1];
    o[41] = rec[b + 40];
    o[42] = rec[b + 41];
    std::memcpy(o + 43, rec + b + 42, 8);
    o[51] = rec[b + 50];
    o[52] = rec[b + 51];
    o[53] = rec[954 + size_t(k)];
    std::memcpy(o + 54, rec + b + 52, 4);
    o[58] = rec[b + 34];
    o[59] = rec[b + 35];
}

void convertLfo(const u8* rec, size_t b, int second, LFO_PRESET& lfo) noexcept
{
    u8* l = bytesOf(lfo);
    const size_t d = size_t(second);
    // The layer stores its two LFOs interleaved in byte pairs, and d picks the half. Entry i goes
    // from from[i] + d to order[i]: for the second LFO and i = 4, byte b + 85 goes to byte 14.
    const size_t order[20] = {0, 1, 2, 3, 14, 15, 16, 17, 18, 19, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const size_t from[20] = {76, 78, 80, 82, 84, 86, 88, 90, 92, 94, 96, 98, 100, 102, 148, 150, 152, 154, 156, 158};
    for (int i = 0; i < 20; ++i)
        l[order[i]] = rec[b + from[i] + d];
    l[20 + d] = rec[b + 38 + d];
}

void convertLayer(const u8* rec, int k, LAY_PRESET& layer, FX_GROUP_PRESET& group) noexcept
{
    // Four layers of 164 bytes fill 252 to 907, directly before the global settings.
    const size_t b = 252 + 164 * size_t(k);
    u8* l = bytesOf(layer);
    l[0] = rec[b];
    l[1] = rec[b + 1];
    l[2] = rec[b + 162];
    std::memcpy(l + 73, rec + b + 4, 4);
    std::memcpy(l + 139, rec + b + 8, 16);
    std::memcpy(l + 173, rec + b + 24, 12);
    l[185] = rec[b + 160];
    l[186] = rec[b + 161];

    // An old layer held its effects itself; they move to the group passed in, which
    // decodeLegacyRecord picks with the same index as the layer.
    u8* g = bytesOf(group);
    g[43656] = rec[b + 36];
    std::memcpy(g + 43657, rec + b + 40, 4);

    convertLfo(rec, b, 0, layer.lfos[0]);
    convertLfo(rec, b, 1, layer.lfos[1]);
    convertFirstInsert(rec, b + 44, group.chain.inserts[0]);
    convertTranceGate(rec, b + 52, group.chain.tranceGate);
    std::memcpy(bytesOf(group.chain.delay), rec + b + 68, 8);

    u8* porta = bytesOf(layer.portamento);
    porta[0] = rec[b + 104];
    porta[1] = rec[b + 106];
    // Shuffle and filter (105 and 107) sit between the portamento bytes (104 and 106), which is
    // why each offset is passed separately. The global settings from 1002 on are laid out the same
    // way.
    convertArpSettings(rec, b + 108, b + 109, b + 113, b + 105, b + 107, layer.arp);
    u8* range = bytesOf(layer.keyRange);
    range[0] = rec[b + 114];
    range[1] = rec[b + 115];
    convertSteps(rec, b + 116, b + 132, layer.arpPattern);
}
} // namespace

void xorKeystream(u8* data, size_t count, u32 seed) noexcept
{
    // Seed 0 means that the data is stored plain. XOR undoes itself, so the same call encodes and
    // decodes.
    if (seed == 0 || data == nullptr)
        return;
    u8 key[128];
    for (int i = 0; i < 32; ++i)
    {
        // Word i is the seed rotated left by i bits. The case i = 0 is kept apart because a right
        // shift by 32 is undefined.
        const u32 w = i == 0 ? seed : (seed << i) | (seed >> (32 - i));
        key[4 * i] = u8(w >> 24);
        key[4 * i + 1] = u8(w >> 16);
        key[4 * i + 2] = u8(w >> 8);
        key[4 * i + 3] = u8(w);
    }
    // The seed also sets the starting point in the 128-byte key: seed 300 starts at byte 44, and
    // the key repeats from there.
    size_t k = seed % 128;
    for (size_t i = 0; i < count; ++i)
    {
        data[i] ^= key[k];
        k = (k + 1) % 128;
    }
}

void convertLegacyArpRecord(const u8* data, size_t size, ARP_PRESET& arp, ARP_PATTERN_PRESET& pattern) noexcept
{
    u8 work[kArpRecordSize] = {};
    std::memcpy(work, "Init", 4);
    const u8 settings[8] = {0x00, 0x00, 0x00, 0x03, 0x00, 0x7F, 0xFF, 0x00};
    std::memcpy(work + 32, settings, 8);
    work[41] = 2;
    work[171] = 255;
    writeU16(work + 172, 16);
    const auto resetSteps = [&work] {
        for (size_t e = 0; e < kArpPatternSteps; ++e)
        {
            u8* entry = work + 176 + 6 * e;
            std::memset(entry, 0, 6);
            entry[4] = 127;
        }
    };
    resetSteps();

    // Null counts as no bytes, and input beyond the record size is ignored.
    const size_t n = data == nullptr ? 0 : std::min(size, kArpRecordSize);
    if (n > 0)
        std::memcpy(work, data, n);
    std::memset(work + n, 0, kArpRecordSize - n);

    const u16 count = readU16(work + 38);
    // 65535 marks a record whose steps already have the six-byte form from byte 176 on; those stay
    // as stored. Any other value is the step count of the older form with four bytes per step.
    if (count != 65535)
    {
        writeU16(work + 172, count);
        writeU16(work + 174, work[171]);
        // The older form keeps 32 steps in bytes 42 to 169, before the area that is reset here, so
        // they can still be read in the loop.
        resetSteps();
        // The pattern holds 256 steps; a larger stored count is cut to them.
        const size_t steps = std::min<size_t>(count, kArpPatternSteps);
        for (size_t i = 0; i < steps; ++i)
        {
            u8* entry = work + 176 + 6 * i;
            // Step 1 goes from bytes 46 to 49 into the entry at 182; its first byte is widened to
            // 16 bits, and the sixth entry byte stays 0.
            writeU16(entry, work[42 + 4 * i]);
            entry[2] = work[43 + 4 * i];
            entry[3] = work[44 + 4 * i];
            entry[4] = work[45 + 4 * i];
        }
    }

    u8* a = bytesOf(arp);
    std::memcpy(a, work, 36);
    a[36] = work[36];
    a[37] = work[37];
    a[38] = work[39];
    a[39] = work[40];
    a[40] = work[41];
    a[41] = work[170];
    std::memcpy(a + 42, work + 172, 2);
    std::memcpy(a + 44, work + 174, 2);
    std::memcpy(&pattern, work + 176, sizeof(ARP_PATTERN_PRESET));
}

u32 decodeLegacyRecord(const u8* data, size_t size, OS_PRESET& preset, INSTANCE_SOUND_PRESET* bankSound) noexcept
{
    // Zeroed at the larger size, so a short or null input reads as zeros and the bank offsets
    // exist for both kinds of record.
    u8 rec[kBankSize] = {};
    const size_t recordSize = bankSound != nullptr ? kBankSize : kPresetSize;
    if (data != nullptr)
        std::memcpy(rec, data, std::min(size, recordSize));

    if (bankSound != nullptr)
    {
        const u16 tuning = readU16(rec + 1356);
        // A value outside 390 to 490 is taken as a sign of the other byte order. 440 is 0x01B8;
        // with its bytes exchanged it reads as 47105 and is swapped back, together with the word
        // after it.
        if (tuning < 390 || tuning > 490)
        {
            swapU16(rec + 1356);
            swapU16(rec + 1358);
        }
    }
    // The seed follows directly on the 1352 encoded bytes and is itself plain. Everything read
    // from below 1352 has to wait for this step, while the bank fields from 1356 on are not
    // encoded.
    const u32 seed = (u32(rec[1352]) << 24) | (u32(rec[1353]) << 16) | (u32(rec[1354]) << 8) | rec[1355];
    xorKeystream(rec, 1352, seed);

    const u16 eqFreq = readU16(rec + 1092);
    // The same test for the band frequency, possible only after decoding; the gain at 1098 is
    // swapped along with it.
    if (eqFreq < 30 || eqFreq > 400)
    {
        swapU16(rec + 1092);
        swapU16(rec + 1098);
    }
    // The byte counts hundreds, so a missing value becomes 2000 for EQ bands 1 and 2 below.
    if (rec[1095] == 0)
        rec[1095] = 20;

    u32 savedWith = kSavedWithVersion;
    // A record enters at its own version and falls through all later upgrades, so each case
    // describes only one step. Other versions are left unchanged.
    switch (rec[909])
    {
    case 14:
        // Scales signed values and drops the fraction: 127 becomes 16 and -64 becomes -8.
        for (size_t at : {340u, 341u, 504u, 505u, 668u, 669u, 832u, 833u})
            rec[at] = u8(i8(f32(i8(rec[at])) * 0.12618296f));
        rec[909] = 15;
        savedWith = 1350;
        [[fallthrough]];
    case 15:
        // These are the type bytes of the first insert of the four layers and of the main chain.
        // For type 0 the last of the six parameter bytes is cleared.
        for (size_t at : {297u, 461u, 625u, 789u, 1047u})
            if (rec[at] == 0)
                rec[at + 6] = 0;
        savedWith = 1390;
        [[fallthrough]];
    case 16:
        rec[1190] = 0;
        savedWith = 1400;
        [[fallthrough]];
    case 17:
        // In each layer this is offset 23, the last of the 16 bytes that convertLayer copies to
        // layer byte 139.
        for (size_t at : {275u, 439u, 603u, 767u})
            rec[at] = 0;
        rec[909] = 18;
        savedWith = 1410;
        break;
    default:
        break;
    }

    auto& props = preset.properties;
    // A space as third character means that the name already has a two-character prefix. Otherwise
    // "-- " is put in front, so "Deep" becomes "-- Deep".
    if (rec[2] == ' ')
        copyText(props.oldName, sizeof(props.oldName), rec, 28);
    else
    {
        char name[25] = {};
        std::memcpy(name, rec, 24);
        std::memset(props.oldName, 0, sizeof(props.oldName));
        std::memcpy(props.oldName, "-- ", 3);
        std::memcpy(props.oldName + 3, name, strnlen(name, 24));
    }

    for (int k = 0; k < 4; ++k)
    {
        convertOscillator(rec, k, preset.oscillator(k));
        convertLayer(rec, k, preset.layer(k), preset.fxGroup(k));
    }

    u8* p = bytesOf(props);
    p[32] = rec[908];
    p[33] = rec[930];
    p[34] = rec[953];
    std::memset(props.author, 0, sizeof(props.author));
    // The stored text may fill all 16 bytes without a terminator, hence the bounded length; the
    // clear before it supplies the zero.
    std::memcpy(props.author, rec + 1164, strnlen(reinterpret_cast<const char*>(rec + 1164), 16));
    props.authorEnd = 0;

    std::memcpy(bytesOf(preset.filterMod), rec + 934, 8);
    std::memcpy(bytesOf(preset.ampMod), rec + 942, 8);
    auto& main = preset.mainFxGroup();
    std::memcpy(bytesOf(main.chain.filter), rec + 926, 4);
    std::memcpy(bytesOf(main.chain.delay), rec + 910, 8);
    std::memcpy(bytesOf(main.chain.reverb), rec + 918, 8);
    u8* vib = bytesOf(preset.vibrato);
    vib[0] = rec[952];
    vib[1] = rec[950];
    vib[2] = rec[951];
    u8* bend = bytesOf(preset.pitchBend);
    bend[0] = rec[958];
    bend[1] = rec[959];
    u8* porta = bytesOf(preset.portamento);
    porta[0] = rec[1002];
    porta[1] = rec[1004];

    for (int i = 0; i < 10; ++i)
    {
        auto& slot = preset.modMatrix[i];
        u8* s = bytesOf(slot);
        s[0] = rec[962 + 4 * i];
        s[1] = rec[963 + 4 * i];
        // Cleared before the index is written, so the clear cannot wipe it.
        std::memset(slot.destination, 0, sizeof(slot.destination));
        // The old destination index waits in bytes 2-3 for the conversion of versions below 2500.
        writeU16(s + 2, u16(i16(i8(rec[964 + 4 * i]))));
    }
    for (int i = 0; i < 2; ++i)
    {
        u8* lfo = bytesOf(preset.userLfos[i]);
        std::memcpy(lfo, rec + 1180 + 5 * i, 4);
        lfo[4] = rec[1184 + 5 * i];
    }

    convertArpSettings(rec, 1006, 1007, 1011, 1003, 1005, preset.arp);
    u8* arp = bytesOf(preset.arp);
    arp[39] = 0;
    arp[40] = 2;
    copyText(preset.arp.name, sizeof(preset.arp.name), rec + 1100, 32);
    convertSteps(rec, 1014, 1030, preset.arpPattern);

    convertTranceGate(rec, 1074, main.chain.tranceGate);
    copyText(main.chain.tranceGate.name, sizeof(main.chain.tranceGate.name), rec + 1132, 32);
    convertFirstInsert(rec, 1046, main.chain.inserts[0]);

    for (int k = 0; k < 4; ++k)
    {
        u8* line = bytesOf(preset.featureMatrix[k]);
        // Five stored bytes spread over a larger line; bytes 0 and 4 have no old counterpart and
        // stay zero.
        std::memset(line, 0, sizeof(FEATURE_MATRIX_LINE));
        const size_t at = 1054 + 5 * size_t(k);
        line[1] = rec[at];
        line[2] = rec[at + 1];
        line[3] = rec[at + 2];
        line[5] = rec[at + 3];
        line[6] = rec[at + 4];
    }

    auto* bands = main.chain.eqBands;
    const auto s8 = [&rec](size_t at) { return i16(i8(rec[at])); };
    // Band 0 stores its frequency directly, while the others store hundreds, so 20 gives 2000.
    // Bands 1 and 2 share one frequency, and band 2 gets gain 0 because the old record has no
    // value for it.
    setEqBand(bands[0], 1, 6, i16(readU16(rec + 1092)), s8(1094), 64);
    setEqBand(bands[1], 1, 5, i16(100 * s8(1095)), i16(readU16(rec + 1098)), 64);
    setEqBand(bands[2], 1, 5, i16(100 * s8(1095)), 0, 64);
    setEqBand(bands[3], 1, 7, i16(100 * s8(1096)), s8(1097), 127);

    if (bankSound != nullptr)
    {
        // Bytes 11 and 15 are not written here and keep what the caller had in them.
        u8* s = bytesOf(*bankSound);
        std::memcpy(s, rec + 1356, 4);
        s[4] = rec[1360];
        s[5] = rec[1361];
        s[6] = rec[1362];
        s[7] = rec[1364];
        s[16] = rec[1564];
        s[8] = rec[1764];
        s[9] = rec[1766];
        s[10] = rec[1767];
        s[12] = rec[1769];
        s[13] = rec[1770];
        s[14] = rec[1771];
    }

    preset.version = kConvertedVersion;
    props.version = kConvertedVersion;
    // The records now carry the converted version, so the version assumed for saving can only be
    // passed on as the result.
    return savedWith;
}

void readLegacyBankProperties(const u8* data, size_t size, INSTANCE_PRESET& instance, u32 stateVersion) noexcept
{
    // The defaults that the instance-defaults source would give (its text and three bytes) stay zero.
    u8 image[kBankPropertiesSize] = {};
    const u8 head[4] = {0xB8, 0x01, 0x20, 0x00};
    std::memcpy(image, head, 4);
    image[6] = 1;
    image[306] = 1;
    image[307] = 28;
    const f32 minusOne = -1.0f, one = 1.0f;
    std::memcpy(image + 9616, &minusOne, 4);
    image[9632] = 1;
    image[9633] = 1;
    std::memcpy(image + 9644, &one, 4);
    if (data != nullptr)
        std::memcpy(image, data, std::min(size, kBankPropertiesSize));

    struct Range
    {
        size_t from, count;
        u8* to;
    };
    u8* ui = bytesOf(instance.ui);
    u8* arpSeq = bytesOf(instance.arpSeqUi);
    u8* routing = bytesOf(instance.routingUi);
    u8* lib = bytesOf(instance.librarian);
    u8* sound = bytesOf(instance.sound);
    // Each entry copies count bytes from offset from of the image. The old block mixed these
    // settings, so one target is gathered from several places.
    const Range ranges[] = {
        {308, 64, ui},          {9616, 4, ui + 128},      {376, 8, ui + 136},       {9627, 1, ui + 144},
        {9626, 1, arpSeq},      {9632, 1, arpSeq + 1},    {8932, 548, arpSeq + 4},  {9633, 1, routing},
        {9648, 3, routing + 1}, {9636, 8, routing + 4},   {9644, 4, routing + 12},  {9652, 194, routing + 16},
        {384, 64, lib + 1},     {448, 4, lib + 68},       {456, 8192, lib + 72},    {8648, 256, lib + 8264},
        {8904, 20, lib + 8520}, {0, 7, sound},            {8, 1, sound + 7},        {270, 1, sound + 8},
        {272, 4, sound + 9},    {276, 2, sound + 13},     {278, 4, sound + 16},     {306, 1, sound + 20},
        {9620, 2, sound + 21},  {9622, 4, sound + 24},    {9628, 1, sound + 28},    {9651, 1, sound + 29}};
    for (const auto& r : ranges)
        std::memcpy(r.to, image + r.from, r.count);
    lib[0] = 28;

    // Must follow the copies, since the hashes replace bytes that the table has just filled.
    // Version 0 and versions from 3000 on keep the copied bytes.
    if (stateVersion >= 1 && stateVersion <= 2999)
    {
        // Keys of the preset database's folders; a key is bounded to 255 characters.
        char key[256] = {};
        const auto append = [&key](const char* text, size_t maximum) {
            const size_t used = std::strlen(key);
            // Cuts the text to the room left. The key starts as zeros and its last byte is never
            // written, so it stays terminated.
            const size_t n = std::min(strnlen(text, maximum), sizeof(key) - 1 - used);
            std::memcpy(key + used, text, n);
        };
        const auto* folder = reinterpret_cast<const char*>(image + 15);
        const auto* subFolder = reinterpret_cast<const char*>(image + 143);
        append("dir/", 4);
        // The folder field runs from 15 to 142, right up to the subfolder field, so the limit
        // stops a text without terminator from running into it.
        append(folder, 128);
        // Taken before the key grows: folder "Bass" and subfolder "Deep" hash "dir/Bass" here and
        // "dir/Bass/Deep" below. Another prefix, separator or seed would give keys that no longer
        // match.
        const u64 folderHash = XXH64(key, std::strlen(key), 0);
        std::memcpy(lib + 72, &folderHash, 8);
        std::memset(lib + 8528, 0xFF, 4);
        append("/", 1);
        append(subFolder, kBankPropertiesSize - 143);
        const u64 subFolderHash = XXH64(key, std::strlen(key), 0);
        std::memcpy(lib + 8520, &subFolderHash, 8);
        std::memset(lib + 8536, 0xFF, 4);
    }
}
} // namespace Tarq
