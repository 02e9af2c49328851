/*
 * Abstract interface through which a host drives a reverb engine without knowing its type; it
 * holds no state. Setters named for a quantity mostly have a getter for reading it back, and audio
 * passes through process once a sample rate and block size are set.
 */
#pragma once

namespace Tarq
{
// Operations of the algorithmic room, hall and arena reverb.
class CReverbBase
{
public:
    virtual ~CReverbBase() = default;
    // in and out are arrays of channel pointers; CReverb_32 uses the first two of each and accepts
    // the same buffers for both.
    virtual void process(float** in, float** out, int n) noexcept = 0;
    virtual void setDecayTime(float seconds) noexcept = 0;
    virtual void setDryGain(float gain) noexcept = 0;
    virtual void setWetGain(float gain) noexcept = 0;
    virtual void setMode(int m) noexcept = 0;
    virtual void setDamping(float hz) noexcept = 0;
    virtual void setRoomSize(float x) noexcept = 0;
    // Parameters named ignored have no effect in CReverb_32, which applies fixed values instead.
    virtual void setDirectGain(float ignored) noexcept = 0;
    virtual void setOnsetSpread(float x) noexcept = 0;
    virtual void setEarlyLateBalance(float ignored) noexcept = 0;
    virtual void setDensity(float ignored) noexcept = 0;
    virtual void setTailSmearTime(float ignored, float ms) noexcept = 0;
    virtual void setPredelay(float ms) noexcept = 0;
    virtual void setWidth(float x) noexcept = 0;
    virtual void setModulation(float x) noexcept = 0;
    virtual void setFilterFrequencies(float lowHz, float highHz) noexcept = 0;
    virtual void getFilterFrequencies(float* lowHz, float* highHz) noexcept = 0;
    virtual void setFilterSwitches(int low, int high) noexcept = 0;
    virtual void getFilterSwitches(int* low, int* high) noexcept = 0;
    // This and setBlockSize are not noexcept, as an engine may allocate buffers in them.
    virtual void setSampleRate(float hz) = 0;
    // False means the engine has no usable block size; CReverb_32 then leaves the output
    // untouched.
    virtual bool setBlockSize(int n) = 0;
    virtual float getSampleRate() noexcept = 0;
    virtual int getBlockSize() noexcept = 0;
    virtual void reset() noexcept = 0;
    virtual int getLatency() noexcept = 0;
    virtual float getDecayTime() noexcept = 0;
    virtual float getDamping() noexcept = 0;
    virtual float getDryGain() noexcept = 0;
    virtual float getWetGain() noexcept = 0;
    virtual int getMode() noexcept = 0;
    virtual float getRoomSize() noexcept = 0;
    virtual float getPredelay() noexcept = 0;
    virtual float getModulation() noexcept = 0;
    virtual void setPitchShiftEnabled(float x) noexcept = 0;
    virtual void setPitchShiftFeedback(float x) noexcept = 0;
    virtual void setPitchShiftInterval(float semitones) noexcept = 0;
    virtual void setPitchShiftMode(float x) noexcept = 0;
    // To be checked after construction, since CReverb_32 swallows a failed allocation in its
    // constructor and reports it only here.
    virtual bool isValid() noexcept = 0;
};
} // namespace Tarq
