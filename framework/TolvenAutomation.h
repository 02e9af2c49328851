/*
 * Keeps a normalised value beside the engine field it controls and carries changes both ways.
 * Construction builds the records from the table; bindParameter then attaches fields, after which
 * setParameter writes them and getParameter reads them. records, names and objects run parallel to
 * the table, so one index serves all four.
 */
#pragma once

#include "framework/ControllerMap.h"
#include "framework/TolvenTypes.h"

#include <vector>

namespace juce
{
class AudioProcessorParameter;
}

namespace Tarq
{
// The parameter registry: static rows become runtime records bound to fields of the engine state.
class TolvenAutomation
{
public:
    // Storage kinds of a bound field.
    enum StorageKind : u32
    {
        // Kept in ascending order with kStoreInt32 last: the conversions treat a larger number as
        // a kind they cannot store.
        kStoreFloat = 0,
        kStoreInt8 = 1,
        kStoreInt16 = 2,
        kStoreUInt16 = 3,
        kStoreInt32 = 4,
    };

    struct Record
    {
        // Key in controllerMap; kControllerNone or above leaves the parameter out of it.
        u8 controller = u8(kControllerNone);
        i32 min = 0;
        // Selects the text format; kind 6 also makes the parameter continuous.
        u32 displayKind = 0;
        // Maximum minus minimum; 0 means a single value.
        f32 range = 0.0f;
        u32 storageKind = kStoreFloat;
        // Not owned, null until bound. Its real type must match storageKind, because it is
        // accessed through that type.
        void* field = nullptr;
        // The last value set or read: the host's automation on the audio thread and the editor both write it.
        f32 value = 0.0f;
    };

    explicit TolvenAutomation(const TolvenParameterRow* table);
    virtual ~TolvenAutomation() = default;

    virtual void getParameterName(i32 index, char* text);
    virtual void getParameterTextFor(i32 index, char* text, i32 size, f32 v);
    virtual f32 getParameterValueForText(i32 index, const char* text);
    virtual void getParameterText(i32 index, char* text, i32 size);
    virtual void setParameter(i32 index, f32 v);
    virtual void parameterHook() {}
    virtual f32 getParameter(i32 index);
    virtual f32 getParameterDefault(i32 index);
    virtual f32 normaliseParameter(i32 index, f32 plain);
    virtual f32 denormaliseParameter(i32 index, f32 v);
    virtual f32 getParameterMin(i32 index);
    virtual f32 getParameterMax(i32 index);
    virtual f32 parameterQueryHook() { return 0.0f; }
    virtual void parameterHookA() {}
    virtual void parameterHookB() {}
    virtual void bindParameter(const char* name, void* field, u32 storageKind);
    virtual i32 getParameterSteps(i32 index);
    virtual void setParameterRange(const char* name, i32 min, i32 max);
    virtual u32 findParameter(const char* name);
    virtual const char* getParameterNameText(i32 index);
    virtual void* getParameterField(i32 index);
    virtual void rebuildControllerMap();
    virtual void setParameterObject(i32 index, juce::AudioProcessorParameter* object);
    virtual juce::AudioProcessorParameter* getParameterObject(i32 index);

    i32 getNumParameters() const noexcept { return i32(records.size()); }
    const TolvenParameterRow* getParameterTable() const noexcept { return table; }

    ControllerMap controllerMap;

protected:
    // Without a table the records are empty, so this rejects every index and table is not
    // dereferenced.
    bool validIndex(i32 index) const noexcept { return index >= 0 && index < i32(records.size()); }
    void writeField(Record& r, f32 v) noexcept;
    // Returns false, with value untouched, when no usable field is bound.
    bool readField(Record& r) noexcept;

    const TolvenParameterRow* table = nullptr;
    std::vector<Record> records;
    std::vector<const char*> names;
    std::vector<juce::AudioProcessorParameter*> objects;
};
} // namespace Tarq
