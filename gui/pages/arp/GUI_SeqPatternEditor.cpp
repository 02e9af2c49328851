#include "gui/pages/arp/GUI_SeqPatternEditor.h"

#include "gui/widgets/Poof.h"

namespace Tarq
{
GUI_SeqPatternEditor::GUI_SeqPatternEditor(NoteSequenceModel& m, PatternSelection& s) : model(m), selection(s)
{
    setOpaque(true);
    setWantsKeyboardFocus(true);
    selection.addListener([this] { repaint(); });
}

void GUI_SeqPatternEditor::setPlayPosition(float steps)
{
    if (steps < 0.0f) steps = -1.0f;
    if (steps == playPosition) return;
    playPosition = steps;
    repaint();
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
    if (!lasso.isEmpty())
    {
        g.setColour(juce::Colours::white.withAlpha(0.15f));
        g.fillRect(lasso);
        g.setColour(juce::Colours::white.withAlpha(0.6f));
        g.drawRect(lasso);
    }
    if (playPosition >= 0.0f)
    {
        g.setColour(juce::Colour(0xFFE8E8E8));
        g.fillRect(int(playPosition * stepWidth), 0, 1, getHeight());
    }
}

void GUI_SeqPatternEditor::paintAt(juce::Point<float> p)
{
    const int s = int(p.x / stepWidth), key = keyAt(p.y);
    if (p.x < 0.0f || s < 0 || 32 * s >= model.patternUnits() || key < -48 || key > 79) return;
    if (model.noteAt(32 * s, key) >= 0) return;
    model.addNote(32 * s, key);
}

void GUI_SeqPatternEditor::selectInLasso()
{
    juce::Array<int> picked = lassoStart;
    const auto& notes = model.getNotes();
    for (size_t i = 0; i < notes.size(); ++i)
        if (noteRect(notes[i]).intersects(lasso)) picked.addIfNotAlreadyThere(int(i));
    selection.setSelection(picked);
}

void GUI_SeqPatternEditor::transposeSelection(int keys)
{
    const auto list = model.editTargets(-1);
    if (list.isEmpty()) return;
    model.moveNotes(model.getNotes(), list, 0, keys, list.getFirst());
    repaint();
}

bool GUI_SeqPatternEditor::keyPressed(const juce::KeyPress& key)
{
    const bool shift = key.getModifiers().isShiftDown();
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        transposeSelection((code == juce::KeyPress::upKey ? 1 : -1) * (shift ? 12 : 1));
        if (onSelectionMoved) onSelectionMoved();
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        const auto list = model.editTargets(-1);
        if (list.isEmpty()) return true;
        model.moveNotes(model.getNotes(), list, code == juce::KeyPress::rightKey ? 32 : -32, 0, -1);
        repaint();
        if (onSelectionMoved) onSelectionMoved();
        return true;
    }
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        model.deleteNotes(model.editTargets(-1));
        return true;
    }
    if (key == juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0))
    {
        juce::Array<int> all;
        for (int i = 0; i < int(model.getNotes().size()); ++i) all.add(i);
        selection.setSelection(all);
        return true;
    }
    return false;
}

void GUI_SeqPatternEditor::eraseNote(int hit)
{
    if (hit < 0) return;
    showPoof(*this, noteRect(model.getNotes()[size_t(hit)]), true, true);
    model.deleteNotes({hit});
}

void GUI_SeqPatternEditor::mouseDown(const juce::MouseEvent& e)
{
    if (isShowing()) grabKeyboardFocus();
    pressPos = e.position;
    snapshot = model.getNotes();
    mode = Idle;
    grabbed = -1;
    const int hit = noteUnder(e.position);
    if (e.mods.isPopupMenu() || tool == Eraser)
    {
        mode = Erase;
        eraseNote(hit);
        return;
    }
    if (tool == LassoTool && hit < 0)
    {
        mode = Lasso;
        lassoStart = e.mods.isShiftDown() ? selection.getSelectedIndices() : juce::Array<int>();
        if (!e.mods.isShiftDown()) selection.clear();
        lasso = {};
        return;
    }
    if (tool == PaintTool && hit < 0)
    {
        selection.clear();
        mode = Paint;
        paintAt(e.position);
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
        // The right end lengthens; on notes wide enough for both handles the left 5 px move the start.
        const int startEdge = r.getWidth() >= 30 ? 5 : 0;
        mode = e.position.x >= float(r.getRight() - juce::jmin(r.getWidth(), 10)) ? ResizeEnd
             : e.position.x < float(r.getX() + startEdge)                         ? ResizeStart
                                                                                  : Move;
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
    if (mode == Paint)
    {
        paintAt(e.position);
        return;
    }
    if (mode == Lasso)
    {
        lasso = juce::Rectangle<float>(pressPos, e.position).toNearestInt();
        selectInLasso();
        repaint();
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
    else if (mode == ResizeStart)
    {
        int d = int((e.position.x - pressPos.x) * 32.0f / stepWidth);
        if (!e.mods.isShiftDown()) d = d / 8 * 8;
        model.resizeStart(snapshot, targets, d);
    }
    repaint();
}

void GUI_SeqPatternEditor::mouseUp(const juce::MouseEvent& e)
{
    if (mode == Lasso)
    {
        lasso = {};
        mode = Idle;
        repaint();
        return;
    }
    if (!e.mouseWasDraggedSinceMouseDown() && mode != NewNote && mode != Erase && mode != Paint)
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
    if (acceptsFileDrops && !acceptsFileDrops()) return false;
    return files.size() == 1 && juce::File(files[0]).hasFileExtension("mid;midi");
}

void GUI_SeqPatternEditor::filesDropped(const juce::StringArray& files, int, int)
{
    if (isInterestedInFileDrag(files) && onMidiFileDropped) onMidiFileDropped(juce::File(files[0]));
    repaint();
}
} // namespace Tarq
