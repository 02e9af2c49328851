#pragma once

namespace Tarq
{
// The stereo phaser engine as the analog phaser effect sees it. Parameters are in native units, by index:
// 0 dry, 1 wet, 2 low-pass Hz, 3 stages, 4 low Hz, 5 high Hz, 6 feedback, 7 LFO Hz, 8 stereo phase degrees.
class IAAPh_Tarq
{
  public:
    virtual ~IAAPh_Tarq() = default;

    // Clears the signal memory, restarts the LFO and snaps the smoothers.
    virtual void reset() noexcept = 0;
    virtual void prepareReset() noexcept = 0;
    // The second reset entry: the same as reset.
    virtual void clearFilters() noexcept = 0;
    virtual void setSampleRate(float rate) noexcept = 0;
    virtual float getSampleRate() noexcept = 0;
    virtual void process(float** channels, int numSamples) noexcept = 0;
    virtual void setParameter(int index, float value) noexcept = 0;
    virtual float getParameter(int index) noexcept = 0;
};
} // namespace Tarq
