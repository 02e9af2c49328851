/*
 * Draws a list of notes on a grid of keys and steps and turns mouse, key, wheel and file-drop
 * input into edits of that list. Notes are held in units, 32 to a step, and pixels are derived
 * from the step width and row height. mouseDown picks a mode, the grabbed note, a copy of the
 * notes and the target indices; mouseDrag applies the whole distance since the press to that copy,
 * and mouseUp ends the mode. Notes are named by index, so an index holds only until the list
 * changes.
 */
#include "gui/pages/arp/GUI_SeqPatternEditor.h"

#include "gui/pages/arp/GridWheel.h"
#include "gui/skin/GUI_OrvelLookAndFeel.h"
#include "gui/skin/SkinColourIds.h"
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
    if (std::abs(steps - playPosition) * 32.0f <= 0.0001f) return;
    // A running sequence repaints the grid only when another set of notes sounds.
    const bool changed = notesSoundingAt(playPosition * 32.0f) != notesSoundingAt(steps * 32.0f);
    // Taken before playPosition changes. Each strip is 3 px wide and starts one pixel left of the
    // line that paint draws, so the old line is wiped and the new one drawn without repainting the
    // rest.
    const float oldX = playPosition * stepWidth;
    playPosition = steps;
    if (changed) repaint();
    else
    {
        repaint(juce::Rectangle<int>(int(oldX) - 1, 0, 3, getHeight()));
        repaint(juce::Rectangle<int>(int(playPosition * stepWidth) - 1, 0, 3, getHeight()));
    }
}

// The start counts as inside and the end as outside: a note at unit 32 with length 32 sounds from
// 32 to just under 64. Indices come out in list order, so setPlayPosition can compare two results
// directly.
juce::Array<int> GUI_SeqPatternEditor::notesSoundingAt(float unit) const
{
    juce::Array<int> list;
    if (unit < 0.0f) return list;
    const auto& notes = model.getNotes();
    for (size_t i = 0; i < notes.size(); ++i)
        if (float(notes[i].start) <= unit && unit < float(notes[i].start + notes[i].length)) list.add(int(i));
    return list;
}

// Both edges are rounded down on their own, so a note that ends where another starts shares its
// pixel edge. At 10 px a step, start 32 and length 48 give x 10 to 25; key 60 at 10 px a row gives
// y 190 to 200.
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
    // The step grid, the notes and the lasso are the product look-and-feel's, so a skin restyles them.
    auto* lf = dynamic_cast<GUI_OrvelLookAndFeel*>(&getLookAndFeel());
    if (lf == nullptr) return;
    // Rows: white keys lighter than black ones, a line under E and B where two white keys meet.
    const auto isBlack = [](int key)
    {
        // Adding 48 turns the keys -48 to 79 into 0 to 127, which also keeps the remainder from
        // going negative; key 13 gives 61 % 12 = 1, a black key.
        const int k = (key + 48) % 12;
        return k == 1 || k == 3 || k == 6 || k == 8 || k == 10;
    };
    const auto rowTop = [this](int key) { return int(float(79 - key) * rowHeight); };
    juce::RectangleList<int> white, dark;
    for (int key = 79; key >= -48; --key)
    {
        const int y0 = rowTop(key), y1 = rowTop(key - 1);
        if (isBlack(key))
            dark.addWithoutMerging({0, y0, getWidth(), y1 - y0});
        else
        {
            // Each white row spills 1 px into its neighbours. The dark list is filled afterwards,
            // covers that spill on black rows and draws a 2 px seam between two white ones, as C
            // above B, so the order of the fills matters.
            white.addWithoutMerging(juce::Rectangle<int>(0, y0, getWidth(), y1 - y0).expanded(1));
            if (key > -48 && !isBlack(key - 1)) dark.addWithoutMerging({0, y1 - 1, getWidth(), 2});
        }
    }
    g.fillAll(juce::Colour(0xFF151A20));
    g.setColour(juce::Colour(0xFF191F26));
    g.fillRectList(white);
    g.setColour(juce::Colour(0xFF151A20));
    g.fillRectList(dark);
    lf->drawEventGrid(g, getLocalBounds().toFloat(), stepWidth);

    // Unselected notes first, so selected ones are drawn over them; sounding notes lit.
    const auto& notes = model.getNotes();
    const auto sounding = notesSoundingAt(playPosition * 32.0f);
    const auto clip = g.getClipBounds();
    for (const bool selectedPass : {false, true})
        for (size_t i = 0; i < notes.size(); ++i)
        {
            if (selection.isSelected(int(i)) != selectedPass) continue;
            const auto box = noteRect(notes[i]).withTrimmedTop(1).withTrimmedRight(1);
            if (!box.intersects(clip)) continue;
            const int note = notes[i].key + 48;
            lf->drawPatternNote(g, box, noteName ? noteName(note) : juce::String(), note, notes[i].velocity,
                                selectedPass, sounding.contains(int(i)));
        }
    lf->drawSelectionRectangle(g, lasso.toFloat());
    if (playPosition >= 0.0f)
    {
        g.setColour(findColour(findSkinColourId("eventPlayhead"), true));
        g.fillRect(int(playPosition * stepWidth), 0, 1, getHeight());
    }
    if (dropHighlight)
    {
        const auto base = findColour(findSkinColourId("eventSelectedPlaying"), false);
        g.fillAll(base.withMultipliedAlpha(0.3f));
    }
}

// Only the first unit of the step is tested. A note added there is found by the next call, so a
// drag that rests on a step does not stack notes.
void GUI_SeqPatternEditor::paintAt(juce::Point<float> p)
{
    const int s = int(p.x / stepWidth), key = keyAt(p.y);
    // The cast rounds toward zero, so without the test for negative x, -3 px at 10 px a step would
    // pass as step 0.
    if (p.x < 0.0f || s < 0 || 32 * s >= model.patternUnits() || key < -48 || key > 79) return;
    if (model.noteAt(32 * s, key) >= 0) return;
    model.addNote(32 * s, key);
}

// Starts again from the indices kept at the press, so notes the lasso has left drop out while
// those selected before an adding lasso stay.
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

// Returning true stops a key from travelling on to the parents; arrow and delete keys are consumed
// even when there is nothing to edit.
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
    // The animation needs the note's box, so it comes before the deletion, after which the index
    // would name another note or none.
    showPoof(*this, noteRect(model.getNotes()[size_t(hit)]), true, true);
    model.deleteNotes({hit});
}

juce::MouseCursor GUI_SeqPatternEditor::getMouseCursor()
{
    const auto mods = juce::ModifierKeys::currentModifiers;
    auto& cursors = pan.getCursors();
    if (panning || pan.isPanning(mods)) return pan.cursor(mods);
    if (mods.isPopupMenu()) return cursors.getEraserCursor();
    if (mode == ResizeStart || mode == ResizeEnd) return juce::MouseCursor::LeftRightResizeCursor;
    if (mode == Move) return juce::MouseCursor::UpDownLeftRightResizeCursor;
    const int t = currentTool(mods);
    const auto p = getMouseXYRelative();
    if (t != Eraser)
        for (const auto& n : model.getNotes())
        {
            const auto r = noteRect(n);
            // One pixel comes off the width to match the box that paint draws. For a box 8 px wide
            // both wn and edge are 7, so the right handle covers it all and no left one remains.
            const int wn = r.getWidth() - 1, edge = juce::jmin(wn, 10);
            if (p.y < r.getY() || p.y >= r.getBottom() || p.x < r.getX() || p.x >= r.getRight() - 1) continue;
            // Every pixel that a press turns into a resize shows the resize cursor.
            const bool resize = p.x >= r.getRight() - 1 - edge || p.x < r.getX() + juce::jmin(wn - edge, 10);
            return resize ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownLeftRightResizeCursor;
        }
    switch (t)
    {
    case Pencil: return cursors.getPencilCursor();
    case PaintTool: return cursors.getPaintCursor();
    case LassoTool: return cursors.getLassoCursor();
    case Eraser: return cursors.getEraserCursor();
    default: return juce::MouseCursor::NormalCursor;
    }
}

// Panning and erasing win over everything else. The lasso and the paint tool act on empty ground
// alone; on a note they grab it as the pencil does. Erase, lasso and paint return before targets
// is set, since their drags don't read it.
void GUI_SeqPatternEditor::mouseDown(const juce::MouseEvent& e)
{
    if (isShowing()) grabKeyboardFocus();
    updateMouseCursor();
    panning = pan.isPanning(e.mods);
    if (panning)
    {
        pan.begin();
        return;
    }
    pressPos = e.position;
    // Drags work from this copy, so each drag event replaces the result of the one before instead
    // of adding to it.
    snapshot = model.getNotes();
    mode = Idle;
    grabbed = -1;
    const int hit = noteUnder(e.position);
    const int t = currentTool(e.mods);
    if (e.mods.isPopupMenu() || t == Eraser)
    {
        mode = Erase;
        eraseNote(hit);
        return;
    }
    if (t == LassoTool && hit < 0)
    {
        mode = Lasso;
        // Held Command also turns the other tools into the lasso, so a lasso reached that way
        // extends the selection.
        const bool adds = e.mods.isShiftDown() || e.mods.isCommandDown();
        lassoStart = adds ? selection.getSelectedIndices() : juce::Array<int>();
        if (!adds) selection.clear();
        lasso = {};
        return;
    }
    if (t == PaintTool && hit < 0)
    {
        selection.clear();
        mode = Paint;
        paintAt(e.position);
        return;
    }
    if (hit >= 0)
    {
        // A note already selected leaves the selection as it is, so a drag can take the others
        // along; a plain click narrows it in mouseUp.
        if (!selection.isSelected(hit))
        {
            if (e.mods.isShiftDown()) selection.select(hit);
            else selection.clear();
        }
        grabbed = hit;
        // For a box from x 100 to 140, a press from 130 on gives ResizeEnd, one below 105
        // ResizeStart and the rest Move. A box of 10 px or less is all ResizeEnd.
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
            // The copy must include the new note, or a drag that follows would work from a list in
            // which grabbed has no place.
            snapshot = model.getNotes();
        }
    }
    targets = model.editTargets(grabbed);
}

void GUI_SeqPatternEditor::mouseDrag(const juce::MouseEvent& e)
{
    if (panning)
    {
        pan.drag(e);
        return;
    }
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
        // Keeps a new note where it was put until the pointer is 4 px away; from then on the drag
        // is an ordinary move.
        if (e.position.getDistanceFrom(pressPos) < 4.0f) return;
        mode = Move;
    }
    // Rounds toward zero to whole steps: at 10 px a step, 25 px right gives 64 units and 9 px left
    // gives 0.
    const int dx = 32 * int((e.position.x - pressPos.x) / stepWidth);
    if (mode == Move)
        model.moveNotes(snapshot, targets, dx, -int((e.position.y - pressPos.y) / rowHeight), grabbed);
    else if (mode == ResizeEnd)
    {
        // At 10 px a step, 13 px are 41 units, which become 40, a multiple of a quarter step;
        // shift keeps the 41. The change is rounded, not the note's end.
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
    if (std::exchange(panning, false))
    {
        updateMouseCursor();
        return;
    }
    if (mode == Lasso)
    {
        lasso = {};
        mode = Idle;
        updateMouseCursor();
        repaint();
        return;
    }
    // A plain click selects the note under the pointer, alone or, with shift or Command, added to
    // the others. A note just added by a click stays unselected.
    if (!e.mouseWasDraggedSinceMouseDown() && mode != NewNote && mode != Erase && mode != Paint)
    {
        if (!e.mods.isShiftDown() && !e.mods.isCommandDown()) selection.clear();
        const int hit = noteUnder(e.position);
        if (hit >= 0) selection.select(hit);
    }
    mode = Idle;
    updateMouseCursor();
    repaint();
}

int GUI_SeqPatternEditor::nearestNote(juce::Point<float> p) const
{
    const auto& notes = model.getNotes();
    return GridWheel::nearestNote(
        int(notes.size()),
        [&](int i, juce::Rectangle<float>& box)
        {
            const auto r = noteRect(notes[size_t(i)]);
            box = juce::Rectangle<float>::leftTopRightBottom(float(r.getX()), float(r.getY()), float(r.getRight() - 1),
                                                             float(r.getBottom()));
            return true;
        },
        p);
}

void GUI_SeqPatternEditor::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    // Buttons are dropped so that a held one can't spoil the exact comparisons below; any other
    // combination of modifiers goes on to the parent.
    const auto keys = e.mods.withoutMouseButtons();
    const bool nudge = keys == juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    if (!nudge && keys != juce::ModifierKeys(juce::ModifierKeys::altModifier))
    {
        juce::Component::mouseWheelMove(e, w);
        return;
    }
    auto edits = model.editTargets(-1);
    if (selection.getNumSelected() == 0)
        if (const int near = nearestNote(e.position); near >= 0) edits = {near};
    if (edits.isEmpty()) return;
    if (nudge)
    {
        // With shift held some systems report the wheel as horizontal, so deltaX stands in when
        // deltaY is zero. Only the direction counts, not the size, and a reversed wheel flips it.
        const float d = w.deltaY != 0.0f ? w.deltaY : w.deltaX;
        const int units = (d > 0.0f) != w.isReversed ? 4 : -4;
        snapshot = model.getNotes();
        model.moveNotes(snapshot, edits, units, 0, -1);
        if (onSelectionMoved) onSelectionMoved();
    }
    else
        model.changeVelocity(edits, GridWheel::velocityDelta(w));
    repaint();
}

bool GUI_SeqPatternEditor::isInterestedInFileDrag(const juce::StringArray& files)
{
    // An unset acceptsFileDrops counts as consent.
    if (acceptsFileDrops && !acceptsFileDrops()) return false;
    return files.size() == 1 && juce::File(files[0]).hasFileExtension("mid;midi");
}

void GUI_SeqPatternEditor::filesDropped(const juce::StringArray& files, int, int)
{
    setDropHighlight(false);
    if (isInterestedInFileDrag(files) && onMidiFileDropped) onMidiFileDropped(juce::File(files[0]));
    repaint();
}
} // namespace Tarq
