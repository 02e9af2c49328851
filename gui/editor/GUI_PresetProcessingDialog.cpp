/*
 * Lays out the batch-processing choices inside a modal dialog and turns them into processor
 * options. The nested controls own the toggles, the author field and their look and feel, and
 * paint the two folder rows above them. The dialog adds them as an item and passes them the texts
 * to paint. Clicks only dim or restore a dependent control; the choices are gathered when
 * getOptions() is called, straight from the widgets, so there is no second copy to keep in step.
 */
#include "gui/editor/GUI_PresetProcessingDialog.h"

namespace
{
constexpr juce::uint32 kTickColour = 0xff1ab188;

// Disables as well as fades, so a greyed control takes no input. Its value stays as it was.
void dim(juce::Component& c, bool on)
{
    c.setEnabled(on);
    c.setAlpha(on ? 1.0f : 0.25f);
}
} // namespace

GUI_PresetProcessingDialog::Controls::Controls()
{
    lookAndFeel.setColour(juce::ToggleButton::tickColourId, juce::Colour(kTickColour));
    setLookAndFeel(&lookAndFeel);
    author.clearStandardMouseUp();
    author.setColour(juce::TextEditor::backgroundColourId, juce::Colours::black);
    optimize.setToggleState(true, juce::dontSendNotification);
    detectUnusedSamples.setToggleState(true, juce::dontSendNotification);
    for (auto* c : std::initializer_list<juce::Component*>{&overwriteAuthor, &author, &optimize, &detectUnusedSamples,
                                                           &simulate})
        addAndMakeVisible(c);
    overwriteAuthor.onClick = [this] { authorSwitched(); };
    optimize.onClick = [this] { optimizeSwitched(); };
    // The toggles above were set without notification and so ran no handler; these two calls bring
    // the dependent controls in line with the starting states.
    authorSwitched();
    optimizeSwitched();
    setSize(500, 250);
}

GUI_PresetProcessingDialog::Controls::~Controls()
{
    // JUCE components keep only a reference to their look and feel, so it is dropped before the
    // member itself is destroyed.
    setLookAndFeel(nullptr);
}

void GUI_PresetProcessingDialog::Controls::authorSwitched()
{
    dim(author, overwriteAuthor.getToggleState());
}

// Greys the detection out without switching it off: the options still carry its own state.
void GUI_PresetProcessingDialog::Controls::optimizeSwitched()
{
    dim(detectUnusedSamples, optimize.getToggleState());
}

void GUI_PresetProcessingDialog::Controls::resized()
{
    const auto b = getLocalBounds();
    const int x = b.getX(), y = b.getY(), w = b.getWidth();
    overwriteAuthor.setBounds(x, y + 100, 220, 24);
    // At the default width of 500 the field starts at 0 + 220 + 20 = 240 and is 260 wide. In a
    // narrow dialog the width stops at 0 instead of going negative.
    const int left = overwriteAuthor.getRight() + 20;
    author.setBounds(left, y + 100, juce::jmax(x + w - left, 0), 24);
    optimize.setBounds(x, y + 148, 220, 24);
    detectUnusedSamples.setBounds(x + 35, y + 184, juce::jmax(w - 35, 0), 24);
    simulate.setBounds(x, y + 220, 220, 24);
}

void GUI_PresetProcessingDialog::Controls::paint(juce::Graphics& g)
{
    g.setFont(lookAndFeel.getFont(500, 20.0f));
    const auto tick = lookAndFeel.findColour(juce::ToggleButton::tickColourId);
    const auto b = getLocalBounds();
    const int x = b.getX(), w = b.getWidth(), h = b.getHeight();
    const auto row = [&](int top, int height, const juce::String& label, const juce::String& value)
    {
        g.setColour(juce::Colour(0xfff5f5f5));
        g.drawText(label, x, top, 100, height, juce::Justification::centredLeft, true);
        g.setColour(tick);
        g.drawText(value, x + 120, top, juce::jmax(w - 120, 0), height, juce::Justification::centredLeft, true);
    };
    // Each height is cut to what is left. At 250 the rows take 0 to 40 and 45 to 85, clear of the
    // first toggle at 100; at 30 the first row gets 30, the gap and the second row 0.
    const int first = juce::jmin(h, 40);
    row(b.getY(), first, "Presets:", presets);
    const int gap = juce::jmin(h - first, 5);
    const int second = juce::jmin(h - first - gap, 40);
    row(b.getY() + first + gap, second, "Samples:", samples);
}

GUI_PresetProcessingDialog::GUI_PresetProcessingDialog(const juce::String& p, const juce::String& s)
    : Tarq::ModalDialog("Batch-process presets", {}, {"Cancel", "Process"}), presets(p), samples(s)
{
    addItem(&controls, true);
    controls.presets = presets;
    controls.samples = samples;
}

GUI_PresetProcessingDialog::~GUI_PresetProcessingDialog()
{
    // The controls are a member: the base must not keep them as an item past this point.
    clearItems();
}

Preset_ProcessorOptions GUI_PresetProcessingDialog::getOptions() const
{
    Preset_ProcessorOptions options;
    options.overwriteAuthor = controls.overwriteAuthor.getToggleState();
    options.author = controls.author.getText();
    options.optimize = controls.optimize.getToggleState();
    options.detectUnusedSamples = controls.detectUnusedSamples.getToggleState();
    options.simulate = controls.simulate.getToggleState();
    return options;
}
