// The host's state blob and the ".fxp"/".fxb" program and bank files.
#include "fuzz/FuzzTarget.h"

#include "engine/OS.h"
#include "engine/OrvelAudioProcessor.h"

ORVEL_FUZZ_TARGET(state)
{
    auto& p = Tarq::Fuzz::processor();
    // The host hands the bytes it stored, as a bank (the whole state) or as the current program.
    if (size > 0 && (data[size - 1] & 1) != 0) p.setCurrentProgramStateInformation(data, int(size));
    else p.setStateInformation(data, int(size));
}

ORVEL_FUZZ_TARGET(fxp)
{
    Tarq::Fuzz::processor().getEngine().loadFXPData(Tarq::Fuzz::toBlock(data, size));
}
