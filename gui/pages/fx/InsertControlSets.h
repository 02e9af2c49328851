#pragma once

#include <array>
#include <vector>

// The control sets of the 31 insert-effect types: which widget edits which byte of the type's block, its
// modulation offset, range, sticky value and whether a change re-applies the chain's insert presets.
namespace InsertControlSets
{
enum class Widget : char
{
    dial,
    toggle,      // small text switch, on = 1
    power,       // power symbol, on = 127
    radio,       // labelled choices
    slider,      // thin value slider
    boostButton, // the puncher's switch, on = 1
    filler,      // the "visBack" behind a picture, not bound
    card,        // a background card, not bound
};

enum class Extra : char
{
    none,
    pictureFirst, // the picture is added before the controls
    histograms,   // two history graphs in place of a picture
    histogramsFirst,
};

constexpr int kNoModulation = -1;
constexpr int kNoSnap = 1000;
// Fields 100..102 are the bytes of the slot's band-split record rather than of the type's block.
constexpr int kSplitField = 100;

struct Row
{
    const char* name;
    Widget widget;
    int field;  // byte of the type's block, -1 for none
    int offset; // modulation offset within the insert's 158 destinations, or kNoModulation
    int minimum = 0, maximum = 127;
    int snap = kNoSnap;
    int reapply = 0; // 1 on change, 2 on change and once at construction
};

struct TypeSet
{
    const char* container;
    std::vector<Row> rows;
    Extra extra = Extra::none;
    bool hasPicture = true;
    // Radio-selector items ("|"-separated) and their maximum value (0: one step per item).
    const char* radioItems = nullptr;
    int radioMaximum = 0;
    // Drop-down menu after the controls: its name, byte and items.
    const char* menuName = nullptr;
    int menuField = -1;
    const char* menuItems = nullptr;
};

constexpr int kNumTypes = 31;
const std::array<TypeSet, kNumTypes>& all();
} // namespace InsertControlSets
