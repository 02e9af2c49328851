/*
 * Feeds queued notes into the block as events, sets the output gain after rendering, then mixes
 * the preview sound into the resampled host outputs.
 */
#include "engine/OS.h"

#include <algorithm>
#include <cmath>

using namespace Tarq;

namespace
{
// Stored gain shifts above this would overflow the gain; 16x is far above any sensible level.
constexpr int kMaxOutputShift = 4;
} // namespace

void OS::beginBlock(f32**, i32)
{
    takeOverPendingSetups();
    // Each entry packs the note in its low 7 bits and the level from bit 8 up: 0x643C gives note
    // 60, level 100, value about 0.79.
    for (const u16 entry : pendingNotes)
    {
        auto* e = allocEventSlot(0, 0);
        if (e == nullptr)
            break;
        e->code = TolvenEvent::kNoteOn;
        e->note = i8(entry & 0x7F);
        e->detune = 0;
        e->intValue = entry >> 8;
        e->value = f32(entry >> 8) / 127.0f;
        commitEvent();
    }
    // Also clears what an early break left over, so notes that found no event slot are not
    // retried.
    pendingNotes.clear();
}

void OS::blockSkipped(i32) {}

void OS::afterRender(f32**, i32 frames)
{
    const f32 v = f32(currentPreset->properties.output);
    // Square law: an output of 127 gives a gain of about 2, and 90 about 1.
    f32 g = v * v * 0.000124000246f;
    if (volumeExpressionPref != nullptr && loadShared(*volumeExpressionPref) && mainModulation.controllerState != nullptr)
        g *= mainModulation.controllerState->controllers[7] * mainModulation.controllerState->controllers[11];
    const int shift = std::clamp(int(instance.sound.setting6), 0, kMaxOutputShift);
    g *= f32(1 << shift);
    targetGains[0] = targetGains[1] = g;
    // Counts down in seconds: 480 frames at 48000 Hz take off 0.01. Stops once below 0.
    if (retriggerWindow >= 0.0f && getHostRate() > 0.0f)
        retriggerWindow -= f32(frames) / getHostRate();
}

void OS::endBlock(f32**, i32)
{
    f32* host[kMaxOutputs] = {};
    const i32 frames = resampleOutputs(host);
    if (host[0] != nullptr && host[1] != nullptr)
    {
        if (instance.sound.previewOn != 0)
        {
            nksPreview.targetGain = std::max(f32(i8(instance.sound.previewVolume)), 0.0f) / 127.0f;
            nksPreview.mixInto(host, frames);
        }
        else if (std::max(nksPreview.getCurrentGain(0), nksPreview.getCurrentGain(1)) > 0.0f)
        {
            // After switch-off, mixing goes on with target 0 until both channels' gains reach 0;
            // only then does the next branch stop playback.
            nksPreview.targetGain = 0.0f;
            nksPreview.mixInto(host, frames);
        }
        else if (nksPreview.isPlaying())
        {
            nksPreview.stopNonBlocking();
        }
    }
    // Voices that ended after the last tick leave the meters now, not one block later.
    shownVoiceCount.store(activeVoiceCount(), std::memory_order_relaxed);
    releaseBlock();
}
