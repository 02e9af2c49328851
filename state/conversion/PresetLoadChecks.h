#pragma once

#include "state/records/PresetRecords.h"

// Checks of the records that drive the pattern players, made after a stored preset was converted. They only
// judge and log each invalid field at level ERR; the caller decides what to do with a failed record.
bool isValidTrancegate(const TG_PRESET& gate);
bool isValidArpeggiator(const ARP_PRESET& arp);
