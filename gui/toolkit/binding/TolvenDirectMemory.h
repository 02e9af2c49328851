#pragma once

// The binding registry lives with the framework's editor side; widgets include it from here.
#include "gui/framework/TolvenDirectMemory.h"
