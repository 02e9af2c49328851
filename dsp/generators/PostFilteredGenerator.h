#pragma once

#include "dsp/generators/CFilter_OscPost.h"

namespace Tarq
{
// What every generator shares: the embedded post filter at the generator's rate, and the length of the
// scratch buffers it renders into (a longer process call is rendered in pieces of that length).
template <class Base> class PostFilteredGenerator : public Base
{
  public:
    void setSampleRate(float rate) override
    {
        Base::setSampleRate(rate);
        postFilter.IDSPModule::setSampleRate(rate);
    }

    void setBuffers(float* base, int length) override
    {
        Base::setBuffers(base, length);
        bufferLength = base != nullptr ? length : 0;
    }

    // The four user controls of the post filter in the order drive, fold, AM depth, AM tuning.
    void setPostFilterControl(int control, float value) noexcept
    {
        switch (control)
        {
        case 0:
            postFilter.drive = value;
            break;
        case 1:
            postFilter.fold = value;
            break;
        case 2:
            postFilter.amDepth = value;
            break;
        case 3:
            postFilter.amTuning = value;
            break;
        default:
            break;
        }
    }

    // The same four in one call, as setPostFilterControl(0..3) stores them.
    void setPostFilterControls(const float* four) noexcept
    {
        postFilter.drive = four[0];
        postFilter.fold = four[1];
        postFilter.amDepth = four[2];
        postFilter.amTuning = four[3];
    }

    CFilter_OscPost postFilter;

  protected:
    int bufferLength = 0;
};
} // namespace Tarq
