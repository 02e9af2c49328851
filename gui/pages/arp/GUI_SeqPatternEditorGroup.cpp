/*
 * Stacks an overview, a ruler, the note grid, a velocity lane and a vertical keyboard in one
 * scrolling group around a single note model and selection. The group holds zoom and scroll and
 * hands them to the grid and the lane; edits from the grid, the lane and the command callbacks go
 * to the model. Callbacks on the stored records bring outside changes back by reloading the model
 * and repainting, and updateLayout writes the current view into the instance record's entry for
 * this layer.
 */
#include "gui/pages/arp/GUI_SeqPatternEditorGroup.h"

#include "gui/framework/TolvenDirectMemory.h"
#include "state/records/InstanceRecords.h"

namespace Tarq
{
namespace
{
// Has to match the 79 from which the grid counts its rows, or zoomToFit would centre the wrong
// keys.
constexpr int kTopKey = 79;
}

// ---- keyboard ----

GUI_SeqKeyboard::Keyboard::Keyboard(juce::MidiKeyboardState& keyState, std::function<juce::String(int)> names)
    : juce::MidiKeyboardComponent(keyState, juce::KeyboardComponentBase::verticalKeyboardFacingRight),
      noteName(std::move(names))
{
    setName("keys");
    setAvailableRange(0, 127);
    setScrollButtonsVisible(false);
    setWantsKeyboardFocus(false);
}

// A disabled keyboard shows neither pressed nor hovered keys, and the black keys below follow the
// same rule.
void GUI_SeqKeyboard::Keyboard::drawWhiteNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool down,
                                              bool over, juce::Colour line, juce::Colour text)
{
    juce::MidiKeyboardComponent::drawWhiteNote(note, g, area, down && isEnabled(), over && isEnabled(), line, text);
}

void GUI_SeqKeyboard::Keyboard::drawBlackNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool down,
                                              bool over, juce::Colour fill)
{
    juce::MidiKeyboardComponent::drawBlackNote(note, g, area, down && isEnabled(), over && isEnabled(), fill);
}

juce::String GUI_SeqKeyboard::Keyboard::getWhiteNoteText(int note)
{
    return note % 12 == 0 && noteName ? noteName(note) : juce::String();
}

GUI_SeqKeyboard::GUI_SeqKeyboard(GUI_PatternEditorGroup& g, juce::MidiKeyboardState& keys,
                                 std::function<juce::String(int)> names)
    : GUI_PatternEditorItem(g), state(keys), noteName(std::move(names))
{
    setName("keyboard");
    setSize(50, 458);
}

GUI_SeqKeyboard::~GUI_SeqKeyboard()
{
    if (keyboard != nullptr) keyboard->letGo();
}

void GUI_SeqKeyboard::showingChanged()
{
    // The keyboard exists only while this component shows, so a call that finds the two in
    // agreement does nothing.
    if (isShowing() == (keyboard != nullptr)) return;
    if (keyboard != nullptr)
    {
        keyboard->letGo();
        keyboard.reset();
        return;
    }
    keyboard = std::make_unique<Keyboard>(state, noteName);
    addAndMakeVisible(*keyboard);
    // Adding a child doesn't resize the parent, so without this call the new keyboard would keep
    // empty bounds until the next size change.
    resized();
}

void GUI_SeqKeyboard::resized()
{
    GUI_PatternEditorItem::resized();
    if (getHeight() < 1 || keyboard == nullptr) return;
    keyboard->setBounds(getLocalBounds());
    // The 128 keys fill the height exactly, so the top is note 127 and the bottom note 0.
    keyboard->setKeyWidth(10.0f);
    // The total grows in proportion to the key width, so one measurement at 10 px gives the scale.
    // The 75 white keys come to 750 px; a height of 458 then needs 458 * 10 / 750, about 6.1 px a
    // key.
    keyboard->setKeyWidth(float(getHeight()) * 10.0f / keyboard->getTotalKeyboardWidth());
}

// ---- row zoom handle ----

GUI_SeqZoom::GUI_SeqZoom(GUI_PatternEditorGroup& g) : group(g)
{
    setName("zoom");
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
}

// Keeps the middle of the view as a row number, which stays valid while the row height changes:
// scrolled to 300 in a view 200 px high with 10 px rows, it is row 40. A row height of zero gives
// 0 instead of a division by zero.
void GUI_SeqZoom::mouseDown(const juce::MouseEvent&)
{
    pressRowHeight = group.getZoomY();
    centreInView = float(group.getVisibleHeight()) * 0.5f;
    centreRows = pressRowHeight > 0.0f ? (group.getScrollY() + centreInView) / pressRowHeight : 0.0f;
}

void GUI_SeqZoom::mouseDrag(const juce::MouseEvent& e)
{
    // Up by 10 px adds a pixel to every row; the row at the centre stays there.
    group.setZoomY(pressRowHeight - 0.1f * float(e.getDistanceFromDragStartY()));
    // With row 40 at the centre of a 200 px view, 12 px rows put that row at 480 and the scroll at
    // 380.
    group.setScrollY(group.getZoomY() * centreRows - centreInView);
}

void GUI_SeqZoom::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white.withAlpha(0.2f));
    // Maps the row heights 4.1 to 25, the limits of the grid's setRowHeight, to an empty and a
    // full bar; 14.55 px fills half.
    const float h = float(getHeight()) * (group.getZoomY() - 4.1f) / 20.9f;
    g.setColour(juce::Colours::white.withAlpha(0.5f));
    g.fillRect(0.0f, (float(getHeight()) - h) * 0.5f, float(getWidth()), h);
}

// ---- group ----

GUI_SeqPatternEditorGroup::GUI_SeqPatternEditorGroup(TolvenDirectMemory& memory, INSTANCE_UI_ARP_SEQ_PRESET& v,
                                                     juce::MidiKeyboardState& keys,
                                                     std::function<juce::String(int)> noteName, ARP_PRESET& s,
                                                     SEQUENCE_PRESET& q, int l)
    : GUI_PatternEditorGroup(memory, &v.settings[1]), view(v), settings(s), sequence(q), layer(l),
      model(s, q, getSelection()), overview(*this, s, model, getSelection()), keyboard(*this, keys, noteName),
      timeBar(*this, s), grid(model, getSelection()), gridItem(*this, grid, true), laneItem(*this, lane, false),
      zoomHandle(*this),
      commands(*this, v.settings[0],
               {[this](int semitones)
                {
                    grid.transposeSelection(semitones);
                    ensureSelectionVisible();
                },
                [this](int steps)
                {
                    const auto targets = model.editTargets(-1);
                    if (targets.isEmpty()) return;
                    model.moveNotes(model.getNotes(), targets, 32 * steps, 0, -1);
                    grid.repaint();
                    ensureSelectionVisible();
                },
                [this] { selectNotes(false); }, [this] { selectNotes(true); },
                [this] { model.deleteNotes(model.editTargets(-1)); },
                [this]
                {
                    if (model.duplicate(model.editTargets(-1))) ensureSelectionVisible();
                },
                [this] { model.quantize(model.editTargets(-1)); },
                [this](bool down)
                {
                    // The key changes the cursor without a mouse move, so the cursor has to be
                    // refreshed by hand.
                    grid.getPan().setKeyDown(down);
                    grid.updateMouseCursor();
                }})
{
    setName("seqGroup");
    grid.setName("seqGrid");
    grid.noteName = noteName;
    addAndMakeVisible(zoomHandle);
    addItem("overview", overview, 20, false, false);
    addItem("timebar", timeBar, 30, true, false);
    addItem("grid", gridItem, 458, true, true);
    addItem("velocity", laneItem, 80, true, false);
    addItem("keyboard", keyboard, 458, false, true);
    overview.setViewport(findViewport(gridItem));
    setHorizontalScrollBarVisible(true);
    setVerticalScrollBarVisible(true);
    gridItem.onUpdate = [this]
    {
        grid.setStepWidth(getZoom());
        grid.setRowHeight(getZoomY());
    };
    gridItem.onPlayPosition = [this](float p)
    {
        grid.setPlayPosition(p);
        lane.repaint();
    };
    grid.onSelectionMoved = [this] { ensureSelectionVisible(); };
    // The grid pans through these two hooks because the scroll position belongs to the group; a
    // pan stops the following, as sideways wheel scrolling does.
    grid.getPan().getScroll = [this] { return juce::Point<float>(getScrollX(), getScrollY()); };
    grid.getPan().scrollTo = [this](juce::Point<float> p)
    {
        setScrollX(p.x);
        setScrollY(p.y);
        stopFollowingPlayhead();
    };
    // The stored loop derives from the loop point.
    timeBar.onLoopPointStored = [this]
    {
        model.storeNotes(-1);
        updateViewports();
    };
    connectLane();

    // Changes from elsewhere (a load, an undo, an import) re-read the list; the group's own writes keep it.
    memory.addCallbackObject(
        [this]
        {
            if (!model.isStoring()) model.reload();
            grid.repaint();
            lane.repaint();
            overview.repaint();
        },
        this, &sequence, i32(sizeof(SEQUENCE_PRESET)), false);
    memory.addCallback(
        [this]
        {
            // Comes first because zoomToFit fits the view to this length; the limit keeps it in
            // range whatever the record holds.
            length = juce::jlimit(0, kArpPatternSteps, int(settings.length));
            model.storeNotes(-1);
            zoomToFit();
            updateLayout();
        },
        this, &settings.length, TolvenDirectMemory::typeInt16, false);
    memory.addCallback([this] { updateLayout(); }, this, &settings.loopStart, TolvenDirectMemory::typeInt16, false);
    updateViewports();
    setView(view.seqValues[layer + 1], float(view.seqScrollX[layer + 1]));
    setVerticalView(view.seqRowHeights[layer + 1], float(view.seqScrollY[layer + 1]));
    model.reload();
}

GUI_SeqPatternEditorGroup::~GUI_SeqPatternEditorGroup()
{
    overview.setViewport(nullptr);
    // The registered callbacks capture this group, so they have to go before it does, or the next
    // change to the records would call into a destroyed object.
    getRegistry().removeAllCallbacks(this);
    getRegistry().removeOwner(this);
}

void GUI_SeqPatternEditorGroup::connectLane()
{
    lane.setName("seqVelocity");
    lane.stepWidth = [this] { return getZoom(); };
    // Built afresh on each call in the model's order, so an index into this list names the same
    // note in setVelocity below. Positions are in steps: start 48 with length 16 becomes 1.5 to 2.
    lane.items = [this]
    {
        std::vector<GUI_VelocityLane::Item> list;
        const auto& notes = model.getNotes();
        for (size_t i = 0; i < notes.size(); ++i)
            list.push_back({float(notes[i].start) / 32.0f, float(notes[i].start + notes[i].length) / 32.0f,
                            notes[i].velocity, getSelection().isSelected(int(i))});
        return list;
    };
    lane.setVelocity = [this](const std::vector<int>& indices, int v)
    {
        model.setVelocity(juce::Array<int>(indices.data(), int(indices.size())), v);
        grid.repaint();
    };
    laneItem.onPlayPosition = [this](float p) { lane.setPlayPosition(p); };
    getSelection().addListener([this] { lane.repaint(); });
}

void GUI_SeqPatternEditorGroup::selectNotes(bool invert)
{
    // Inverting asks the old selection about each note, so the new one is set only after the loop.
    juce::Array<int> picked;
    for (int i = 0; i < int(model.getNotes().size()); ++i)
        if (!invert || !getSelection().isSelected(i)) picked.add(i);
    getSelection().setSelection(picked);
}

void GUI_SeqPatternEditorGroup::childrenPlaced()
{
    if (getWidth() <= 0 || getHeight() <= 0) return;
    // A fresh instance record (no row height, no usable step width) fits the view to the notes.
    if (getZoom() < 5.0f || getZoomY() == 0.0f) zoomToFit();
    updateViewports();
}

void GUI_SeqPatternEditorGroup::presetChanged()
{
    // The selected indices belong to the old list and would pick other notes after the reload.
    getSelection().clear();
    model.reload();
    repaint();
    updateViewports();
}

void GUI_SeqPatternEditorGroup::updateViewports()
{
    // Reads the length before the width is computed from it: 16 steps at 20 px make 320 px. The
    // keyboard gets the grid's height so that keys and rows line up.
    readLengthAndLoop(settings.length, settings.loopStart);
    const int height = getContentHeight();
    gridItem.setSize(int(float(length) * getZoom()), height);
    keyboard.setSize(50, height);
    GUI_PatternEditorGroup::updateViewports();
    lane.repaint();
    overview.repaint();
}

void GUI_SeqPatternEditorGroup::zoomToFit()
{
    auto* port = findViewport(gridItem);
    if (length <= 0 || getVisibleWidth() <= 0 || port == nullptr) return;
    // The range for an empty sequence, an octave either side of key 0. With notes, the limits
    // start reversed so that the first note sets both, and a key of margin is added on each side.
    int low = -12, high = 12;
    if (const auto& notes = model.getNotes(); !notes.empty())
    {
        low = 127, high = -128;
        for (const auto& n : notes) low = juce::jmin(low, n.key - 1), high = juce::jmax(high, n.key + 1);
    }
    const int shown = juce::jmax(8, length);
    const int viewHeight = port->getHeight();
    // Whole-number division gives whole-pixel rows: 458 px for the 25 keys from -12 to 12 give 18.
    // With rows of that height key 0 lies at 18 * 79 = 1422, and the scroll becomes 1422 - 229 =
    // 1193.
    setZoomY(float(viewHeight / (high - low + 1)));
    // The key range in the middle of the view.
    setScrollY(getZoomY() * float(kTopKey - (low + high) / 2) - float(viewHeight / 2));
    // 600 px and 16 steps give 37 px a step; shown is at least 8, so a shorter pattern is not
    // stretched over the whole width.
    setZoom(float(port->getWidth() / shown));
    setScrollX(0.0f);
}

void GUI_SeqPatternEditorGroup::zoomRowsAroundCentre(float factor)
{
    const float half = float(getVisibleHeight()) * 0.5f, old = getZoomY();
    if (old <= 0.0f) return;
    const float centre = getScrollY() + half;
    setZoomY(old * factor);
    setScrollY(getZoomY() * (centre / old) - half);
}

void GUI_SeqPatternEditorGroup::ensureSelectionVisible()
{
    const auto selected = getSelection().getSelectedIndices();
    auto* port = findViewport(gridItem);
    if (selected.isEmpty() || port == nullptr) return;
    const auto& notes = model.getNotes();
    int first = INT_MAX, last = INT_MIN, lowKey = INT_MAX, highKey = INT_MIN;
    for (int i : selected)
    {
        // Indices outside the list are skipped; if none is left, first is still INT_MAX and the
        // view stays put.
        if (i < 0 || i >= int(notes.size())) continue;
        const auto& n = notes[size_t(i)];
        first = juce::jmin(first, n.start), last = juce::jmax(last, n.start + n.length);
        lowKey = juce::jmin(lowKey, n.key), highKey = juce::jmax(highKey, n.key);
    }
    if (first == INT_MAX) return;
    const float w = getZoom(), rh = getZoomY();
    // A step and a row of margin around the notes.
    const int left = int(w * float(first - 32) / 32.0f), right = int(w * float(last + 32) / 32.0f);
    // A row runs from 79 - key to 80 - key, so 78 and 81 add the margin: key 60 at 10 px a row
    // fills 190 to 200 and asks for 180 to 210.
    const int top = int(rh * float(78 - highKey)), bottom = int(rh * float(81 - lowKey));
    // Moves the view as little as possible: with 100 to 300 shown, a range of 280 to 340 gives
    // 140. A range larger than the view is left alone while part of it shows, and centred
    // otherwise.
    const auto fit = [](int from, int to, int viewFrom, int viewSize) -> int
    {
        const int size = to - from;
        if (size > viewSize)
        {
            if (from < viewFrom + viewSize && to > viewFrom) return viewFrom;
            return from + size / 2 - viewSize / 2;
        }
        if (from < viewFrom) return from;
        if (to > viewFrom + viewSize) return to - viewSize;
        return viewFrom;
    };
    const auto shown = port->getViewArea();
    setScrollX(float(fit(left, right, shown.getX(), shown.getWidth())));
    setScrollY(float(fit(top, bottom, shown.getY(), shown.getHeight())));
}

void GUI_SeqPatternEditorGroup::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    float d = wheel.deltaY, h = wheel.deltaX;
    const auto keys = e.mods.withoutMouseButtons();
    // Some systems turn a shifted wheel sideways; the swap puts it back so that d drives the zoom
    // and vertical scrolling.
    if (keys.isShiftDown() && d == 0.0f && h != 0.0f) std::swap(d, h);
    auto* port = findViewport(gridItem);
    const bool zoomRows = keys == juce::ModifierKeys(juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier);
    const bool zoomSteps = keys == juce::ModifierKeys(juce::ModifierKeys::commandModifier);
    if ((zoomRows || zoomSteps) && port != nullptr)
    {
        if (d != 0.0f)
        {
            // Zoom follows the wheel's physical direction, while the scrolling below keeps the
            // system's.
            if (wheel.isReversed) d = -d;
            // The row or step under the pointer stays under it.
            const auto inGrid = e.getEventRelativeTo(&gridItem).position, inView = e.getEventRelativeTo(port).position;
            if (zoomRows)
            {
                // With 10 px rows, 400 px into the grid is row 40. A d of 0.1 makes the rows 10.7
                // px, and a pointer 100 px into the view then needs scroll 428 - 100 = 328.
                const float old = getZoomY();
                setZoomY(old * (1.0f + 0.7f * d));
                setScrollY(getZoomY() * (inGrid.y / old) - inView.y);
            }
            else
            {
                const float old = getZoom();
                setZoom(old * (1.0f + 0.7f * d));
                setScrollX(getZoom() * (inGrid.x / old) - inView.x);
            }
        }
    }
    else
    {
        if (h != 0.0f)
        {
            setScrollX(getScrollX() - 50.0f * h);
            stopFollowingPlayhead();
        }
        if (d != 0.0f) setScrollY(getScrollY() - 50.0f * d);
    }
    repaint();
}

void GUI_SeqPatternEditorGroup::updateLayout()
{
    // The base call comes first so that the values saved are those in force after it; the
    // constructor reads the same entry to restore the view.
    GUI_PatternEditorGroup::updateLayout();
    const int entry = layer + 1;
    view.seqValues[entry] = getZoom();
    view.seqRowHeights[entry] = getZoomY();
    view.seqScrollX[entry] = i32(juce::roundToInt(getScrollX()));
    view.seqScrollY[entry] = i32(juce::roundToInt(getScrollY()));
}
} // namespace Tarq
