#pragma once

#include "dsp/analog/VFX_EnsembleBase.h"

template <typename T> class VFX_Ensemble330;

// "Ensemble 330": two lines per channel with a slow and a fast amount.
template <> class VFX_Ensemble330<float> : public VFX_EnsembleBase<2>
{
  public:
    struct aaEnsemble330
    {
    };

    VFX_Ensemble330();

    int getNumParameters() noexcept override { return 10; }

  private:
    void updateAmounts() noexcept override;
};
