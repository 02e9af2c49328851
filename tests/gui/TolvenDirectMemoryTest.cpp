// Widgets bound straight to record fields: conversions per storage kind, notification order, host links.
#include "engine/EngineParameters.h"
#include "framework/Tolven.h"
#include "framework/TolvenAutoParameter.h"
#include "gui/framework/TolvenDirectMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Tarq;
using DM = TolvenDirectMemory;

namespace
{
// Ids start at 1 because JUCE keeps id 0 for "nothing selected", so an integer field holding v
// shows as the item with id v + 1.
void fillBox(juce::ComboBox& box, int items)
{
    for (int id = 1; id <= items; ++id)
        box.addItem("item " + juce::String(id), id);
}
} // namespace

// Checks both directions for each widget kind: bind puts the field into the widget at once, and an
// edit goes back into the field through the conversion chosen by the type code.
TEST(TolvenDirectMemory, NumericFieldsThroughSlidersBoxesAndButtons)
{
    DM dm;
    i8 byte = -3;
    juce::Slider slider;
    slider.setRange(-64, 64);
    dm.bind(&slider, &byte, DM::typeInt8);
    EXPECT_DOUBLE_EQ(slider.getValue(), -3.0);
    slider.setValue(7.9, juce::sendNotificationSync);
    // The store drops the fraction instead of rounding, so 7.9 becomes 7.
    EXPECT_EQ(byte, 7);

    u8 choice = 0;
    juce::ComboBox box;
    fillBox(box, 5);
    dm.bind(&box, &choice, DM::typeUInt8);
    EXPECT_EQ(box.getSelectedId(), 1);
    box.setSelectedId(4, juce::dontSendNotification);
    // Selecting silently and then calling componentChanged runs the store immediately, with no
    // message loop to wait for.
    dm.componentChanged(&box);
    EXPECT_EQ(choice, 3);
    box.setSelectedId(0, juce::dontSendNotification);
    dm.componentChanged(&box);
    // An empty selection is id 0, and 0 - 1 wraps to 255 in the unsigned byte.
    EXPECT_EQ(choice, 255);
    choice = 40; // no item with id 41: the selection stays
    box.setSelectedId(2, juce::dontSendNotification);
    dm.updateComponent(&box);
    EXPECT_EQ(box.getSelectedId(), 2);

    // Both codes store 0 for off and differ in the value for on: 127 with the first, 1 with the
    // second.
    struct Case
    {
        u32 code;
        bool on;
        int stored;
    } cases[] = {{0x2007F, true, 127}, {0x2007F, false, 0}, {0x20000, true, 1}, {0x20000, false, 0}};
    for (const auto& c : cases)
    {
        // Starting at 5, which no case expects, proves that the result was written and not left
        // over.
        i8 b = 5;
        juce::ToggleButton button;
        dm.bind(&button, &b, c.code);
        button.setToggleState(c.on, juce::dontSendNotification);
        dm.componentChanged(&button);
        EXPECT_EQ(b, c.stored) << std::hex << c.code << " " << c.on;
        // The binding points at b, which dies with this iteration while dm lives on, so the link
        // is taken down first.
        dm.unbind(&button);
    }
}

// A bool field uses the same id offset, so 1 shows as id 2. Radio buttons share one field, and
// each carries the value it stands for as its second constructor argument.
TEST(TolvenDirectMemory, BoolAndRadioButtons)
{
    DM dm;
    u8 flag = 1;
    juce::ComboBox box;
    fillBox(box, 2);
    dm.bind(&box, &flag, DM::typeBool);
    EXPECT_EQ(box.getSelectedId(), 2);
    box.setSelectedId(1, juce::dontSendNotification);
    dm.componentChanged(&box);
    EXPECT_EQ(flag, 0);

    u8 mode = 0;
    TolvenRadioButton first("a", 0), second("b", 1);
    dm.bind(&first, &mode, DM::typeUInt8);
    dm.bind(&second, &mode, DM::typeUInt8);
    EXPECT_TRUE(first.getToggleState());
    second.setToggleState(true, juce::dontSendNotification);
    dm.componentChanged(&second);
    EXPECT_EQ(mode, 1);
    EXPECT_FALSE(first.getToggleState()); // the sibling follows the field
    // The field is reset behind the widgets' backs, so if the switched-off button stored its own
    // value, mode would turn back to 1.
    mode = 0;
    second.setToggleState(false, juce::dontSendNotification);
    dm.componentChanged(&second); // an off radio stores nothing
    EXPECT_EQ(mode, 0);
}

TEST(TolvenDirectMemory, TextFieldsAreCutAndTerminated)
{
    DM dm;
    char name[16];
    // Filling the array with x leaves no zero byte in it, so the terminator found later must come
    // from the store.
    std::memset(name, 'x', sizeof(name));
    juce::Label label;
    dm.bind(&label, name, 0x70010);
    label.setText("a text that is far too long", juce::dontSendNotification);
    dm.componentChanged(&label);
    // Fifteen characters fit in the 16 bytes, with the last byte kept for the terminator; the cut
    // falls just after "is ".
    EXPECT_EQ(std::string(name), "a text that is ");
    EXPECT_EQ(name[15], 0);

    std::string s = "first";
    juce::TextEditor editor;
    dm.bind(&editor, &s, DM::typeStdString);
    EXPECT_EQ(editor.getText(), "first");
    editor.setText("second", false);
    dm.componentChanged(&editor);
    EXPECT_EQ(s, "second");

    char shown[16] = "raw";
    juce::ComboBox box;
    // A box may carry two mapping functions, one applied when the field is shown and one when the
    // box text is stored. They are deliberately not inverses here, so each result tells which one
    // ran. They are set before bind because bind already shows the field.
    box.getProperties().set("mapToDisplay",
                            juce::var::NativeFunction([](const juce::var::NativeFunctionArgs& a)
                                                      { return juce::var("<" + a.arguments[0].toString() + ">"); }));
    box.getProperties().set("mapFromDisplay",
                            juce::var::NativeFunction([](const juce::var::NativeFunctionArgs& a)
                                                      { return juce::var(a.arguments[0].toString().toUpperCase()); }));
    dm.bind(&box, shown, 0x70010);
    EXPECT_EQ(box.getText(), "<raw>");
    box.setText("typed", juce::dontSendNotification);
    dm.componentChanged(&box);
    EXPECT_EQ(std::string(shown), "TYPED");
}

// A normalised field holds a fraction of the widget's range. For the slider, 0.5 gives 20 + 0.5 *
// 19980 = 10010.
TEST(TolvenDirectMemory, NormalisedFields)
{
    DM dm;
    float v = 0.5f;
    juce::Slider slider;
    slider.setRange(20.0, 20000.0);
    dm.bind(&slider, &v, DM::typeNormalised);
    EXPECT_NEAR(slider.getValue(), 10010.0, 1e-6);

    juce::ComboBox box;
    fillBox(box, 4);
    struct Case
    {
        // The fraction is spread over the item count minus one: with four items 0.34 * 3 = 1.02
        // gives index 1, which is id 2. Going back, id 3 stores 2 / 3.
        float field;
        int id;
    } cases[] = {{0.0f, 1}, {0.34f, 2}, {1.0f, 4}};
    for (const auto& c : cases)
    {
        v = c.field;
        // Binding the same box again is allowed and shows the field's new value.
        dm.bind(&box, &v, DM::typeNormalised);
        EXPECT_EQ(box.getSelectedId(), c.id) << c.field;
    }
    box.setSelectedId(3, juce::dontSendNotification);
    dm.componentChanged(&box);
    EXPECT_NEAR(v, 0.6667f, 1e-4);

    juce::ComboBox single; // one item: no division by zero
    single.addItem("only", 1);
    single.setSelectedId(1, juce::dontSendNotification);
    dm.bind(&single, &v, DM::typeNormalised);
    dm.componentChanged(&single);
    // v still held about 0.6667 from the larger box, so the zero really comes from this store.
    EXPECT_EQ(v, 0.0f);
}

// An edit runs the pre-change callbacks while the field still has its old value, then stores, then
// runs change callbacks, range callbacks and finally onFieldEdited. The other widget on the same
// field is brought along too.
TEST(TolvenDirectMemory, NotificationOrderOfAnEdit)
{
    DM dm;
    i8 field = 1;
    std::vector<std::string> order;
    juce::Slider edited, other;
    edited.setRange(0, 127);
    other.setRange(0, 127);
    dm.bind(&edited, &field, DM::typeInt8);
    dm.bind(&other, &field, DM::typeInt8);
    // Only the address of owner matters; it is the key under which callbacks are registered and
    // removed.
    int owner = 0;
    dm.addPreChangeCallback([&] { order.push_back("pre " + std::to_string(field)); }, &owner, &field, 0, false);
    dm.addCallback([&] { order.push_back("change " + std::to_string(field)); }, &owner, &field, 0, false);
    dm.addCallbackObject([&] { order.push_back("range"); }, &owner, &field, 1, false);
    dm.onFieldEdited = [&](const void* f) { order.push_back(f == &field ? "edited" : "?"); };
    edited.setValue(9.0, juce::sendNotificationSync);
    EXPECT_EQ(order, (std::vector<std::string>{"pre 1", "change 9", "range", "edited"}));
    EXPECT_DOUBLE_EQ(other.getValue(), 9.0);

    order.clear();
    field = 3;
    // The caller has already written the field, so there is no old value to announce and no "pre"
    // entry appears.
    dm.fieldChanged(&field);
    EXPECT_EQ(order, (std::vector<std::string>{"change 3", "range", "edited"}));
    EXPECT_DOUBLE_EQ(edited.getValue(), 3.0);
}

TEST(TolvenDirectMemory, CallbackTables)
{
    DM dm;
    u8 record[64] = {};
    int owner = 0, calls = 0, ranges = 0, edits = 0;
    // The last argument asks for a run on registration and again on every updateAll.
    dm.addCallback([&] { ++calls; }, &owner, &record[0], 0, true);
    EXPECT_EQ(calls, 1); // run once on registration
    dm.addCallback([&] { ++calls; }, &owner, &record[0], 0, false);
    dm.updateAll();
    EXPECT_EQ(calls, 2); // only the flagged one runs on refresh
    // One call takes away a single registration, even though both share the same owner and field.
    dm.removeCallbacks(&owner, &record[0]);
    dm.fieldChanged(&record[0]);
    EXPECT_EQ(calls, 3); // the second registration remains
    int stranger = 0;
    dm.removeCallbacks(&stranger, &record[0]);
    dm.fieldChanged(&record[0]);
    EXPECT_EQ(calls, 4);

    // The range covers offsets 0 to 45, so a change at 45 is reported and one at 46 is not.
    dm.addCallbackObject([&] { ++ranges; }, &owner, record, 46, false);
    dm.fieldChanged(&record[45]);
    dm.fieldChanged(&record[46]);
    EXPECT_EQ(ranges, 1);
    dm.removeOwner(&owner);
    dm.fieldChanged(&record[0]);
    dm.updateAll();
    EXPECT_EQ(ranges, 1);
    EXPECT_EQ(calls, 4) << "an owner that goes takes its change callbacks with it";

    // onFieldEdited does not depend on the callback tables: it also fires for a field that has no
    // callbacks.
    dm.onFieldEdited = [&](const void*) { ++edits; };
    dm.fieldChanged(&record[60]); // watched by nobody
    EXPECT_EQ(edits, 1);
}

// A callback that deletes another owner (a page rebuilding its tiles) must not have the dead owner called
// back from the copy of the table being walked, whether by a field change or by a refresh.
TEST(TolvenDirectMemory, AnOwnerRemovedWhileCallbacksRunIsNotCalledBack)
{
    for (const bool refresh : {false, true})
    {
        SCOPED_TRACE(refresh ? "updateAll" : "fieldChanged");
        DM dm;
        u8 field = 0;
        int killer = 0, victim = 0, victimCalls = 0;
        // The killer is registered first so that it runs before the victim in the walk. Its run on
        // registration finds no victim yet and removes nothing.
        dm.addCallback([&] { dm.removeOwner(&victim); }, &killer, &field, DM::byteField, true);
        dm.addCallback([&] { ++victimCalls; }, &victim, &field, DM::byteField, true);
        ASSERT_EQ(victimCalls, 1); // its run on registration
        refresh ? dm.updateAll() : dm.fieldChanged(&field);
        EXPECT_EQ(victimCalls, 1);
        // A second change shows that the entry was really erased, not just skipped during the
        // first walk.
        dm.fieldChanged(&field);
        EXPECT_EQ(victimCalls, 1) << "the owner's callbacks are gone for good";
    }
}

TEST(TolvenDirectMemory, HostParameterLinks)
{
    const auto& d = engineDescription();
    Tolven t(&d);
    i8 storage = 0;
    t.bindParameter(t.getParameterNameText(3), &storage, TolvenAutomation::kStoreInt8);
    TolvenAutoParameter p(&t, 3, "delay mix", true, false);
    auto* field = t.getParameterField(3);
    ASSERT_EQ(field, &storage);
    {
        // The inner scope destroys the registry while the parameter and its engine object live on.
        DM dm;
        dm.addAutoParameter(&p);
        juce::Slider slider;
        slider.setRange(0, 127);
        dm.bind(&slider, field, DM::typeInt8);
        int changes = 0, edits = 0, owner = 0;
        dm.addCallback([&] { ++changes; }, &owner, field, 0, false);
        dm.onFieldEdited = [&](const void*) { ++edits; };
        *static_cast<i8*>(field) = 64; // a host change arrives as a change message
        // A host change refreshes widgets and runs change callbacks but leaves out onFieldEdited.
        dm.changeListenerCallback(&p);
        EXPECT_DOUBLE_EQ(slider.getValue(), 64.0);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(edits, 0); // host changes make no undo steps
        slider.setValue(100.0, juce::sendNotificationSync);
        // An edit in the widget travels the other way and reaches the parameter as a fraction: 100
        // of 127.
        EXPECT_NEAR(p.getValue(), 100.0f / 127.0f, 1e-6);
        dm.unbind(&slider);
    }
    // The registry is gone: a later broadcast must not reach it.
    p.sendSynchronousChangeMessage();
}

TEST(TolvenDirectMemory, DeletedWidgetsAreForgotten)
{
    DM dm;
    i8 field = 1;
    auto slider = std::make_unique<juce::Slider>();
    slider->setRange(0, 127);
    dm.bind(slider.get(), &field, DM::typeInt8);
    juce::Slider other;
    other.setRange(0, 127);
    dm.bind(&other, &field, DM::typeInt8);
    // The raw address outlives the slider and serves only as a lookup key; it is never
    // dereferenced after the reset.
    const juce::Component* gone = slider.get();
    ASSERT_NE(dm.getBinding(const_cast<juce::Component*>(gone)), nullptr);
    slider.reset();
    EXPECT_EQ(dm.getBinding(const_cast<juce::Component*>(gone)), nullptr);
    field = 5;
    dm.fieldChanged(&field); // must not reach the deleted slider
    EXPECT_DOUBLE_EQ(other.getValue(), 5.0) << "the widgets still bound follow the field";
    field = 9;
    dm.updateAll();
    EXPECT_DOUBLE_EQ(other.getValue(), 9.0);
    dm.unbind(&other);
}

TEST(TolvenDirectMemory, ReleasesEveryParameterIncludingThoseWithoutAField)
{
    // Parameters outlive the editor's registry; the host may change them after the editor closed.
    const auto& d = engineDescription();
    Tolven t(&d);
    i8 storage = 0;
    t.bindParameter(t.getParameterNameText(3), &storage, TolvenAutomation::kStoreInt8);
    TolvenAutoParameter bound(&t, 3, "delay mix", true, false);
    // These two have no field, so a registry that found its parameters only through their fields
    // would miss them on release.
    TolvenAutoParameter unboundA(&t, 4, "a", true, false), unboundB(&t, 5, "b", true, false);
    ASSERT_EQ(t.getParameterField(4), nullptr);
    ASSERT_EQ(t.getParameterField(5), nullptr);

    // Placement in a local buffer lets the destructor run while the memory stays ours to wipe.
    alignas(DM) unsigned char place[sizeof(DM)];
    auto* dm = new (place) DM();
    // unboundA is added twice, so a repeated add must be undone completely as well.
    for (auto* p : {&bound, &unboundA, &unboundB, &unboundA})
        dm->addAutoParameter(p);
    dm->~DM();
    // A listener left behind would now be called through a wiped object and crash.
    std::memset(place, 0, sizeof(place));
    for (auto* p : {&bound, &unboundA, &unboundB})
        p->sendSynchronousChangeMessage();
}
