#pragma once

#include "framework/TolvenTypes.h"
#include "gui/framework/TolvenWidgetBases.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <unordered_map>
#include <vector>

namespace Tarq
{
class TolvenAutoParameter;

// Binds widgets straight to fields of the engine records: no copies of settings live in the editor.
// Message thread only.
class TolvenDirectMemory : public TolvenListener, public juce::ChangeListener, public juce::ComponentListener
{
  public:
    enum : u32
    {
        typeFloat = 0x10000,
        typeInt8 = 0x20000,
        typeUInt8 = 0x30000,
        typeInt16 = 0x40000,
        typeInt32 = 0x50000,
        typeBool = 0x60000,
        typeText = 0x70000,
        typeCustom = 0x80000,
        typeNormalised = 0x90000,
        typeDouble = 0xA0000,
        typeStdString = 0xB0000,
        // Short names the widget toolkit uses for the codes it binds.
        floatField = typeFloat,
        signedByte = typeInt8,
        byteField = typeUInt8,
        onOffByte = typeBool,
        nameField = 0x70010,
        blockField = 0x80014,
        floatField2 = typeNormalised,
    };
    using type = u32;

    struct Binding
    {
        void* field = nullptr;
        u32 kind = 0;
        u32 flags = 0;
        u32 count = 0;
    };

    struct Callback
    {
        u64 id = 0;
        void* owner = nullptr;
        std::function<void()> function;
        u32 type = 0;
        bool runOnRefresh = false;
    };

    struct RangeCallback
    {
        u64 id = 0;
        void* owner = nullptr;
        std::function<void()> function;
        void* start = nullptr;
        i32 length = 0;
        bool runOnRefresh = false;
    };

    TolvenDirectMemory() = default;
    ~TolvenDirectMemory() override;

    void bind(juce::Component* component, void* field, u32 storage);
    void unbind(juce::Component* component);
    void updateComponent(juce::Component* component);
    void storeComponentValue(juce::Component* component);
    void componentChanged(juce::Component* component) override;
    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    void addAutoParameter(TolvenAutoParameter* parameter);
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    // A widget deleted while still bound must not be shown again later.
    void componentBeingDeleted(juce::Component& component) override;

    void addCallback(const std::function<void()>& fn, void* owner, void* field, u32 storage, bool runOnRefresh);
    void removeCallbacks(void* owner, void* field);
    void removeAllCallbacks(void* owner);
    void addPreChangeCallback(const std::function<void()>& fn, void* owner, void* field, u32 storage,
                              bool runOnRefresh);
    void removePreChangeCallbacks(void* owner, void* field);
    void addCallbackObject(const std::function<void()>& fn, void* owner, void* start, i32 length, bool runOnRefresh);
    void removeCallbackObject(void* owner, void* start);
    // Drops every change, pre-change and range callback of the owner: owners call it when they go.
    void removeOwner(void* owner);

    void fieldChanged(void* field);
    void updateAll();
    // Shows the stored values again in the bound widgets of one part of the editor (the part and what lies in it).
    void updateWithin(const juce::Component& part);

    const Binding* getBinding(juce::Component* component) const;

    // Reference forms for widgets that bind themselves.
    void bind(juce::Component& component, void* field, u32 storage) { bind(&component, field, storage); }
    void unbind(juce::Component& component) { unbind(&component); }
    void storeComponentValue(juce::Component& component) { storeComponentValue(&component); }
    bool isBound(const juce::Component& component) const
    {
        return bindings.count(const_cast<juce::Component*>(&component)) != 0;
    }
    void fieldChanged(const void* field) { fieldChanged(const_cast<void*>(field)); }
    void removeCallbacks(void* owner, const void* field) { removeCallbacks(owner, const_cast<void*>(field)); }

    // A numeric field's content by its storage code (0 for kinds that hold no number, or a non-finite float).
    static double readField(const void* field, u32 type);
    static void writeField(void* field, u32 type, double value);

    std::function<void(const void*)> onFieldEdited;
    // Runs the reads of the bound fields for the widgets and callbacks (an update, a field's change), or leaves them
    // out while another thread rewrites the records: the owner then shows every field again once they are free.
    // Unset, they run at once.
    std::function<void(const std::function<void()>&)> readFieldsWith;

  private:
    using CallbackTable = std::unordered_map<void*, std::vector<Callback>>;

    void readFields(const std::function<void()>& read);
    void updateAllNow();
    void showField(juce::Component* component);
    void showFieldsWithin(const juce::Component& part);
    void listenTo(juce::Component* component, bool add);
    void forget(juce::Component* component);
    void refreshWidgetsOf(void* field, juce::Component* except);
    void runCallbacks(const CallbackTable& table, void* field);
    void runRangeCallbacks(void* field);
    bool isRegistered(const CallbackTable& table, void* field, u64 id) const;
    bool isRangeRegistered(u64 id) const;
    TolvenAutoParameter* parameterOf(juce::Component* component) const;

    std::unordered_map<juce::Component*, Binding> bindings;
    std::unordered_map<void*, std::vector<juce::Component*>> widgetsOfField;
    std::unordered_map<void*, TolvenAutoParameter*> parameterOfField;
    // Every parameter listened to, also those without a field or sharing one: each must be released.
    std::vector<TolvenAutoParameter*> listenedParameters;
    CallbackTable changeCallbacks;
    CallbackTable preChangeCallbacks;
    std::vector<RangeCallback> rangeCallbacks;
    // Callbacks run from copies of the tables: one taken away meanwhile (its owner deleted) is known by its id.
    u64 nextCallbackId = 1;
};
} // namespace Tarq
