#include "gui/pages/oscillator/GUI_OscFM.h"

#include "engine/OS.h"
#include "engine/OscillatorHelpers.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/widgets/GUI_FMAlgorithmPicker.h"
#include "gui/widgets/OscillatorMenus.h"

using Dm = Tarq::TolvenDirectMemory;

namespace
{
constexpr const char* operatorNames[4] = {"A", "B", "C", "D"};

Tarq::FMPreset& fmOf(OrvelEditor& e, int osc)
{
    return e.engine->preset.fm[osc];
}

// The placements list entries from "D" (entry 0) to "A" (entry 3).
int entryOf(int op)
{
    return 3 - op;
}
} // namespace

// ---- algorithm diagram ----

GUI_FMAlgorithm::GUI_FMAlgorithm(OrvelEditor& e, int slot) : editor(e), osc(slot)
{
    auto& fm = fmOf(editor, osc);
    editor.directMemory.addCallbackObject([this] { repaint(); }, this, &fm, int(sizeof(fm)), false);
}

GUI_FMAlgorithm::~GUI_FMAlgorithm()
{
    editor.directMemory.removeCallbackObject(this, &fmOf(editor, osc));
}

juce::Rectangle<float> GUI_FMAlgorithm::getOperatorBox(int op) const
{
    const auto layout = Tarq::OscillatorHelpers::getFMAlgorithmLayout(fmOf(editor, osc).Algorithm);
    if (layout.empty() || op < 0 || op > 3) return {};
    const float cell = std::min(float(getWidth()) / 4.0f, float(getHeight()) / 4.0f);
    const auto& place = layout[size_t(entryOf(op))];
    return {place.x * cell + cell * 0.1f, place.y * cell + cell * 0.1f, cell * 0.8f, cell * 0.8f};
}

void GUI_FMAlgorithm::paint(juce::Graphics& g)
{
    const auto& fm = fmOf(editor, osc);
    const auto layout = Tarq::OscillatorHelpers::getFMAlgorithmLayout(fm.Algorithm);
    if (layout.empty()) return;
    const auto ink = findColour(juce::Label::textColourId, true);
    g.setColour(ink.withAlpha(0.6f));
    for (int op = 0; op < 4; ++op)
        for (const char* f = layout[size_t(entryOf(op))].feeds; *f != 0; ++f)
        {
            const int target = *f - 'A';
            if (target < 0 || target > 3) continue;
            g.drawLine(juce::Line<float>(getOperatorBox(op).getCentre(), getOperatorBox(target).getCentre()), 1.5f);
        }
    for (int op = 0; op < 4; ++op)
    {
        const auto box = getOperatorBox(op);
        const bool on = fm.op[op].Enabled != 0;
        g.setColour(on ? getFMOperatorColour(*this, op) : ink.withAlpha(0.25f));
        g.fillRoundedRectangle(box, 3.0f);
        g.setColour(on ? juce::Colours::black : ink);
        g.drawText(operatorNames[op], box, juce::Justification::centred, false);
    }
}

void GUI_FMAlgorithm::mouseDown(const juce::MouseEvent& event)
{
    for (int op = 0; op < 4; ++op)
        if (getOperatorBox(op).contains(event.position))
        {
            auto& enabled = fmOf(editor, osc).op[op].Enabled;
            enabled = enabled != 0 ? 0 : 1;
            editor.directMemory.fieldChanged(&enabled);
            editor.engine->updateOscillatorSetup(osc);
            return;
        }
}

// ---- operator envelope ----

GUI_FMEnvelopeView::GUI_FMEnvelopeView(OrvelEditor& e, int slot, int o) : editor(e), osc(slot), op(o)
{
    auto& block = fmOf(editor, osc).op[op];
    editor.directMemory.addCallbackObject([this] { repaint(); }, this, &block, int(sizeof(block)), false);
    setSize(2 * GUI_OscSection::cellWidth - 6, 40);
}

GUI_FMEnvelopeView::~GUI_FMEnvelopeView()
{
    editor.directMemory.removeCallbackObject(this, &fmOf(editor, osc).op[op]);
}

juce::Path GUI_FMEnvelopeView::getEnvelopePath(juce::Rectangle<float> area) const
{
    const auto& r = fmOf(editor, osc).op[op];
    const auto level = [&](int v) { return area.getBottom() - area.getHeight() * float(juce::jlimit(0, 127, v)) / 127.0f; };
    // Times scale as the generator's do (cubic), each segment at most a quarter of the width.
    const auto width = [&](int v)
    {
        const float t = float(juce::jlimit(0, 127, v)) / 127.0f;
        return area.getWidth() * 0.25f * std::max(0.02f, t * t * t);
    };
    juce::Path p;
    float x = area.getX();
    p.startNewSubPath(x, level(r.Initial));
    p.lineTo(x += width(r.Attack), level(r.Peak));
    p.lineTo(x += width(r.Decay), level(r.Sustain));
    p.lineTo(x = area.getRight() - width(r.Release), level(r.Sustain));
    p.lineTo(area.getRight(), level(r.End));
    return p;
}

void GUI_FMEnvelopeView::paint(juce::Graphics& g)
{
    g.setColour(findColour(juce::Label::textColourId, true).withAlpha(0.1f));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
    g.setColour(juce::Colour(0xff4fa3e0));
    g.strokePath(getEnvelopePath(getLocalBounds().toFloat().reduced(3.0f)), juce::PathStrokeType(1.5f));
}

// ---- section ----

GUI_OscFM::GUI_OscFM(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "FM", "FM")
{
    auto& fm = fmOf(editor, osc);
    picker = &own<GUI_FMAlgorithmPicker>();
    diagram = &own<GUI_FMAlgorithm>(editor, osc);
    auto& oversample = own<GUI_FMOversampleButton>();
    addChildComponent(*picker);
    for (int op = 0; op < 4; ++op)
    {
        auto& tab = own<juce::TextButton>(operatorNames[op]);
        tab.setRadioGroupId(1);
        tab.setClickingTogglesState(true);
        tab.onClick = [this, op] { selectTab(op); };
        addAndMakeVisible(tab);
        tabs[size_t(op)] = &tab;
    }
    addAndMakeVisible(*picker);
    addAndMakeVisible(*diagram);
    addAndMakeVisible(oversample);
    addControls({{picker, "*algorithm", 0, Tarq::kNumFMAlgorithms - 1, 0, &fm.Algorithm, Dm::typeInt8, 0, -1, nullptr},
                 {&oversample, "*4x", 0, 1, 0, &fm.Oversampling, Dm::typeBool, 0, -1, nullptr}});

    for (int op = 0; op < 4; ++op)
    {
        auto& r = fm.op[op];
        addSwitch("On", &r.Enabled, op);
        addMenu("*Wave", &r.Waveform, Dm::typeInt8, {"Sine", "Saw", "Square", "Triangle", "Aah", "Ooh", "Noise", "User"},
                op);
        auto& envelope = own<GUI_FMEnvelopeView>(editor, osc, op);
        envelopes[size_t(op)] = &envelope;
        auto& wave = own<GUI_FMWaveform>(editor, osc);
        wave.setOperator(op);
        wave.setSize(2 * cellWidth - 6, 40);
        waves[size_t(op)] = &wave;
        auto& partials = own<GUI_FMHarmonics>(editor, osc, op);
        partials.setSize(4 * cellWidth - 6, 40);
        harmonics[size_t(op)] = &partials;
        addControls({{&envelope, "*env", 0, 1, 0, nullptr, 0, 0, op, nullptr},
                     {&wave, "*waveform", 0, 1, 0, nullptr, 0, 0, op, nullptr},
                     {&partials, "*harmonics", 0, 1, 0, nullptr, 0, 0, op, nullptr}});
        addDials({{"Level", &r.Level, Dm::typeInt8, 0, 127, op == 0 ? 127 : 0},
                  {"Ratio", &r.Freqratio, Dm::typeInt16, 0, 3200, 100},
                  {"Offset", &r.Freqoffset, Dm::typeInt16, -1000, 1000, 0},
                  {"Fdbk", &r.Feedback, Dm::typeInt8, 0, 127, 0},
                  {"Phase", &r.Phase, Dm::typeInt8, 0, 127, 0},
                  {"Init", &r.Initial, Dm::typeInt8, 0, 127, 0},
                  {"Att", &r.Attack, Dm::typeInt8, 0, 127, 1},
                  {"Peak", &r.Peak, Dm::typeInt8, 0, 127, 127},
                  {"Dec", &r.Decay, Dm::typeInt8, 0, 127, 16},
                  {"Sus", &r.Sustain, Dm::typeInt8, 0, 127, 127},
                  {"Rel", &r.Release, Dm::typeInt8, 0, 127, 32},
                  {"End", &r.End, Dm::typeInt8, 0, 127, 0}},
                 op);
    }
    tabs[0]->setToggleState(true, juce::dontSendNotification);
    selectTab(0);
}

GUI_OscFM::~GUI_OscFM()
{
    releaseBindings();
}

juce::Component* GUI_OscFM::getOperatorControl(int op, const juce::String& name) const
{
    for (const auto& r : getRecords())
        if (r.column == op && r.name == name) return r.control;
    return nullptr;
}

void GUI_OscFM::setLayer(int layer)
{
    for (auto* wave : waves)
        wave->setLayer(layer);
}

void GUI_OscFM::updateDisplay()
{
    for (auto* wave : waves)
        wave->updateDisplay();
}

void GUI_OscFM::updateValues()
{
    GUI_OscSection::updateValues();
    diagram->repaint();
    // The built-in waves' amplitudes come from the slot's generator, which a change of kind creates.
    for (auto* bars : harmonics)
        bars->reload();
}

void GUI_OscFM::resized()
{
    // Wide and short: the diagram on the left; the picker, the operator tabs and the shown operator's
    // controls stacked beside it.
    auto area = getLocalBounds().reduced(6).withTrimmedTop(headerHeight - 6);
    layoutHeader();
    diagram->setBounds(area.removeFromLeft(std::min(area.getHeight(), 130)));
    area.removeFromLeft(10);
    auto top = area.removeFromTop(50);
    picker->setBounds(top.withWidth(std::min(top.getWidth() - 50, 11 * 40)));
    for (auto* c : getChildren())
        if (c->getName() == "*4x") c->setBounds(picker->getRight() + 8, picker->getY() + 4, 40, 22);
    area.removeFromTop(4);
    auto tabRow = area.removeFromTop(26);
    for (auto* tab : tabs)
        tab->setBounds(tabRow.removeFromLeft(40).reduced(1));
    for (int i = 0; i < getNumColumns(); ++i)
    {
        getColumn(i)->setBounds(area);
        layoutColumn(*getColumn(i));
    }
}
