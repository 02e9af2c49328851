#pragma once

#include <juce_core/juce_core.h>

namespace Tarq
{
// True when the folder exists and a test file and a test folder can be made, written and removed in it.
// Missing owner permissions on the folder and its contents (10 levels deep) are restored first; nothing is
// opened to other users.
bool checkUserFolderAccess(const juce::File& folder);
} // namespace Tarq
