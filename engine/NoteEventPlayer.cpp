/*
 * Copies the sounding notes into the release list, up to its capacity, and only then rewinds the
 * sequence player.
 */
#include "engine/NoteEventPlayer.h"

void NoteEventPlayer::flush(SequencePlayerEvents& list, NoteEventPlayer& player) noexcept
{
    list.onCount = 0;
    list.offCount = 0;
    SequencePlayer& s = player.sequence;
    for (int i = 0; i < s.soundingCount && list.offCount < SequencePlayerEvents::kCapacity; ++i)
        list.off[list.offCount++] = s.sounding[i];
    s.rewind();
}
