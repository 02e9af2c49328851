#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

// One control of a section panel: the widget, its name (caption; "*" = no label, "!" = enable directive),
// value range and default, the engine field and its storage type, its modulation index and its place.
struct ControlBinding
{
    juce::Component* control = nullptr;
    juce::String name;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t defaultValue = 0;
    void* address = nullptr;
    std::uint32_t type = 0;
    std::int32_t modIndex = 0;
    std::int32_t column = -1;
    juce::Component* container = nullptr;
};
