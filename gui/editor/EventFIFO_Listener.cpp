/*
 * Turns codes queued by the engine into preset and folder steps on the object the editor's
 * getFront returns. The change message only signals that work is waiting; the callback drains the
 * queue and hands each code to dispatch.
 */
#include "gui/editor/EventFIFO_Listener.h"

#include "engine/EventFIFO.h"
#include "gui/editor/OrvelEditor.h"

void EventFIFO_Listener::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    auto* fifo = dynamic_cast<EventFIFO*>(source);
    // Broadcasters of another type are ignored. In the loop below, code 0 means the queue is
    // empty.
    if (fifo == nullptr) return;
    // One change message may stand for several pushes: everything queued is carried out now.
    for (int code = fifo->pop(); code != 0; code = fifo->pop())
        dispatch(code);
}

void EventFIFO_Listener::dispatch(int code)
{
    auto& front = editor->getFront();
    switch (code)
    {
        case EventFIFO::kPreviousPreset: front.stepPreset(-1); break;
        case EventFIFO::kNextPreset: front.stepPreset(1); break;
        case EventFIFO::kRandomPreset: front.randomPreset(); break;
        case EventFIFO::kPreviousFolder: front.stepFolder(-1); break;
        case EventFIFO::kNextFolder: front.stepFolder(1); break;
        default: break;
    }
}
