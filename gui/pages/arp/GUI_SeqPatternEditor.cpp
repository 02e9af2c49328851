#include "gui/pages/arp/GUI_SeqPatternEditor.h"

#include "gui/widgets/Poof.h"

namespace Tarq
{
GUI_SeqPatternEditor::GUI_SeqPatternEditor(NoteSequenceModel& m, PatternSelection& s) : model(m), selection(s)
{
    setOpaque(true);
    selection.addListener([this] { repaint(); });
}

juce::Rectangle<int> GUI_SeqPatternEditor::noteRect(const SequenceCodec::SeqNote& n) const
{
    const int x0 = int(float(n.start) * stepWidth / 32.0f);
    const int x1 = int(float(n.start + n.length) * stepWidth / 32.0f);
    const int y0 = int(float(79 - n.key) * rowHeight);
    return {x0, y0, juce::jmax(1, x1 - x0), juce::jmax(1, int(float(80 - n.key) * rowHeight) - y0)};
}

int GUI_SeqPatternEditor::noteUnder(juce::Point<float> p) const
{
    return model.noteAt(unitAt(p.x), keyAt(p.y));
}

void GUI_SeqPatternEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF151A20));
    g.setColour(juce::Colour(0xFF191F26));
    for (int key = 79; key >= -48; --key)
        if (((key % 12) + 12) % 12 == 0) g.fillRect(0, int(float(79 - key) * rowHeight), getWidth(), int(rowHeight));
    g.setColour(juce::Colour(0xFF2A323C));
    const int steps = model.patternUnits() / 32;
    for (int i = 0; i <= steps; ++i) g.fillRect(int(float(i) * stepWidth), 0, 1, getHeight());
    const auto& notes = model.getNotes();
    for (size_t i = 0; i < notes.size(); ++i)
    {
        g.setColour(selection.isSelected(int(i)) ? juce::Colour(0xFFFFC040) : juce::Colour(0xFF40A0FF));
        g.fillRect(noteRect(notes[i]).reduced(0, 1));
    }
}

void GUI_SeqPatternEditor::eraseNote(int hit)
{
    if (hit < 0) return;
    showPoof(*this, noteRect(model.getNotes()[size_t(hit)]), true, true);
    model.deleteNotes({hit});
}

void GUI_SeqPatternEditor::mouseDown(const juce::MouseEvent& e)
{
    pressPos = e.position;
    snapshot = model.getNotes();
    mode = Idle;
    grabbed = -1;
    const int hit = noteUnder(e.position);
    if (e.mods.isPopupMenu())
    {
        mode = Erase;
        eraseNote(hit);
        return;
    }
    if (hit >= 0)
    {
        if (!selection.isSelected(hit))
        {
            if (e.mods.isShiftDown()) selection.select(hit);
            else selection.clear();
        }
        grabbed = hit;
        const auto r = noteRect(model.getNotes()[size_t(hit)]);
        mode = e.position.x >= float(r.getRight() - juce::jmin(r.getWidth(), 10)) ? ResizeEnd : Move;
    }
    else
    {
        selection.clear();
        mode = NewNote;
        const int s = int(e.position.x / stepWidth);
        if (s >= 0 && 32 * s < model.patternUnits())
        {
            grabbed = model.addNote(32 * s, keyAt(e.position.y));
            snapshot = model.getNotes();
        }
    }
    targets = model.editTargets(grabbed);
}

void GUI_SeqPatternEditor::mouseDrag(const juce::MouseEvent& e)
{
    if (mode == Erase)
    {
        eraseNote(noteUnder(e.position));
        return;
    }
    if (mode == NewNote)
    {
        if (e.position.getDistanceFrom(pressPos) < 4.0f) return;
        mode = Move;
    }
    const int dx = 32 * int((e.position.x - pressPos.x) / stepWidth);
    if (mode == Move)
        model.moveNotes(snapshot, targets, dx, -int((e.position.y - pressPos.y) / rowHeight), grabbed);
    else if (mode == ResizeEnd)
    {
        int d = int((e.position.x - pressPos.x) * 32.0f / stepWidth);
        if (!e.mods.isShiftDown()) d = d / 8 * 8;
        model.resizeEnd(snapshot, targets, d);
    }
    repaint();
}

void GUI_SeqPatternEditor::mouseUp(const juce::MouseEvent& e)
{
    if (!e.mouseWasDraggedSinceMouseDown() && mode != NewNote && mode != Erase)
    {
        if (!e.mods.isShiftDown() && !e.mods.isCommandDown()) selection.clear();
        const int hit = noteUnder(e.position);
        if (hit >= 0) selection.select(hit);
    }
    mode = Idle;
    repaint();
}

bool GUI_SeqPatternEditor::isInterestedInFileDrag(const juce::StringArray& files)
{
    return files.size() == 1 && juce::File(files[0]).hasFileExtension("mid;midi");
}

void GUI_SeqPatternEditor::filesDropped(const juce::StringArray& files, int, int)
{
    if (isInterestedInFileDrag(files) && onMidiFileDropped) onMidiFileDropped(juce::File(files[0]));
    repaint();
}
} // namespace Tarq
