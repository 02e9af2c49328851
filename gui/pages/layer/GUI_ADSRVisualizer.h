/*
 * Describes an editor that works straight on envelope values it does not store: set() hands in one
 * i8 pointer per Field, and value(), bound() and the drag state use the same index. A null pointer
 * stands for a field this envelope lacks. The voice source picked with setVoiceSource() belongs to
 * the marker side, which keeps its own list and does not touch the bound values.
 */
#pragma once

#include "framework/TolvenTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace Tarq
{
class LayerPageHost;

// The small envelope graph beside the envelope dials: draws the bound 0..127 fields, drags its handles to edit
// them and marks where the layer's playing voices are.
class GUI_ADSRVisualizer : public juce::Component
{
  public:
    enum Kind
    {
        amplifier,
        filter,
        fmOperator
    };
    enum Field
    {
        attack,
        hold,
        decay,
        sustain,
        release,
        start,
        peak,
        end,
        // Sizes the two arrays below, so it has to stay the last enumerator.
        numFields
    };

    GUI_ADSRVisualizer(LayerPageHost& host, int kind);
    ~GUI_ADSRVisualizer() override;

    void set(i8* attack, i8* hold, i8* decay, i8* sustain, i8* release, i8* start, i8* peak, i8* end);
    void setVoiceSource(int layer, int filter);
    void updateVoicePositions();

    juce::Point<float> getHandlePosition(int handle) const;
    int getHandleAt(juce::Point<float> position) const;
    float getVoicePosition(float stage, float phase) const;
    juce::String getValueText(int handle) const;
    const std::vector<std::pair<float, float>>& getVoiceMarkers() const { return markers; }
    int getHoveredHandle() const { return hovered; }

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

  private:
    struct Geometry
    {
        float x0, y0, w, h, bottom, total;
    };
    Geometry geometry() const;
    float seconds(int field) const;
    // An unbound field reads as 0, which a bound field may hold too, so ask bound() when the
    // difference matters.
    int value(int field) const { return fields[size_t(field)] != nullptr ? *fields[size_t(field)] : 0; }
    bool bound(int field) const { return fields[size_t(field)] != nullptr; }
    void write(int field, float change);
    void unbindAll();

    LayerPageHost& host;
    int kind;
    int voiceLayer = -1, voiceFilter = -1;
    // Raw pointers, checked for null and nothing else before they are read, so a bound value must
    // outlive its binding.
    std::array<i8*, numFields> fields{};
    std::array<int, numFields> dragStart{};
    int hovered = 0;
    bool axisDecided = false, verticalAxis = false;
    std::vector<std::pair<float, float>> markers;
};
} // namespace Tarq
