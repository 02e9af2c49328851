#pragma once

#include "dsp/analog/VFX_EnsembleBase.h"

template <typename T> class VFX_EnsembleArp;

// "Ensemble Arp": three lines per channel, a depth per line and three LFO amounts.
template <> class VFX_EnsembleArp<float> : public VFX_EnsembleBase<3>
{
  public:
    struct aaEnsembleArp
    {
    };

    VFX_EnsembleArp();

    int getNumParameters() noexcept override { return 12; }

  private:
    void updateAmounts() noexcept override;
};
