// Preview notes of the pattern editors: queued here on the message thread, played by the control tick.
#include "engine/OS.h"

using namespace Tarq;

// Takes the lock once around all additions, since addPreviewNote does not lock by itself. A layer
// above 254 stands for all layers.
void OS::playPreviewNote(int layer, int note, int startDelay)
{
    ScopedCriticalRegion scoped(previewLock);
    if (layer > 254)
        for (int L = 0; L < kNumLayers; ++L)
            addPreviewNote(L, note, startDelay);
    else
        addPreviewNote(layer, note, startDelay);
}

// A negative note marks a free slot. The note is dropped when the layer is not playable or no slot
// is free. The pending flag is stored after the slot is filled.
void OS::addPreviewNote(int layer, int note, int startDelay) noexcept
{
    if (layer < 0 || layer >= kNumLayers || loadShared(preset.layers[layer].properties.playable) == 0) return;
    for (auto& slot : previewNotes)
        if (slot.note < 0)
        {
            slot = PreviewNoteSlot{1, i8(layer), i8(note), startDelay, 190};
            previewPending.store(1, std::memory_order_release);
            return;
        }
}

// Notes still waiting to start are freed without a stop entry.
void OS::stopPreviewNotes()
{
    ScopedCriticalRegion scoped(previewLock);
    for (const auto& slot : previewNotes)
        if (slot.note >= 0 && slot.startPending == 0 && slot.startDelay == 0)
        {
            // A full queue is replaced by one special entry, so writing stays within its 32
            // places.
            if (previewStopCount >= 32)
            {
                previewStopQueue[0] = PreviewNoteSlot{0, 127, 127, 0, -1};
                previewStopCount = 1;
            }
            else
                previewStopQueue[previewStopCount++] = slot;
            break;
        }
    for (auto& slot : previewNotes)
        slot = PreviewNoteSlot::freeSlot();
    previewPending.store(1, std::memory_order_release);
}
