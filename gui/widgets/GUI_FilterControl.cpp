/*
 * Turns mouse gestures into edits of a local copy of the filter record and exchanges that copy
 * with the bound memory. mouseDown notes the starting values, and mouseDrag computes from them,
 * not from the previous event, so rounding does not add up over a drag. After an edit the control
 * hands itself to directMemory, when there is one. The two memory callbacks copy the record's
 * bytes out and in.
 */
#include "gui/widgets/GUI_FilterControl.h"

#include "dsp/modules/CFilter_Butterworth.h"
#include "gui/toolkit/binding/TolvenDirectMemory.h"

#include <cstring>

static_assert(sizeof(MAIN_FILTER_PRESET) == 20, "the control copies the whole 20-byte record");

GUI_FilterControl::GUI_FilterControl(Tarq::TolvenDirectMemory* memory) : directMemory(memory) {}

void GUI_FilterControl::mouseDown(const juce::MouseEvent&)
{
    dragStartCutoff = value.cutoff;
    dragStartResonance = value.resonance;
    axisLocked = false;
}

void GUI_FilterControl::mouseDrag(const juce::MouseEvent& e)
{
    const int dx = e.getDistanceFromDragStartX(), dy = e.getDistanceFromDragStartY();
    bool moveX = true, moveY = true;
    if (e.mods.isShiftDown())
    {
        // With shift, nothing moves until the pointer is more than 2 pixels from the start; then
        // the larger distance picks the axis, a tie going to the vertical one. The choice holds
        // until the next press, even if shift is released in between.
        if (!axisLocked)
        {
            if (e.getDistanceFromDragStart() <= 2) return;
            axisLocked = true;
            lockedToX = std::abs(dx) > std::abs(dy);
        }
        moveX = lockedToX;
        moveY = !lockedToX;
    }
    const auto clamp = [](double v) { return Tarq::i8(juce::jlimit(0, 127, int(v))); };
    const double W = juce::jmax(1, getWidth()), H = juce::jmax(1, getHeight());
    // At a width of 254, moving 20 pixels right adds 20 * 127 / 254 = 10. At a height of 100,
    // moving 30 up gives -30 * 127 / -30 = 127, the full range.
    if (moveX) value.cutoff = clamp(dragStartCutoff + dx * 127.0 / W);
    if (moveY) value.resonance = clamp(dragStartResonance + dy * 127.0 / (-0.3 * H));
    if (directMemory != nullptr) directMemory->storeComponentValue(this);
}

void GUI_FilterControl::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown()) return;
    // The extra byte keeps the copy terminated even when the type field is filled to its end.
    char name[sizeof(value.type) + 1] = {};
    std::memcpy(name, value.type, sizeof(value.type));
    int mode = Tarq::CFilter_Butterworth::modeFromName(name);
    const char* next = nullptr;
    // Modes without a name are skipped; 16 steps wrap round to the starting mode, so the search
    // ends even if no other has one.
    for (int tries = 0; tries < 16 && next == nullptr; ++tries)
    {
        mode = (mode + 1) % 16;
        next = Tarq::CFilter_Butterworth::nameFromMode(mode);
    }
    if (next == nullptr) return;
    // Clearing the whole field first leaves no bytes of a longer old name in the stored record.
    std::memset(value.type, 0, sizeof(value.type));
    std::strncpy(value.type, next, sizeof(value.type) - 1);
    if (directMemory != nullptr) directMemory->storeComponentValue(this);
    if (callback) callback();
}

void GUI_FilterControl::writeToMemory(void* field, int size)
{
    const auto n = size_t(juce::jlimit(0, int(sizeof(value)), size));
    std::memcpy(field, &value, n);
    if (directMemory == nullptr) return;
    auto* bytes = static_cast<char*>(field);
    // The notices use addresses inside the destination, since that is where the changed fields
    // live, not in the local copy.
    for (int offset : {2, 3, 4}) directMemory->fieldChanged(bytes + offset);
}

void GUI_FilterControl::readFromMemory(const void* field, int size)
{
    std::memcpy(&value, field, size_t(juce::jlimit(0, int(sizeof(value)), size)));
}
