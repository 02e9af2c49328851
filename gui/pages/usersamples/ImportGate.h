#pragma once

#include <memory>

class OS;
class OrvelEditor;

namespace Tarq
{
// One import into a sound at a time: two would write the same layers, oscillators and sample model at once.
// A claim is held from the import's first question until its result is in the sound.
namespace ImportGate
{
using Claim = std::shared_ptr<void>;

// A claim while no other import into this engine runs, else null. Message thread only.
Claim claim(const OS& engine);
bool isBusy(const OS& engine);
// The claim, or null after telling the user that an import is still running.
Claim claimOrRefuse(OrvelEditor& editor);
} // namespace ImportGate
} // namespace Tarq
