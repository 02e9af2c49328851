#pragma once

#include "state/records/InstanceRecords.h"

#include <nlohmann/json.hpp>

// The MIDI-learn record as the JSON object stored under "/midi/map" and in ".midimap" files.
// Reading starts from the defaults; missing keys keep them.
void readMidiLearnJson(MIDILEARN_PRESET& record, const nlohmann::json& value);
nlohmann::json writeMidiLearnJson(const MIDILEARN_PRESET& record);
