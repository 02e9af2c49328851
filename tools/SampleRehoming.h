#pragma once

struct OS_PRESET;
struct ExpansionRunContext;

namespace Tarq::Tools
{
// Makes the preset's sample references point into the expansion's own sample folder (copying containers of
// other folders and compiling user samples there), checks every referenced container, records the used
// containers of the expansion and turns user impulses into factory impulses. False, after logging the reason
// and counting the preset as skipped, when a reference cannot be put right.
bool rehomeSampleReferences(OS_PRESET& preset, ExpansionRunContext& context);
} // namespace Tarq::Tools
