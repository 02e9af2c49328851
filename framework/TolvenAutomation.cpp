/*
 * Converts between normalised parameter values and the plain numbers held in engine fields.
 * Setting a parameter stores the normalised value and writes the bound field; getting one reads
 * the field back first, so a change the engine made directly is picked up. Binding and range
 * setting find their record by name, ignoring case, while the value calls use the index.
 */
#include "framework/TolvenAutomation.h"

#include "foundation/SharedValues.h"

#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <strings.h>

namespace Tarq
{
// A row with a null name ends the table. The table and its strings must outlive this object, since
// only pointers to them are kept.
TolvenAutomation::TolvenAutomation(const TolvenParameterRow* t) : table(t)
{
    if (table == nullptr)
        return;
    size_t count = 0;
    while (table[count].name != nullptr)
        ++count;
    records.resize(count);
    names.resize(count);
    objects.assign(count, nullptr);
    for (size_t i = 0; i < count; ++i)
    {
        // The name must be in place before setParameterRange runs, because that call searches
        // names for the record. Names must be unique, as the search stops at the first match.
        names[i] = table[i].name;
        records[i].controller = u8(table[i].defaultController);
        records[i].displayKind = table[i].displayKind;
        setParameterRange(table[i].name, table[i].min, table[i].max);
    }
}

void TolvenAutomation::getParameterName(i32 index, char* text)
{
    // The caller's buffer must hold 24 bytes. Copying at most 23 leaves the last zero as the
    // terminator.
    std::memset(text, 0, 24);
    if (validIndex(index))
        std::strncpy(text, names[size_t(index)], 23);
}

void TolvenAutomation::getParameterTextFor(i32 index, char* text, i32 size, f32 v)
{
    if (text == nullptr || size <= 0)
        return;
    text[0] = 0;
    if (!validIndex(index))
        return;
    const auto& r = records[size_t(index)];
    const int plain = int(std::trunc(v * r.range)) + r.min;
    switch (r.displayKind)
    {
    case 0: std::snprintf(text, size_t(size), "%d", plain); break;
    case 1: std::snprintf(text, size_t(size), "%s", plain != 0 ? "true" : "false"); break;
    case 2: std::snprintf(text, size_t(size), "%s", plain != 0 ? "yes" : "no"); break;
    case 3: std::snprintf(text, size_t(size), "%s", plain != 0 ? "enabled" : "bypass"); break;
    // The extra 0.99 keeps a value stored slightly below a whole percent from losing one: 0.29
    // gives about 29.29 and shows 29%.
    case 5: std::snprintf(text, size_t(size), "%d%%", int(std::trunc(v * 100.99f))); break;
    case 6: std::snprintf(text, size_t(size), "%.2f", double(v)); break;
    default: break;
    }
}

f32 TolvenAutomation::getParameterValueForText(i32, const char* text)
{
    return text != nullptr ? f32(std::atof(text)) : 0.0f;
}

void TolvenAutomation::getParameterText(i32 index, char* text, i32 size)
{
    // Uses the value last stored in the record; unlike getParameter, this does not read the bound
    // field again.
    const f32 v = validIndex(index) ? Tarq::loadShared(records[size_t(index)].value) : 0.0f;
    getParameterTextFor(index, text, size, v);
}

// The audio thread reads the preset fields while a dial or the host writes them: both sides go through shared
// stores and loads.
void TolvenAutomation::writeField(Record& r, f32 v) noexcept
{
    if (r.field == nullptr)
        return;
    if (r.storageKind == kStoreFloat)
    {
        Tarq::storeSharedField<f32>(r.field, f32(r.min) + v * r.range);
        return;
    }
    // Widening the range gives each integer a nearly equal share of 0 to 1. With min 0 and range
    // 3, 0.5 becomes 1.99 and stores 1, while 1.0 becomes 3.99 and stores 3; adding a full 1 would
    // reach 4. The minimum is added after truncation, so a negative one does not change the
    // rounding.
    const i32 plain = i32(std::trunc((r.range + 0.99999f) * v)) + r.min;
    switch (r.storageKind)
    {
    case kStoreInt8: Tarq::storeSharedField<i8>(r.field, i8(plain)); break;
    case kStoreInt16:
    // Both kinds store the same 16 bits. Only the read has to tell them apart: 40000 read as
    // signed would come back as -25536.
    case kStoreUInt16: Tarq::storeSharedField<i16>(r.field, i16(plain)); break;
    case kStoreInt32: Tarq::storeSharedField<i32>(r.field, plain); break;
    default: break;
    }
}

bool TolvenAutomation::readField(Record& r) noexcept
{
    if (r.field == nullptr || r.storageKind > kStoreInt32)
        return false;
    f32 plain = 0.0f;
    switch (r.storageKind)
    {
    case kStoreFloat: plain = Tarq::loadSharedField<f32>(r.field); break;
    case kStoreInt8: plain = f32(Tarq::loadSharedField<i8>(r.field)); break;
    case kStoreInt16: plain = f32(Tarq::loadSharedField<i16>(r.field)); break;
    case kStoreUInt16: plain = f32(Tarq::loadSharedField<u16>(r.field)); break;
    case kStoreInt32: plain = f32(Tarq::loadSharedField<i32>(r.field)); break;
    default: break;
    }
    // A parameter without range has a single value.
    Tarq::storeShared(r.value, r.range != 0.0f ? (plain - f32(r.min)) / r.range : 0.0f);
    return true;
}

void TolvenAutomation::setParameter(i32 index, f32 v)
{
    if (!validIndex(index))
        return;
    auto& r = records[size_t(index)];
    // For an integer field the next getParameter replaces this with the quantised value: 0.5 over
    // a range of 3 stores step 1 and reads back as 0.333.
    Tarq::storeShared(r.value, v);
    writeField(r, v);
}

f32 TolvenAutomation::getParameter(i32 index)
{
    if (!validIndex(index))
        return 0.0f;
    auto& r = records[size_t(index)];
    // For an unbound parameter the read fails and leaves the record alone, so the value last set
    // is returned.
    readField(r);
    return Tarq::loadShared(r.value);
}

f32 TolvenAutomation::getParameterDefault(i32 index)
{
    return validIndex(index) ? table[index].defaultValue : 0.0f;
}

f32 TolvenAutomation::normaliseParameter(i32 index, f32 plain)
{
    if (!validIndex(index))
        return 0.0f;
    const auto& r = records[size_t(index)];
    // A zero range would divide by zero, so a single-valued parameter normalises to 0.
    if (r.storageKind > kStoreInt32 || r.range == 0.0f)
        return 0.0f;
    return (plain - f32(r.min)) / r.range;
}

f32 TolvenAutomation::denormaliseParameter(i32 index, f32 v)
{
    if (!validIndex(index))
        return 0.0f;
    const auto& r = records[size_t(index)];
    if (r.storageKind == kStoreFloat)
        return f32(r.min) + v * r.range;
    // Same rounding as writeField, so the result matches what an integer field would receive.
    if (r.storageKind <= kStoreInt32)
        return f32(std::trunc((r.range + 0.99999f) * v)) + f32(r.min);
    return 0.0f;
}

f32 TolvenAutomation::getParameterMin(i32 index)
{
    return validIndex(index) ? f32(table[index].min) : 0.0f;
}

f32 TolvenAutomation::getParameterMax(i32 index)
{
    return validIndex(index) ? f32(table[index].max) : 0.0f;
}

void TolvenAutomation::bindParameter(const char* name, void* field, u32 storageKind)
{
    // A failed search returns 0xFFFFFFFF, which turns into -1 here and is rejected by validIndex.
    const auto index = i32(findParameter(name));
    if (!validIndex(index))
        return;
    auto& r = records[size_t(index)];
    r.field = field;
    r.storageKind = storageKind;
    // The field's present content becomes the parameter's value. The table default is not written,
    // so the field must hold its starting value before it is bound.
    if (field != nullptr && storageKind <= kStoreInt32)
        readField(r);
}

i32 TolvenAutomation::getParameterSteps(i32 index)
{
    if (!validIndex(index))
        return 0;
    const auto& r = records[size_t(index)];
    // Display kind 6 shows decimals and counts as continuous, hence the largest step count.
    if (r.displayKind == 6)
        return 0x7fffffff;
    // Counts both ends: a range of 3 truncates 3.99999 to 3 and gives 4 steps.
    return i32(std::trunc(r.range + 0.99999f)) + 1;
}

void TolvenAutomation::setParameterRange(const char* name, i32 min, i32 max)
{
    const auto index = i32(findParameter(name));
    if (!validIndex(index))
        return;
    records[size_t(index)].min = min;
    records[size_t(index)].range = f32(max - min);
}

u32 TolvenAutomation::findParameter(const char* name)
{
    if (name == nullptr || table == nullptr)
        return 0xFFFFFFFFu;
    for (size_t i = 0; i < names.size(); ++i)
        if (::strcasecmp(names[i], name) == 0)
            return u32(i);
    return 0xFFFFFFFFu;
}

const char* TolvenAutomation::getParameterNameText(i32 index)
{
    return validIndex(index) ? names[size_t(index)] : nullptr;
}

void* TolvenAutomation::getParameterField(i32 index)
{
    return validIndex(index) ? records[size_t(index)].field : nullptr;
}

void TolvenAutomation::rebuildControllerMap()
{
    controllerMap.rebuild([this](ControllerMap::Table& map) {
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].controller < kControllerNone)
                map[records[i].controller] = i32(i);
    });
}

void TolvenAutomation::setParameterObject(i32 index, juce::AudioProcessorParameter* object)
{
    if (validIndex(index))
        objects[size_t(index)] = object;
}

juce::AudioProcessorParameter* TolvenAutomation::getParameterObject(i32 index)
{
    return validIndex(index) ? objects[size_t(index)] : nullptr;
}
} // namespace Tarq
