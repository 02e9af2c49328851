/*
 * Builds the editor section of an FM oscillator slot: an algorithm diagram, one overview row per
 * operator and one page per operator, of which the selected one is visible. The constructor binds
 * the controls straight to the slot's FM preset block, and direct-memory callbacks repaint the
 * views when that block changes. A press on a row selects its page, while a press on a diagram box
 * switches that operator on or off. The chosen algorithm also decides which feedback dials are
 * enabled. setLayer() and the periodic updateDisplay() are passed on to the pages' waveform views,
 * which follow the sounding voice.
 */
#include "gui/pages/oscillator/GUI_OscFM.h"

#include "engine/ModulationQueries.h"
#include "engine/OS.h"
#include "engine/OscillatorHelpers.h"
#include "gui/editor/OrvelEditor.h"
#include "gui/skin/SkinColourIds.h"
#include "gui/toolkit/drawing/DrawingHelpers.h"
#include "gui/widgets/OscillatorMenus.h"
#include "tables/ParameterLayout.h"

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

// The layout lies on a grid of four by four square cells, and a box fills the middle 80 percent of
// its cell. In a view of 200 by 160 a cell is 40, so place (1, 2) gives a box of 32 at (44, 84).
// An unknown algorithm or operator gives an empty box, which no press can hit.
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
    // The lines come first so that the boxes cover their ends. The feeds text lists target
    // letters: an "A" in operator B's entry draws a line from B to A, and characters outside A to
    // D are skipped.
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
            // A stored value other than 0 counts as on and is switched to 0. The field
            // notification repaints the views, and the setup call that follows passes the change
            // to the engine.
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
    setSize(82, 40);
}

GUI_FMEnvelopeView::~GUI_FMEnvelopeView()
{
    // osc and op keep their constructor values, so this is the same address that was registered.
    editor.directMemory.removeCallbackObject(this, &fmOf(editor, osc).op[op]);
}

juce::Path GUI_FMEnvelopeView::getEnvelopePath(juce::Rectangle<float> area) const
{
    const auto& r = fmOf(editor, osc).op[op];
    // Level 0 lies on the bottom edge and 127 on the top; values outside that range are limited.
    const auto level = [&](int v) { return area.getBottom() - area.getHeight() * float(juce::jlimit(0, 127, v)) / 127.0f; };
    // Times scale as the generator's do (cubic), each segment at most a quarter of the width.
    const auto width = [&](int v)
    {
        const float t = float(juce::jlimit(0, 127, v)) / 127.0f;
        // In an area 400 wide, 127 gives 100 pixels, 64 about 12.8, and 0 the minimum of 2, so
        // even an instant segment keeps a visible slope.
        return area.getWidth() * 0.25f * std::max(0.02f, t * t * t);
    };
    juce::Path p;
    float x = area.getX();
    p.startNewSubPath(x, level(r.Initial));
    p.lineTo(x += width(r.Attack), level(r.Peak));
    p.lineTo(x += width(r.Decay), level(r.Sustain));
    // The release is measured back from the right edge, and the sustain line takes what is left.
    // The three timed segments cover at most three quarters of the width, so the path does not run
    // backwards.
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

// ---- operator letter, overview row and page ----

GUI_OscFM::GUI_FMButton::GUI_FMButton(const juce::String& caption) : GUI_OutlineButton(caption) {}

GUI_OscFM::GUI_FMButton::~GUI_FMButton() = default;

void GUI_OscFM::GUI_FMButton::paintButton(juce::Graphics& g, bool, bool)
{
    // An index outside the four operators draws nothing, which protects the name table below.
    if (operatorIndex < 0 || operatorIndex > 3) return;
    g.setColour(getFMOperatorColour(*this, operatorIndex).withMultipliedAlpha(getToggleState() ? 1.0f : 0.5f));
    g.setFont(font(12.0f, 500));
    g.drawText(operatorNames[operatorIndex], getLocalBounds(), juce::Justification::centred, true);
}

GUI_OscFM::OPOverview::OPOverview()
{
    // The indicator lets presses through to the row, so clicking it selects the operator and does
    // not switch it.
    enableIndicator.setInterceptsMouseClicks(false, false);
    // A press on a dial selects the row as well; the dial still takes its drag.
    addMouseListener(this, true);
}

GUI_OscFM::OPOverview::~OPOverview()
{
    removeMouseListener(this);
}

void GUI_OscFM::OPOverview::mouseDown(const juce::MouseEvent&)
{
    if (onClick) onClick();
}

void GUI_OscFM::OPOverview::paint(juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour(Tarq::findSkinColour(*this, selected ? "browserSelected" : "textbox"));
    g.fillRoundedRectangle(b, 3.0f);
    const auto colour = getFMOperatorColour(*this, operatorIndex);
    // A row without the callback counts as switched off. Strip and tint are then drawn at half
    // strength.
    const bool on = isOperatorEnabled && isOperatorEnabled();
    const float strip = std::min(b.getWidth(), 4.0f);
    Tarq::fillRoundedRectangle(g, colour.withMultipliedAlpha(on ? 1.0f : 0.5f), 9, juce::Colours::transparentBlack,
                               b.withWidth(strip), 3.0f, 1.0f);
    g.setColour(colour.withMultipliedAlpha(on ? 0.3f : 0.15f));
    g.fillRect(b.withTrimmedLeft(strip).withWidth(std::min(b.getWidth() - strip, 50.0f)));
}

GUI_OscFM::OP::OP()
    : card(Tarq::findSkinColourId("containerFG"), 3.0f, 1.0f), backBox(Tarq::findSkinColourId("textbox"), 3.0f, 1.0f)
{
}

GUI_OscFM::OP::~OP()
{
    // The views go last, after the controls that sit over them.
    harmonicsView.reset();
    waveformView.reset();
    envelopeView.reset();
}

// ---- section ----

namespace
{
// The operators whose feedback dial each algorithm uses (bit 0 = A).
constexpr std::array<int, Tarq::kNumFMAlgorithms> feedbackOperators = {8, 12, 12, 8, 8, 9, 14, 10, 8, 11, 15};

// Tenths of a hertz as whole hertz; typed hertz back to tenths.
juce::String offsetText(double tenths)
{
    // 1200 reads "120 Hz". Tenths are not shown, so 1204 reads the same.
    return juce::String::formatted("%.0f Hz", tenths * 0.1);
}
} // namespace

GUI_OscFM::GUI_OscFM(int slot, OrvelEditor& e) : GUI_OscSection(e, slot, "FM", "FM"), diagram(e, slot)
{
    cornerMask = 6;
    auto& r = fm();
    addControls({{&picker, "Algorithm", 0, Tarq::kNumFMAlgorithms - 1, 0, &r.Algorithm, Dm::typeInt8, 0, 0, nullptr},
                 {&oversampling, "Oversampling", 0, 1, 1, &r.Oversampling, Dm::typeBool, 0, 0, nullptr},
                 {&diagram, "FMViewer", 0, 0, 0, nullptr, 0, 0, 0, nullptr}});
    picker.setTitle("algorithm");
    oversampling.setTitle("oversampling");
    diagram.setTitle("algorithm diagram");
    // Watching the field keeps the dials right when the algorithm changes by other means than the
    // picker, too.
    watch(&r.Algorithm, Dm::typeInt8, [this] { updateFeedbackDials(); });

    // Each operator owns nine consecutive parameters from offset 24 of its slot: level, feedback,
    // ratio, offset, attack, decay, sustain, release and phase as k runs from 0 to 8. C's level is
    // at 24 + 18 = 42 and D's phase at 24 + 27 + 8 = 59. The order has to match the engine's
    // parameters, not the order of the dials.
    const auto modIndex = [this](int op, int k) { return Tarq::ParameterLayout::kOscillatorBase +
                                                         Tarq::ParameterLayout::kOscillatorStride * osc + 24 + 9 * op + k; };
    for (int op = 0; op < 4; ++op)
    {
        auto& block = r.op[op];
        auto& row = *(overviews[size_t(op)] = std::make_unique<OPOverview>());
        row.setName("ov" + juce::String(op + 1));
        // op is captured by value, because the callback outlives the loop.
        row.onClick = [this, op] { selectOperator(op); };
        row.operatorIndex = row.enableIndicator.operatorIndex = op;
        row.isOperatorEnabled = [this, op] { return fm().op[op].Enabled != 0; };
        row.setTitle(juce::String("operator ") + operatorNames[op]);
        // Added before binding, so the indicator gets no caption and no click of its own.
        row.addAndMakeVisible(row.enableIndicator);
        row.enableIndicator.setTitle(juce::String("operator ") + operatorNames[op] + " on");
        auto& ratio = row.dials[1];
        // The ratio is stored in hundredths: 150 reads "1.50", and typing 1.5 stores 150. The
        // range up to 3200 therefore ends at 32.00.
        ratio.textFromValueFunction = [](double v) { return juce::String::formatted("%.2f", v * 0.01); };
        ratio.valueFromTextFunction = [](const juce::String& t) { return t.getDoubleValue() * 100.0; };
        row.dials[2].textFromValueFunction = offsetText;
        row.dials[2].valueFromTextFunction = [](const juce::String& t) { return t.getDoubleValue() * 10.0; };
        // The control names repeat for the four operators; the row given as container is what
        // tells them apart in getOperatorControl().
        addControls({{&row.enableIndicator, "Enabled", 0, 1, 0, &block.Enabled, Dm::typeBool, 0, 0, &row},
                     {&row.dials[0], "Level", 0, 127, 0, &block.Level, Dm::typeInt8, modIndex(op, 0), 0, &row},
                     {&row.dials[1], "Freqratio", 0, 3200, 100, &block.Freqratio, Dm::typeInt16, modIndex(op, 2), 0, &row},
                     {&row.dials[2], "Freqoffset", 0, 10000, 0, &block.Freqoffset, Dm::typeInt16, modIndex(op, 3), 0, &row},
                     {&row.dials[3], "Feedback", 0, 127, 0, &block.Feedback, Dm::typeInt8, modIndex(op, 1), 0, &row},
                     {&row.dials[4], "Phase", 0, 127, 0, &block.Phase, Dm::typeInt8, modIndex(op, 8), 0, &row}});
        // The row reads the flag while painting, so a change to it needs a repaint.
        watch(&block.Enabled, Dm::typeBool, [this, op] { overviews[size_t(op)]->repaint(); });
    }

    for (int op = 0; op < 4; ++op)
    {
        auto& block = r.op[op];
        auto& page = *(operators[size_t(op)] = std::make_unique<OP>());
        page.setName("op" + juce::String(op + 1));
        page.setTitle(juce::String("operator ") + operatorNames[op] + " page");
        // The order is the stored wave number from 0 to 7. The last entry must stay the user wave,
        // since the harmonics view writes 7 when it is drawn on.
        page.waveformMenu.addItems(" sine | saw | square | triangle | aah | ooh | noise | user ");
        page.envelopeView = std::make_unique<GUI_FMEnvelopeView>(editor, osc, op);
        page.waveformView = std::make_unique<GUI_FMWaveform>(editor, osc);
        // Turns the view from the whole voice to this operator alone.
        page.waveformView->setOperator(op);
        page.harmonicsView = std::make_unique<GUI_FMHarmonics>(editor, osc, op);
        page.envelopeView->setTitle(juce::String("operator ") + operatorNames[op] + " envelope");
        page.waveformView->setTitle(juce::String("operator ") + operatorNames[op] + " waveform");
        page.harmonicsView->setTitle(juce::String("operator ") + operatorNames[op] + " harmonics");
        // Attack, decay and release are times and share the envelope time text; dial 2 is the
        // sustain level and stays a plain number.
        for (auto* time : {&page.dials[0], &page.dials[1], &page.dials[3]})
        {
            time->textFromValueFunction = [](double v) { return Tarq::ModulationQueries::envelopeTimeToText(v); };
            time->valueFromTextFunction = [](const juce::String& t) { return Tarq::ModulationQueries::envelopeTimeFromText(t); };
        }
        auto& d = page.dials;
        addControls({{page.envelopeView.get(), "*env", 0, 0, 0, nullptr, 0, 0, 0, &page},
                     {&page.card, "*card", 0, 0, 0, nullptr, 0, 0, 0, &page},
                     {&page.backBox, "*bk", 0, 0, 0, nullptr, 0, 0, 0, &page},
                     {&d[0], "Attack", 0, 127, 1, &block.Attack, Dm::typeInt8, modIndex(op, 4), 0, &page},
                     {&d[1], "Decay", 0, 127, 16, &block.Decay, Dm::typeInt8, modIndex(op, 5), 0, &page},
                     {&d[2], "Sustain", 0, 127, 127, &block.Sustain, Dm::typeInt8, modIndex(op, 6), 0, &page},
                     {&d[3], "Release", 0, 127, 32, &block.Release, Dm::typeInt8, modIndex(op, 7), 0, &page},
                     {&d[4], "Initial", 0, 127, 0, &block.Initial, Dm::typeInt8, 0, 0, &page},
                     {&d[5], "Peak", 0, 127, 127, &block.Peak, Dm::typeInt8, 0, 0, &page},
                     {&d[6], "End", 0, 127, 0, &block.End, Dm::typeInt8, 0, 0, &page},
                     {&page.waveformMenu, "Waveform", 0, 7, 0, &block.Waveform, Dm::typeInt8, 0, 0, &page},
                     {page.waveformView.get(), "*wave", 0, 0, 0, nullptr, 0, 0, 0, &page},
                     {page.harmonicsView.get(), "*harmonics", 0, 0, 0, nullptr, 0, 0, 0, &page}});
    }
    // Runs after both loops, because it needs the records of the rows and the pages. A double
    // click then restores the default given in the tables above.
    for (const auto& rec : getRecords())
        if (auto* dial = dynamic_cast<Tarq::GUI_Dial*>(rec.control)) dial->setDoubleClickReturnValue(true, rec.defaultValue);
    // The qualified call leaves out this class's own updateValues(); the harmonics views have
    // already loaded their bars in their constructors.
    GUI_ComponentGroup::updateValues();
    // These two set the starting state: page A visible, the others hidden, and the feedback dials
    // matched to the stored algorithm.
    selectOperator(0);
    updateFeedbackDials();
}

GUI_OscFM::~GUI_OscFM()
{
    // The bound controls are members of this class and are destroyed before the base, so the
    // bindings are released while the controls still exist.
    releaseBindings();
}

Tarq::FMPreset& GUI_OscFM::fm()
{
    return fmOf(editor, osc);
}

// Gives null for an operator outside 0 to 3 and for a name that neither the row nor the page of
// that operator holds.
juce::Component* GUI_OscFM::getOperatorControl(int op, const juce::String& name) const
{
    if (op < 0 || op > 3) return nullptr;
    for (const auto& r : getRecords())
        if (r.name == name && (r.container == overviews[size_t(op)].get() || r.container == operators[size_t(op)].get()))
            return r.control;
    return nullptr;
}

void GUI_OscFM::selectOperator(int op)
{
    // Changes just what is shown; the preset stays untouched. An index outside 0 to 3 would hide
    // all four pages.
    selectedOperator = op;
    for (int i = 0; i < 4; ++i)
    {
        overviews[size_t(i)]->selected = i == op;
        overviews[size_t(i)]->repaint();
        operators[size_t(i)]->setVisible(i == op);
    }
}

void GUI_OscFM::updateFeedbackDials()
{
    const int algorithm = fm().Algorithm;
    // A damaged preset may hold an algorithm the table lacks: then no operator feeds back.
    const int used = algorithm >= 0 && algorithm < int(feedbackOperators.size()) ? feedbackOperators[size_t(algorithm)] : 0;
    for (int op = 0; op < 4; ++op)
        overviews[size_t(op)]->dials[3].setEnabled((used & (1 << op)) != 0);
}

void GUI_OscFM::setLayer(int layer)
{
    for (auto& page : operators)
        page->waveformView->setLayer(layer);
}

void GUI_OscFM::updateDisplay()
{
    // The hidden pages are called as well, but their waveform views return at once while they are
    // not showing.
    for (auto& page : operators)
        page->waveformView->updateDisplay();
}

void GUI_OscFM::updateValues()
{
    // The base refreshes the bound controls first; the diagram and the bars are not bound to a
    // value there and are refreshed by hand.
    GUI_OscSection::updateValues();
    diagram.repaint();
    // The built-in waves' amplitudes come from the slot's generator, which a change of kind creates.
    for (auto& page : operators)
        page->harmonicsView->reload();
}

void GUI_OscFM::resized()
{
    // "layer_osc_fm.json" places the column's children; the column itself always fills the section.
    if (auto* column = getColumn(0)) column->setBounds(getLocalBounds());
}
