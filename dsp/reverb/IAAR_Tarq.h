/*
 * Pure interface through which callers drive a reverb and may also delete it, as the destructor is
 * virtual; only setSampleRate and setBlockSize lack noexcept, so an implementation may throw from
 * them.
 */
#pragma once

namespace Tarq
{
// Indexed-parameter face of the room, hall and arena reverb.
class IAAR_Tarq
{
public:
    virtual void flush() noexcept = 0;
    virtual void reset() noexcept = 0;
    virtual void setSampleRate(float hz) = 0;
    virtual void setBlockSize(int n) = 0;
    virtual float getSampleRate() noexcept = 0;
    virtual int getBlockSize() noexcept = 0;
    virtual void process(float** in, float** out, int n) noexcept = 0;
    virtual void setParameter(int index, float value) noexcept = 0;
    virtual float getParameter(int index) noexcept = 0;
    virtual ~IAAR_Tarq() = default;
};
} // namespace Tarq
