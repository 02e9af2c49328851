/*
 * Draws the step pattern as a grid of pitch over time and turns mouse gestures into edits of the
 * model. mouseDown keeps a snapshot of the pattern, the selection and the position of the press,
 * and chooses a mode. mouseDrag erases, paints or hands over to sharedDrag, which works from that
 * pressed state on each move, and mouseUp treats plain clicks as selection and returns to Idle.
 * Panning is settled before all this and bypasses the modes. The model's length is taken from the
 * settings on refresh, on a press and on a velocity wheel move.
 */
#include "gui/pages/arp/GUI_ArpPatternEditor.h"

#include "gui/pages/arp/GridWheel.h"
#include "gui/toolkit/lookandfeel/GUI_LookAndFeel.h"

#include "gui/widgets/Poof.h"

namespace Tarq
{
GUI_ArpPatternEditor::GUI_ArpPatternEditor(ARP_PRESET& s, ARP_PATTERN_PRESET& p, PatternSelection& sel)
    : settings(s), pattern(p), selection(sel), model(p, sel)
{
    setOpaque(true);
    setSize(100, 458);
    selection.addListener([this] { repaint(); });
    refresh();
}

void GUI_ArpPatternEditor::setStepWidth(float w)
{
    // The lower bound keeps the divisions by stepWidth away from zero.
    stepWidth = juce::jmax(0.5f, w);
    repaint();
}

void GUI_ArpPatternEditor::setPlayPosition(float steps)
{
    // All negative positions become -1, so a hidden playhead causes no repaints while its position
    // changes.
    if (steps < 0.0f) steps = -1.0f;
    if (steps == playPosition) return;
    playPosition = steps;
    repaint();
}

void GUI_ArpPatternEditor::refresh()
{
    model.setLength(settings.length);
    repaint();
}

int GUI_ArpPatternEditor::noteTop(int pitch) const
{
    // Pitches 44 to -36 are 80 rows apart, and 0.0125 is 1/80. With 400 pixels of travel, pitch 4
    // lies at 400 * 40 / 80 = 200.
    return int(float(getHeight() - kNoteHeight) * float(44 - pitch) * 0.0125f);
}

int GUI_ArpPatternEditor::pitchAt(float y) const
{
    const int span = juce::jmax(1, getHeight() - kNoteHeight);
    const int q = 44 - int((y - float(kNoteHeight)) * 80.0f / float(span));
    // Rounds down to the start of the octave, so a click places notes on multiples of 12. Floor
    // keeps this true below zero: 30 gives 24 and -5 gives -12, where integer division would give
    // 0.
    const int octave = int(std::floor(float(q) / 12.0f)) * 12;
    return juce::jlimit(ArpStepModel::kMinPitch, ArpStepModel::kMaxPitch, octave);
}

juce::Rectangle<int> GUI_ArpPatternEditor::hitRect(int step) const
{
    const auto& s = pattern.steps[step];
    // The right edge follows the length in 1/32 step, less one pixel as a gap: at 20 pixels a
    // step, step 2 with length 48 ends at 20 * 3.5 - 1 = 69.
    const int x0 = stepX(float(step)), x1 = int(stepWidth * (float(step) + float(s.length) / 32.0f) - 1.0f);
    return {x0, noteTop(ArpStepModel::pitchOf(s)), x1 - x0, kNoteHeight};
}

int GUI_ArpPatternEditor::noteAt(juce::Point<float> p) const
{
    for (int i = 0; i < model.getLength(); ++i)
        if (pattern.steps[i].length != 0 && hitRect(i).toFloat().contains(p)) return i;
    return -1;
}

int GUI_ArpPatternEditor::nearestNote(juce::Point<float> p) const
{
    return GridWheel::nearestNote(
        model.getLength(),
        [this](int i, juce::Rectangle<float>& box)
        {
            if (pattern.steps[i].length == 0) return false;
            box = hitRect(i).toFloat();
            return true;
        },
        p);
}

void GUI_ArpPatternEditor::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    // Only Alt without other modifiers changes velocities; held mouse buttons are ignored. Other
    // wheel moves go to the base class, which passes them to the parent.
    if (e.mods.withoutMouseButtons() != juce::ModifierKeys(juce::ModifierKeys::altModifier))
    {
        juce::Component::mouseWheelMove(e, w);
        return;
    }
    model.setLength(settings.length);
    juce::Array<int> targets = selection.getSelectedIndices();
    // Without a selection the note nearest to the mouse is taken, so it need not be hit exactly.
    if (targets.isEmpty())
        if (const int near = nearestNote(e.position); near >= 0) targets.add(near);
    if (targets.isEmpty()) return;
    model.changeVelocity(targets, GridWheel::velocityDelta(w));
    repaint();
}

int GUI_ArpPatternEditor::effectiveTool(const juce::ModifierKeys& mods) const
{
    return mods.isCommandDown() ? Lasso : tool;
}

void GUI_ArpPatternEditor::paint(juce::Graphics& g)
{
    // Everything is drawn by the skinned look-and-feel, so a skin change restyles the grid.
    auto* lf = dynamic_cast<GUI_LookAndFeel*>(&getLookAndFeel());
    if (lf == nullptr) return;
    const int h = getHeight(), span = h - kNoteHeight;
    // Every other octave a shade lighter, so a step's pitch reads at a glance.
    g.setColour(findColour(kOctaveBandColourId, true).withMultipliedAlpha(0.25f));
    // Band k spans the octave from pitch 36 - 12k upwards; k = 2 shades pitches 12 to 23. The note
    // height is added because noteTop gives a note's upper edge.
    for (int k = 0; k < 7; k += 2)
    {
        const int y0 = int(float(span) * float(12 * k - 4) * 0.0125f + kNoteHeight);
        const int y1 = int(float(span) * float(12 * k + 8) * 0.0125f + kNoteHeight);
        g.fillRect(juce::Rectangle<int>(0, y0, getWidth(), y1 - y0).expanded(1));
    }
    lf->drawEventGrid(g, getLocalBounds().toFloat(), stepWidth);
    for (int i = 0; i < model.getLength(); ++i)
    {
        const auto& step = pattern.steps[i];
        if (step.length == 0) continue;
        // Position and length are both in steps here: a note at 4 with length 48 is lit from 4 up
        // to 5.5.
        const bool playing = playPosition >= float(i) && playPosition < float(i) + float(step.length) / 32.0f;
        lf->drawArpStep(g, hitRect(i).withTrimmedTop(1), 0.0f, step, selection.isSelected(i), playing);
    }
    if (!lasso.isEmpty()) lf->drawSelectionRectangle(g, lasso.toFloat());
    if (playPosition >= 0.0f)
    {
        g.setColour(findColour(kPlayheadColourId, true));
        g.fillRect(stepX(playPosition), 0, 1, getHeight());
    }
}

juce::MouseCursor GUI_ArpPatternEditor::getMouseCursor()
{
    const auto mods = juce::ModifierKeys::currentModifiers;
    auto& cursors = pan.getCursors();
    // The order matters: a pan or a gesture under way keeps its cursor, whatever note the mouse
    // passes over.
    if (panning || pan.isPanning(mods)) return pan.cursor(mods);
    if (mods.isPopupMenu()) return cursors.getEraserCursor();
    if (mode == MovePending) return juce::MouseCursor::UpDownLeftRightResizeCursor;
    if (mode == MoveTime || mode == Resize) return juce::MouseCursor::LeftRightResizeCursor;
    if (mode == MovePitch) return juce::MouseCursor::UpDownResizeCursor;
    const int t = effectiveTool(mods);
    const auto p = getMouseXYRelative().toFloat();
    if (const int hit = noteAt(p); t != Eraser && hit >= 0)
    {
        const auto r = hitRect(hit);
        // The resize zone must match the one in mouseDown's grab. A note narrower than 10 pixels
        // is all resize zone.
        return p.x >= float(r.getRight() - juce::jmin(r.getWidth(), 10)) ? juce::MouseCursor::LeftRightResizeCursor
                                                                         : juce::MouseCursor::UpDownLeftRightResizeCursor;
    }
    switch (t)
    {
    case Pencil: return cursors.getPencilCursor();
    case Paint: return cursors.getPaintCursor();
    case Lasso: return cursors.getLassoCursor();
    case Eraser: return cursors.getEraserCursor();
    default: return juce::MouseCursor::NormalCursor;
    }
}

void GUI_ArpPatternEditor::mouseDown(const juce::MouseEvent& e)
{
    updateMouseCursor();
    // mouseDrag and mouseUp test this flag first, so a pan leaves mode, snapshot and selection
    // untouched.
    panning = pan.isPanning(e.mods);
    if (panning)
    {
        pan.begin();
        return;
    }
    model.setLength(settings.length);
    // Taken before the press edits anything, as the drag modes count from it.
    snapshot = pattern;
    pressSelection = selection.getSelectedIndices();
    pressPos = e.position;
    mode = Idle;
    edited = -1;
    const bool popup = e.mods.isPopupMenu();
    const int hit = noteAt(e.position);
    const int t = effectiveTool(e.mods);

    auto grab = [&]
    {
        // An unselected note pressed without shift clears the selection and is not added to it;
        // editTargets brings it in through `edited`.
        if (!selection.isSelected(hit))
        {
            if (e.mods.isShiftDown()) selection.select(hit);
            else selection.clear();
        }
        edited = hit;
        const auto r = hitRect(hit);
        mode = e.position.x >= float(r.getRight() - juce::jmin(r.getWidth(), 10)) ? Resize : MovePending;
    };

    if (t == Eraser)
    {
        if (hit >= 0 && selection.isSelected(hit))
        {
            // The puffs come before the deletion, since hitRect needs the lengths that deleteSteps
            // sets to 0.
            for (int step : selection.getSelectedIndices()) showPoof(*this, hitRect(step), true, true);
            model.deleteSteps(selection.getSelectedIndices());
            selection.clear();
            pressSelection.clear();
        }
        mode = Erase;
        eraseAt(e.position);
    }
    else if (popup)
    {
        // With the other tools a popup press erases the note under the mouse, and dragging goes on
        // erasing.
        mode = Erase;
        eraseAt(e.position);
    }
    else if (hit >= 0)
        grab();
    else if (t == Pencil)
    {
        const int c = int(e.position.x / stepWidth);
        if (c >= 0 && c < model.getLength())
        {
            const int q = pitchAt(e.position.y);
            // A click inside the span of a longer note, above or below it, brings that note to the
            // clicked pitch instead of placing a second one within its span.
            const int covering = model.coveringNote(c);
            // Cleared before transpose, which would otherwise shift the selected notes as well.
            selection.clear();
            if (covering >= 0)
            {
                edited = covering;
                model.transpose(snapshot, covering, q - ArpStepModel::pitchOf(snapshot.steps[covering]));
            }
            else
            {
                edited = c;
                model.setStepNote(c, q);
            }
            selection.select(edited);
            // The new note must be part of the snapshot, or a following move in time would restore
            // a pattern without it.
            snapshot = pattern;
            mode = NewNotePending;
        }
    }
    else if (t == Paint)
    {
        painted.clear();
        mode = NewNotePending;
        paintCell(e);
        selection.clear();
    }
    else
    {
        // With shift or command the earlier selection stays in pressSelection, and the lasso adds
        // to it.
        if (!e.mods.isShiftDown() && !e.mods.isCommandDown())
        {
            selection.clear();
            pressSelection.clear();
        }
        mode = LassoMode;
        sharedDrag(e);
    }
    repaint();
}

void GUI_ArpPatternEditor::eraseAt(juce::Point<float> p)
{
    const int hit = noteAt(p);
    if (hit < 0) return;
    showPoof(*this, hitRect(hit), true, true);
    model.deleteSteps({hit});
}

void GUI_ArpPatternEditor::paintCell(const juce::MouseEvent& e)
{
    const int c = int(e.position.x / stepWidth);
    if (c < 0 || c >= model.getLength()) return;
    // The stroke stays at the height of the press, so it draws a level row; shift lets the pitch
    // follow the mouse.
    const int q = pitchAt(e.mods.isShiftDown() ? e.position.y : pressPos.y);
    const int covering = model.coveringNote(c);
    const int target = covering >= 0 ? covering : c;
    // Handles each note or cell once per stroke. A note covering several cells is entered under
    // its first step, so crossing it does not edit it again.
    if (!painted.insert(target).second) return;
    if (covering >= 0)
    {
        pattern.steps[covering].velocity = 127;
        model.transpose(pattern, covering, q - ArpStepModel::pitchOf(pattern.steps[covering]));
    }
    else
        model.setStepNote(c, q);
}

void GUI_ArpPatternEditor::mouseDrag(const juce::MouseEvent& e)
{
    if (panning)
    {
        pan.drag(e);
        return;
    }
    const int t = effectiveTool(e.mods);
    if (mode == Erase)
        eraseAt(e.position);
    else if (mode == NewNotePending && t == Paint)
        paintCell(e);
    else if (mode == NewNotePending)
    {
        // Four pixels of travel are needed, so a slight shake during a click does not move the new
        // note.
        if (e.position.getDistanceFrom(pressPos) >= 4.0f)
        {
            mode = MovePending;
            sharedDrag(e);
        }
    }
    else if (t != Eraser)
        sharedDrag(e);
    repaint();
}

void GUI_ArpPatternEditor::sharedDrag(const juce::MouseEvent& e)
{
    // Counts crossed cell borders, not distance: at 20 pixels a step, going from x = 19 to 21 is
    // already one step. Rows below count full row heights from the press.
    const int dxSteps = int(e.position.x / stepWidth) - int(pressPos.x / stepWidth);
    const float row = juce::jmax(0.001f, rowHeight());
    const int dyRows = int((e.position.y - pressPos.y) / row);
    switch (mode)
    {
        case LassoMode:
        {
            lasso = juce::Rectangle<float>(pressPos, e.position).toNearestInt();
            // Starting from the pressed selection each time releases notes again when the lasso
            // shrinks.
            juce::Array<int> next(pressSelection);
            for (int i = 0; i < model.getLength(); ++i)
                if (pattern.steps[i].length != 0 && lasso.getWidth() >= 1 && lasso.getHeight() >= 1
                    && hitRect(i).intersects(lasso))
                    next.addIfNotAlreadyThere(i);
            selection.setSelection(next);
            break;
        }
        case MovePending:
            // The targets are fixed before the first move, because moveSelection shifts the
            // selection itself. The first axis to change decides the direction for the rest of the
            // drag, time winning when both do.
            moveList = model.editTargets(edited);
            if (dxSteps != 0) mode = MoveTime;
            else if (dyRows != 0) mode = MovePitch;
            // Runs the chosen mode at once, so the movement that decided it is not lost. The mode
            // has changed by then, so this recursion goes one level deep.
            if (mode != MovePending) sharedDrag(e);
            break;
        case MoveTime:
            // From the press every time, so dragging back restores the pattern exactly.
            selection.setSelection(moveList);
            pattern = snapshot;
            // The targets are already selected from moveList, hence no edited step.
            model.moveSelection(-1, dxSteps);
            if (onSelectionMoved) onSelectionMoved();
            break;
        case MovePitch:
            selection.setSelection(moveList);
            // y grows downwards and pitch upwards, so three rows down give a delta of -3.
            model.transpose(snapshot, -1, -dyRows);
            break;
        case Resize:
        {
            int d = int((e.position.x - pressPos.x) * 32.0f / stepWidth);
            // Cuts the change to quarter steps towards zero: 13 pixels at 20 a step are 20/32,
            // which becomes 16. Only the change is rounded, so a length of 30 becomes 46.
            if (!e.mods.isShiftDown()) d = d / 8 * 8;
            model.resize(snapshot, edited, d);
            break;
        }
        case Idle:
        case Erase:
        case NewNotePending: break;
    }
}

void GUI_ArpPatternEditor::clickSelect(const juce::MouseEvent& e)
{
    if (!e.mods.isShiftDown() && !e.mods.isCommandDown()) selection.clear();
    const int hit = noteAt(e.position);
    if (hit >= 0) selection.select(hit);
}

void GUI_ArpPatternEditor::mouseUp(const juce::MouseEvent& e)
{
    if (std::exchange(panning, false))
    {
        updateMouseCursor();
        return;
    }
    const bool click = !e.mouseWasDraggedSinceMouseDown();
    const int t = effectiveTool(e.mods);
    if (click && !e.mods.isPopupMenu())
    {
        // NewNotePending means the press has placed or shifted a note and selected it already.
        // Otherwise a click on one of several selected notes narrows the selection to that note.
        if (t == Pencil && mode != NewNotePending) clickSelect(e);
        else if (t == Paint && painted.empty()) clickSelect(e);
        else if (t == Lasso && selection.getNumSelected() != 1) clickSelect(e);
    }
    mode = Idle;
    lasso = {};
    pressSelection.clear();
    // Tested after the press has erased, so a right click on a lone note drops the selection just
    // as one on an empty place does.
    if (click && e.mods.isRightButtonDown() && noteAt(e.position) < 0) selection.clear();
    updateMouseCursor();
    repaint();
}
} // namespace Tarq
