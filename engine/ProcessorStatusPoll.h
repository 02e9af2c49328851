#pragma once

#include "net/StatusPoll.h"

class OrvelAudioProcessor;

namespace Tarq
{
// The processor's status poll, on the message thread: what the rules read, gathered from the processor and its
// engine, and the decision kept in the processor's poll state.
StatusNotification pollStatusNotification(OrvelAudioProcessor& processor);
} // namespace Tarq
