/*
 * Ties widgets to plain memory fields and keeps both in step. A widget's edit runs the pre-change
 * callbacks, stores the value, refreshes the other widgets of that field, then runs the change and
 * range callbacks and onFieldEdited. In the other direction, fieldChanged(), a parameter's change
 * message and the update methods show the fields in the widgets, going through readFields() so
 * that a hook can guard the reading. The kind in the storage code decides how a field is
 * converted. Callbacks may change the registry while it is being walked, so the loops work on
 * copies and check ids.
 */
#include "gui/framework/TolvenDirectMemory.h"

#include "framework/Tolven.h"
#include "framework/TolvenAutoParameter.h"
#include "foundation/SharedValues.h"
#include "foundation/TextUtilities.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

namespace Tarq
{
namespace
{
// Bits 16 to 23 hold the kind, below them is a 16-bit count and above them are flags: 0x00050001
// is kind 5 with count 1.
constexpr u32 kindOf(u32 code)
{
    return (code >> 16) & 0xFF;
}

// Kind 9 is left out although it is a float: its value is a 0 to 1 position that is scaled to the
// widget's range.
bool isNumericKind(u32 kind)
{
    return (kind >= 1 && kind <= 6) || kind == 10;
}

// The audio thread reads the bound fields while a widget writes them: every width goes over as shared loads and
// stores.
double readNumber(const void* field, u32 kind)
{
    switch (kind)
    {
    case 1:
        return loadSharedField<float>(field);
    case 2:
        return loadShared(*static_cast<const i8*>(field));
    case 3:
    case 6:
        return loadShared(*static_cast<const u8*>(field));
    case 4:
        return loadSharedField<i16>(field);
    case 5:
        return loadSharedField<i32>(field);
    case 10:
        return loadSharedField<double>(field);
    default:
        return 0.0;
    }
}

// Integers are truncated toward zero and wrap to the field's width; NaN and infinities store 0.
void writeNumber(void* field, u32 kind, double v)
{
    if (kind == 1)
    {
        storeSharedField<float>(field, static_cast<float>(v));
        return;
    }
    if (kind == 10)
    {
        storeSharedField<double>(field, v);
        return;
    }
    const double t = std::trunc(v);
    // The limit lies below the largest int64_t, so the cast is defined; larger magnitudes store 0
    // as well. For a u8 field, 300.7 becomes 300 and wraps to 44, and -1.5 becomes -1 and wraps to
    // 255.
    const auto wide = std::isfinite(t) && std::fabs(t) < 9.0e18 ? static_cast<int64_t>(t) : int64_t{0};
    switch (kind)
    {
    case 2:
        storeShared(*static_cast<i8*>(field), static_cast<i8>(static_cast<u8>(wide)));
        break;
    case 3:
        storeShared(*static_cast<u8*>(field), static_cast<u8>(wide));
        break;
    case 4:
        storeSharedField<i16>(field, static_cast<i16>(static_cast<uint16_t>(wide)));
        break;
    case 5:
        storeSharedField<i32>(field, static_cast<i32>(static_cast<uint32_t>(wide)));
        break;
    case 6:
        // Tested after truncation, so 0.5 stores 0, and before narrowing, so 256 stores 1.
        storeShared(*static_cast<u8*>(field), u8(wide != 0 ? 1 : 0));
        break;
    default:
        break;
    }
}

void writeBool(void* field, bool on)
{
    storeShared(*static_cast<u8*>(field), u8(on ? 1 : 0));
}

int largestItemId(const juce::ComboBox& box)
{
    int largest = 0;
    for (int i = 0; i < box.getNumItems(); ++i)
        largest = std::max(largest, box.getItemId(i));
    return largest;
}

// Combo boxes may carry functions that translate between stored and shown texts.
juce::String mapThrough(juce::Component& c, const char* property, const juce::String& text)
{
    // Without such a function the text passes through unchanged.
    const auto& fn = c.getProperties()[property];
    if (!fn.isMethod()) return text;
    juce::var arg(text);
    const juce::var::NativeFunctionArgs args(juce::var(), &arg, 1);
    return fn.getNativeFunction()(args).toString();
}

juce::String readText(const void* field, u32 kind, u32 count)
{
    // Kind 11 is a live std::string with its own size, so count matters just for the fixed
    // character buffers of kind 7.
    if (kind == 11) return textFromField(static_cast<const std::string*>(field)->data(), static_cast<const std::string*>(field)->size());
    return textFromField(static_cast<const char*>(field), count);
}

void writeText(void* field, u32 kind, u32 count, const juce::String& text)
{
    const std::string utf8 = text.toStdString();
    if (kind == 11)
    {
        *static_cast<std::string*>(field) = utf8;
        return;
    }
    auto* bytes = static_cast<char*>(field);
    // The last byte is kept for the NUL, so count must be at least 1; bind() turns a text count of
    // 0 into 255. With count 8, "Bass" copies 4 bytes, clears the next 3 and ends with byte 7 as
    // NUL. Longer text is cut at 7 bytes.
    const size_t room = count - 1;
    const size_t n = std::min(room, utf8.size());
    std::memcpy(bytes, utf8.data(), n);
    std::memset(bytes + n, 0, room - n);
    bytes[room] = 0;
}
} // namespace

// Gives 0 for a null field, a value that is not finite and the kinds that are no numbers. A kind 9
// value is returned as stored, without the clamping that showField() applies.
double TolvenDirectMemory::readField(const void* field, u32 type)
{
    const u32 kind = kindOf(type);
    if (field == nullptr)
        return 0.0;
    if (kind == 9)
    {
        const float f = loadSharedField<float>(field);
        return std::isfinite(f) ? f : 0.0;
    }
    const double v = isNumericKind(kind) ? readNumber(field, kind) : 0.0;
    return std::isfinite(v) ? v : 0.0;
}

// Only stores the value: widgets and callbacks learn of it through fieldChanged(). A value that is
// not finite leaves the field untouched, whereas writeNumber() alone would store it in a float or
// turn it into 0 in an integer.
void TolvenDirectMemory::writeField(void* field, u32 type, double value)
{
    const u32 kind = kindOf(type);
    if (field == nullptr || !std::isfinite(value))
        return;
    if (kind == 9)
        storeSharedField<float>(field, static_cast<float>(value));
    else if (isNumericKind(kind))
        writeNumber(field, kind, value);
}

TolvenDirectMemory::~TolvenDirectMemory()
{
    // Widgets may outlive the registry: they must not call back into it.
    for (auto& [component, binding] : bindings)
    {
        listenTo(component, false);
        component->removeComponentListener(this);
    }
    // Parameters outlive the editor: they must not call back into a destroyed registry.
    for (auto* parameter : listenedParameters)
        parameter->removeChangeListener(this);
}

// The pointer leads into the registry and dangles once the widget is unbound, so keep a copy
// across anything that may run callbacks.
const TolvenDirectMemory::Binding* TolvenDirectMemory::getBinding(juce::Component* component) const
{
    const auto it = bindings.find(component);
    return it == bindings.end() ? nullptr : &it->second;
}

void TolvenDirectMemory::bind(juce::Component* component, void* field, u32 storage)
{
    if (component == nullptr) return;
    Binding b;
    b.field = field;
    b.kind = storage & 0x00FF0000u;
    b.flags = storage & 0xFF000000u;
    b.count = storage & 0xFFFFu;
    const u32 kind = kindOf(storage);
    // A count of 0 stands for a default: 255 for text and callback data, 1 for integers and bools.
    // For buttons the count is the number stored when on, so 0 would make on and off the same.
    if ((kind == 7 || kind == 8) && b.count == 0)
        b.count = 255;
    else if (kind >= 2 && kind <= 6 && b.count == 0)
        b.count = 1;

    const auto old = bindings.find(component);
    // On rebinding, the widget leaves its old field's list, so that it stands in the list of one
    // field at a time.
    if (old != bindings.end() && old->second.field != field)
    {
        auto& list = widgetsOfField[old->second.field];
        list.erase(std::remove(list.begin(), list.end(), component), list.end());
    }
    bindings[component] = b;
    auto& list = widgetsOfField[field];
    if (std::find(list.begin(), list.end(), component) == list.end()) list.push_back(component);
    // The value is shown before the listener is attached, so the first showing of a newly bound
    // widget cannot come back as an edit.
    updateComponent(component);
    listenTo(component, true);
    component->addComponentListener(this);
}

void TolvenDirectMemory::unbind(juce::Component* component)
{
    if (component == nullptr) return;
    listenTo(component, false);
    component->removeComponentListener(this);
    forget(component);
}

// Drops the records without touching the widget, which is why it can also serve a widget under
// destruction.
void TolvenDirectMemory::forget(juce::Component* component)
{
    const auto it = bindings.find(component);
    if (it == bindings.end()) return;
    auto& list = widgetsOfField[it->second.field];
    list.erase(std::remove(list.begin(), list.end(), component), list.end());
    bindings.erase(it);
}

void TolvenDirectMemory::componentBeingDeleted(juce::Component& component)
{
    // The widget's own listener lists are gone by now: only the registry's records are dropped.
    forget(&component);
}

void TolvenDirectMemory::listenTo(juce::Component* c, bool add)
{
    // These are separate tests and not an else chain: a widget that is several of these types is
    // listened to as each of them.
    if (auto* s = dynamic_cast<juce::Slider*>(c)) add ? s->addListener(this) : s->removeListener(this);
    if (auto* b = dynamic_cast<juce::Button*>(c)) add ? b->addListener(this) : b->removeListener(this);
    if (auto* e = dynamic_cast<juce::TextEditor*>(c)) add ? e->addListener(this) : e->removeListener(this);
    if (auto* l = dynamic_cast<juce::Label*>(c)) add ? l->addListener(this) : l->removeListener(this);
    if (auto* box = dynamic_cast<juce::ComboBox*>(c)) add ? box->addListener(this) : box->removeListener(this);
    if (auto* n = dynamic_cast<TolvenNumericComponent*>(c))
        add ? n->addValueListener(this) : n->removeValueListener(this);
    if (auto* t = dynamic_cast<TolvenStringComponent*>(c)) add ? t->addTextListener(this) : t->removeTextListener(this);
}

void TolvenDirectMemory::updateComponent(juce::Component* component)
{
    // Reading goes through the hook here, while showField() reads directly and is meant for
    // callers already inside readFields() or handling an edit.
    readFields([this, component] { showField(component); });
}

void TolvenDirectMemory::showField(juce::Component* component)
{
    const auto* b = getBinding(component);
    if (b == nullptr || b->field == nullptr) return;
    const u32 kind = kindOf(b->kind);
    const auto dont = juce::dontSendNotification;

    if (isNumericKind(kind))
    {
        const double v = readNumber(b->field, kind);
        const bool isBool = kind == 6;
        // Radio buttons come first because they compare the field with their own value, while the
        // branch for other buttons lights up on any nonzero number. In a number field, 2.9
        // truncates to 2 and lights the radio button of value 2.
        if (auto* radio = dynamic_cast<TolvenRadioButton*>(component))
        {
            const bool on = isBool ? static_cast<int>(v) == radio->value
                                   : std::isfinite(v) && static_cast<int64_t>(std::trunc(v)) == radio->value;
            radio->setToggleState(on, dont);
        }
        else if (auto* s = dynamic_cast<juce::Slider*>(component))
            s->setValue(isBool ? (v != 0.0 ? 1.0 : 0.0) : v, dont);
        else if (auto* button = dynamic_cast<juce::Button*>(component))
            button->setToggleState(v != 0.0, dont);
        else if (auto* box = dynamic_cast<juce::ComboBox*>(component))
        {
            if (std::isfinite(v) && std::fabs(v) < 2.0e9)
            {
                // Item ids start at 1, as id 0 means no selection in a JUCE combo box: a stored 3
                // selects id 4. A number without an item leaves the selection alone, and the bound
                // above keeps the conversion to int in range.
                const int id = static_cast<int>(std::trunc(v)) + 1;
                if (box->indexOfItemId(id) >= 0) box->setSelectedId(id, dont);
            }
        }
        else if (auto* n = dynamic_cast<TolvenNumericComponent*>(component))
            n->setValue(isBool ? (v != 0.0 ? 1.0 : 0.0) : v);
        return;
    }

    if (kind == 7 || kind == 11)
    {
        const juce::String text = readText(b->field, kind, b->count);
        if (auto* e = dynamic_cast<juce::TextEditor*>(component))
        {
            // No change message is sent, so showing the text does not store it again.
            e->setText(text, false);
            e->moveCaretToTop(false);
        }
        else if (auto* box = dynamic_cast<juce::ComboBox*>(component))
            box->setText(mapThrough(*box, "mapToDisplay", text), dont);
        else if (auto* l = dynamic_cast<juce::Label*>(component))
            l->setText(text, dont);
        else if (auto* t = dynamic_cast<TolvenStringComponent*>(component))
            t->setText(text);
        return;
    }

    if (kind == 8)
    {
        if (auto* cb = dynamic_cast<TolvenDirectMemoryCallback*>(component))
            cb->readFromMemory(b->field, static_cast<int>(b->count));
        return;
    }

    if (kind == 9)
    {
        const float v = loadSharedField<float>(b->field);
        // A field outside 0 to 1 is clamped for sliders and boxes, and one that is not finite
        // shows as 0.
        const float clamped = std::isfinite(v) ? juce::jlimit(0.0f, 1.0f, v) : 0.0f;
        if (auto* s = dynamic_cast<juce::Slider*>(component))
        {
            // The range has no skew: 0.75 on a slider from -12 to 12 shows 6.
            const juce::NormalisableRange<double> range(s->getMinimum(), s->getMaximum());
            s->setValue(range.convertFrom0to1(clamped), dont);
        }
        else if (auto* button = dynamic_cast<juce::Button*>(component))
            button->setToggleState(v >= 0.5f, dont);
        else if (auto* box = dynamic_cast<juce::ComboBox*>(component))
        {
            const float m = static_cast<float>(largestItemId(*box));
            // With a largest id of 5, the value 0.5 gives 4.99 * 0.5 = 2.495, cut to 2, so id 3.
            // Taking off 0.01 makes 1.0 end at id 5; without it the result would be 6.
            box->setSelectedId(static_cast<int>((m - 0.01f) * clamped) + 1, dont);
        }
    }
}

void TolvenDirectMemory::storeComponentValue(juce::Component* component)
{
    const auto* found = getBinding(component);
    if (found == nullptr || found->field == nullptr) return;
    const Binding b = *found; // callbacks may rebind the widget
    const u32 kind = kindOf(b.kind);
    // Runs while the field still holds its old value, so that these callbacks can read or save it.
    runCallbacks(preChangeCallbacks, b.field);

    if (isNumericKind(kind))
    {
        const bool isBool = kind == 6;
        if (auto* radio = dynamic_cast<TolvenRadioButton*>(component))
        {
            // A radio button that goes off writes nothing; otherwise it could overwrite the value
            // of the one that was just switched on.
            if (radio->getToggleState())
                isBool ? writeBool(b.field, radio->value != 0) : writeNumber(b.field, kind, radio->value);
        }
        else if (auto* s = dynamic_cast<juce::Slider*>(component))
        {
            const double v = s->getValue();
            // In a bool field NaN counts as on; it is named here because the conversion of NaN to
            // an integer would give 0.
            isBool ? writeBool(b.field, v != 0.0 || std::isnan(v)) : writeNumber(b.field, kind, v);
        }
        else if (auto* button = dynamic_cast<juce::Button*>(component))
        {
            const bool on = button->getToggleState();
            // A button bound with count 4 stores 4 when on and 0 when off; in a bool field any
            // nonzero count gives 1.
            isBool ? writeBool(b.field, on && b.count != 0) : writeNumber(b.field, kind, on ? double(b.count) : 0.0);
        }
        else if (auto* box = dynamic_cast<juce::ComboBox*>(component))
        {
            const int id = box->getSelectedId();
            // The reverse of showField(): id 1 stores 0 and id 4 stores 3. In a bool field id 1 is
            // off and every other id is on.
            isBool ? writeBool(b.field, id != 1) : writeNumber(b.field, kind, id - 1);
        }
        else if (auto* n = dynamic_cast<TolvenNumericComponent*>(component))
        {
            const double v = n->getValue();
            isBool ? writeBool(b.field, v != 0.0) : writeNumber(b.field, kind, v);
        }
    }
    else if (kind == 7 || kind == 11)
    {
        juce::String text;
        if (auto* e = dynamic_cast<juce::TextEditor*>(component))
            text = e->getText();
        else if (auto* box = dynamic_cast<juce::ComboBox*>(component))
            text = mapThrough(*box, "mapFromDisplay", box->getText());
        else if (auto* l = dynamic_cast<juce::Label*>(component))
            text = l->getText(false);
        else if (auto* t = dynamic_cast<TolvenStringComponent*>(component))
            text = t->getText();
        writeText(b.field, kind, b.count, text);
    }
    else if (kind == 8)
    {
        if (auto* cb = dynamic_cast<TolvenDirectMemoryCallback*>(component))
            cb->writeToMemory(b.field, static_cast<int>(b.count));
    }
    else if (kind == 9)
    {
        auto* out = static_cast<float*>(b.field);
        if (auto* s = dynamic_cast<juce::Slider*>(component))
        {
            const double lo = s->getMinimum(), hi = s->getMaximum();
            // The linear position in the range: 6 on a slider from -12 to 12 gives 18 / 24 = 0.75.
            // An empty range gives 0 instead of dividing by zero.
            const double t = hi > lo ? (s->getValue() - lo) / (hi - lo) : 0.0;
            *out = static_cast<float>(juce::jlimit(0.0, 1.0, t));
        }
        else if (auto* button = dynamic_cast<juce::Button*>(component))
            *out = button->getToggleState() ? 1.0f : 0.0f;
        else if (auto* box = dynamic_cast<juce::ComboBox*>(component))
        {
            // With a largest id of 5, id 3 stores (3 - 1) / (5 - 1) = 0.5, which showField() turns
            // back into id 3.
            const double d = box->getNumItems() == 0 ? -1.0 : std::max(largestItemId(*box), 0) - 1.0;
            // A box whose only item is id 1 would divide by zero.
            *out = d == 0.0 ? 0.0f : static_cast<float>((box->getSelectedId() - 1.0) / d);
        }
    }

    // The edited widget is left out, so its text, caret or drag is not disturbed by its own value
    // coming back.
    refreshWidgetsOf(b.field, component);
    runCallbacks(changeCallbacks, b.field);
    runRangeCallbacks(b.field);
    if (onFieldEdited) onFieldEdited(b.field);
}

void TolvenDirectMemory::componentChanged(juce::Component* component)
{
    // The field is stored first, and only then is the parameter asked for its value to pass on to
    // the host.
    storeComponentValue(component);
    if (auto* p = parameterOf(component)) p->setValueNotifyingHost(p->getValue());
}

TolvenAutoParameter* TolvenDirectMemory::parameterOf(juce::Component* component) const
{
    const auto* b = getBinding(component);
    if (b == nullptr) return nullptr;
    const auto it = parameterOfField.find(b->field);
    return it == parameterOfField.end() ? nullptr : it->second;
}

void TolvenDirectMemory::sliderDragStarted(juce::Slider* slider)
{
    // The gesture brackets the drag, so that the host can treat its many value changes as one
    // automation move; each start needs the matching end below.
    if (auto* p = parameterOf(slider)) p->beginChangeGesture();
}

void TolvenDirectMemory::sliderDragEnded(juce::Slider* slider)
{
    if (auto* p = parameterOf(slider)) p->endChangeGesture();
}

void TolvenDirectMemory::addAutoParameter(TolvenAutoParameter* parameter)
{
    // Adding a parameter again does nothing, so it is listened to once and the destructor's single
    // removal matches.
    if (parameter == nullptr || parameter->getFramework() == nullptr) return;
    if (std::find(listenedParameters.begin(), listenedParameters.end(), parameter) != listenedParameters.end()) return;
    // Fields are looked up again on each change, as a parameter may be bound to one later.
    if (void* field = parameter->getFramework()->getParameterField(parameter->getIndex()); field != nullptr)
        parameterOfField[field] = parameter;
    listenedParameters.push_back(parameter);
    parameter->addChangeListener(this);
}

void TolvenDirectMemory::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    auto* p = dynamic_cast<TolvenAutoParameter*>(source);
    // Unlike fieldChanged(), this path does not call onFieldEdited.
    if (p == nullptr || p->getFramework() == nullptr) return;
    void* field = p->getFramework()->getParameterField(p->getIndex());
    readFields(
        [this, field]
        {
            refreshWidgetsOf(field, nullptr);
            runCallbacks(changeCallbacks, field);
            runRangeCallbacks(field);
        });
}

void TolvenDirectMemory::refreshWidgetsOf(void* field, juce::Component* except)
{
    const auto it = widgetsOfField.find(field);
    if (it == widgetsOfField.end()) return;
    const auto widgets = it->second; // a refresh may bind other widgets
    for (auto* w : widgets)
        if (w != except) showField(w);
}

// Looks for the id and not the owner, as one owner may have several callbacks on a field. Ids come
// from a counter that only rises, so a callback added later is not mistaken for a removed one.
bool TolvenDirectMemory::isRegistered(const CallbackTable& table, void* field, u64 id) const
{
    const auto it = table.find(field);
    return it != table.end() &&
           std::any_of(it->second.begin(), it->second.end(), [id](const Callback& c) { return c.id == id; });
}

bool TolvenDirectMemory::isRangeRegistered(u64 id) const
{
    return std::any_of(rangeCallbacks.begin(), rangeCallbacks.end(), [id](const auto& c) { return c.id == id; });
}

void TolvenDirectMemory::runCallbacks(const CallbackTable& table, void* field)
{
    const auto it = table.find(field);
    if (it == table.end()) return;
    const auto records = it->second; // walk a copy: callbacks may register or remove others
    // The copy also keeps the function alive while it runs, even if it removes its own
    // registration. Here runOnRefresh is not asked: a change of the field runs all of its
    // callbacks.
    for (const auto& r : records)
        if (r.function && isRegistered(table, field, r.id)) r.function();
}

void TolvenDirectMemory::runRangeCallbacks(void* field)
{
    const auto f = reinterpret_cast<uintptr_t>(field);
    const auto records = rangeCallbacks;
    for (const auto& r : records)
    {
        const auto start = reinterpret_cast<uintptr_t>(r.start);
        // The range is half open: start 1000 with length 8 covers 1000 to 1007. Testing f < start
        // first keeps the unsigned subtraction from wrapping round.
        if (r.length <= 0 || f < start || f - start >= static_cast<uintptr_t>(r.length) || !r.function) continue;
        if (isRangeRegistered(r.id)) r.function();
    }
}

void TolvenDirectMemory::addCallback(const std::function<void()>& fn, void* owner, void* field, u32 storage,
                                     bool runOnRefresh)
{
    changeCallbacks[field].push_back({nextCallbackId++, owner, fn, storage, runOnRefresh});
    // A callback flagged for refresh also runs at once, after it has been registered, so its owner
    // starts with the current state.
    if (runOnRefresh && fn) fn();
}

void TolvenDirectMemory::addPreChangeCallback(const std::function<void()>& fn, void* owner, void* field, u32 storage,
                                              bool runOnRefresh)
{
    preChangeCallbacks[field].push_back({nextCallbackId++, owner, fn, storage, runOnRefresh});
    if (runOnRefresh && fn) fn();
}

namespace
{
void removeFirstOf(std::unordered_map<void*, std::vector<TolvenDirectMemory::Callback>>& table, void* owner,
                   void* field)
{
    const auto it = table.find(field);
    if (it == table.end()) return;
    auto& list = it->second;
    // Removes one registration per call: an owner that registered twice on a field must remove
    // twice.
    const auto r = std::find_if(list.begin(), list.end(), [owner](const auto& c) { return c.owner == owner; });
    if (r != list.end()) list.erase(r);
}
} // namespace

void TolvenDirectMemory::removeCallbacks(void* owner, void* field)
{
    removeFirstOf(changeCallbacks, owner, field);
}

void TolvenDirectMemory::removePreChangeCallbacks(void* owner, void* field)
{
    removeFirstOf(preChangeCallbacks, owner, field);
}

void TolvenDirectMemory::removeAllCallbacks(void* owner)
{
    // Takes away change callbacks alone; pre-change and range callbacks of the owner stay until
    // removeOwner().
    for (auto& [field, list] : changeCallbacks)
        list.erase(std::remove_if(list.begin(), list.end(), [owner](const auto& c) { return c.owner == owner; }),
                   list.end());
}

void TolvenDirectMemory::addCallbackObject(const std::function<void()>& fn, void* owner, void* start, i32 length,
                                           bool runOnRefresh)
{
    rangeCallbacks.push_back({nextCallbackId++, owner, fn, start, length, runOnRefresh});
    if (runOnRefresh && fn) fn();
}

void TolvenDirectMemory::removeCallbackObject(void* owner, void* start)
{
    // Owner and start must both match, and all such ranges go at once, whatever their length.
    rangeCallbacks.erase(std::remove_if(rangeCallbacks.begin(), rangeCallbacks.end(),
                                        [&](const auto& r) { return r.owner == owner && r.start == start; }),
                         rangeCallbacks.end());
}

// Clears the owner from all three callback stores, as is needed before it is destroyed, since
// callbacks may refer to it. Widget bindings are separate and stay.
void TolvenDirectMemory::removeOwner(void* owner)
{
    for (auto* table : {&changeCallbacks, &preChangeCallbacks})
        for (auto& [field, list] : *table)
            list.erase(std::remove_if(list.begin(), list.end(), [owner](const auto& c) { return c.owner == owner; }),
                       list.end());
    rangeCallbacks.erase(
        std::remove_if(rangeCallbacks.begin(), rangeCallbacks.end(), [&](const auto& r) { return r.owner == owner; }),
        rangeCallbacks.end());
}

// With a hook set, the hook decides about running the function: if it does not call it, the
// widgets are not refreshed and the callbacks inside do not run.
void TolvenDirectMemory::readFields(const std::function<void()>& read)
{
    if (readFieldsWith)
        readFieldsWith(read);
    else
        read();
}

// For code that has written a field itself. Pre-change callbacks do not run, as the old value is
// already gone, and onFieldEdited is called outside the guarded read.
void TolvenDirectMemory::fieldChanged(void* field)
{
    readFields(
        [this, field]
        {
            refreshWidgetsOf(field, nullptr);
            runCallbacks(changeCallbacks, field);
            runRangeCallbacks(field);
        });
    if (onFieldEdited) onFieldEdited(field);
}

void TolvenDirectMemory::updateWithin(const juce::Component& part)
{
    readFields([this, &part] { showFieldsWithin(part); });
}

void TolvenDirectMemory::showFieldsWithin(const juce::Component& part)
{
    // Gathered first, because showing a field can run widget code that binds or unbinds others and
    // would upset a walk over the map. The check below compares just the pointer, so a widget
    // deleted meanwhile is skipped without being touched.
    std::vector<juce::Component*> widgets;
    for (const auto& [component, binding] : bindings)
        if (component == &part || part.isParentOf(component)) widgets.push_back(component);
    for (auto* w : widgets)
        if (bindings.count(w) != 0) showField(w);
}

void TolvenDirectMemory::updateAll()
{
    readFields([this] { updateAllNow(); });
}

// Refreshes everything in a fixed order: flagged pre-change callbacks, widgets, flagged change
// callbacks, then flagged range callbacks. Callbacks without runOnRefresh are left out.
void TolvenDirectMemory::updateAllNow()
{
    // A callback run before may have taken others away with their owner (a page rebuilding its widgets):
    // only what is still registered runs.
    const auto runFlagged = [this](const CallbackTable& table)
    {
        const auto copy = table;
        for (const auto& [field, list] : copy)
            for (const auto& r : list)
                if (r.runOnRefresh && r.function && isRegistered(table, field, r.id)) r.function();
    };
    runFlagged(preChangeCallbacks);
    // Listed after the pre-change callbacks, so that widgets they bind are included. A widget
    // unbound later in the loop is harmless, as showField() looks up its binding before using the
    // pointer.
    std::vector<juce::Component*> widgets;
    widgets.reserve(bindings.size());
    for (const auto& [component, binding] : bindings)
        widgets.push_back(component);
    for (auto* w : widgets)
        showField(w);
    // These run after the widgets show the new values, so they can rely on what is displayed.
    runFlagged(changeCallbacks);
    const auto ranges = rangeCallbacks;
    for (const auto& r : ranges)
        if (r.runOnRefresh && r.function && isRangeRegistered(r.id)) r.function();
}
} // namespace Tarq
