#pragma once

namespace Tarq
{
struct TolvenTimeBlock;

// The interface of every per-voice module: filters, distortion, modulation sources and generators.
// Voices 0-127 are the engine's voices; modulation sources also answer for 128, the layer-wide instance.
class IDSPModule
{
public:
    static constexpr int kNumBuffers = 16;
    static constexpr int kGlobalVoice = 128;

    IDSPModule() = default;
    virtual ~IDSPModule() = default;

    virtual bool init();
    virtual void release() {}
    virtual void reset() {}
    virtual void postReset() {}
    virtual void allocate() {}
    virtual void deallocate() {}
    virtual void setMode(int) {}
    virtual int getMode() { return 0; }
    virtual void setParameter(int, float) {}
    virtual void setParameterMidi(int index, int value) { setParameter(index, float(value) * 0.007874016f); }
    virtual float getParameter(int) { return 0.0f; }
    virtual float getModulatedParameter(int, int) { return 0.0f; }
    virtual void setTimeInfo(const TolvenTimeBlock* info) { timeInfo = info; }
    virtual void setSampleRate(float rate);
    virtual void setBuffers(float* base, int length);
    virtual void setControlRate(float ticksPerSecond) { controlRate = ticksPerSecond; }
    virtual void noteOn(int) {}
    virtual void noteOff(int) {}
    virtual void setNote(int, float) {}
    virtual void setPlaybackRatio(int, double) {}
    virtual void setTuning(double hz);
    virtual bool isVoiceActive(int) { return true; }
    virtual void setVoiceParameter(int, int, float) {}
    virtual float getVoiceParameter(int, int) { return 0.0f; }
    virtual const char* getParameterName(int) { return nullptr; }
    virtual int findParameter(const char* name);
    virtual void process(float**, int, int) {}
    // Two voices of the same module over the same slice; a module may run both in one pass.
    virtual void processTwo(float** a, int voiceA, float** b, int voiceB, int n)
    {
        process(a, n, voiceA);
        process(b, n, voiceB);
    }
    // Four voices of the same module over the same slice, each in its own pair.
    virtual void processFour(float** const* pairs, const int* voiceIndices, int n)
    {
        processTwo(pairs[0], voiceIndices[0], pairs[1], voiceIndices[1], n);
        processTwo(pairs[2], voiceIndices[2], pairs[3], voiceIndices[3], n);
    }
    virtual void trigger(int, int) {}
    virtual void tick(int) {}
    // A voice's parameters 0..2 and its tick in one call, as setVoiceParameter and tick make them: the layer
    // filters take three values every control tick and voice. By value, so that a module can use them without
    // reading back what was just stored.
    virtual void tickVoice(int voice, float first, float second, float third)
    {
        setVoiceParameter(0, voice, first);
        setVoiceParameter(1, voice, second);
        setVoiceParameter(2, voice, third);
        tick(voice);
    }
    virtual float getValue(int) { return 0.0f; }
    virtual float getBipolarValue(int voice) { return 2.0f * getValue(voice) - 1.0f; }

    float* buffers[kNumBuffers] = {};
    float sampleRate = 0.0f;
    float rateRatio = 1.0f;
    float controlRate = 1000.0f;
    double tuningHz = 440.0;
    double noteZeroIncrement = 440.0 * 2.10673097625e-7;
    double tuningRatio = 1.0;
    bool initialised = false;
    const TolvenTimeBlock* timeInfo = nullptr;
};

// Carries engine-computed values, one per voice plus the layer-wide entry, into the modulation system.
class ParamBuffer : public IDSPModule
{
public:
    void reset() override;
    void setVoiceParameter(int, int voice, float value) override { values[voice] = value; }
    float getValue(int voice) override { return values[voice]; }

    float values[129] = {};
};

// One value for all voices; the engine writes both fields once per control tick.
class ParamBuffer1 : public IDSPModule
{
public:
    void reset() override { value = bipolarValue = 0.0f; }
    void setVoiceParameter(int, int, float) override {}
    float getValue(int) override { return value; }
    float getBipolarValue(int) override { return bipolarValue; }

    float value = 0.0f;
    float bipolarValue = 0.0f;
};
} // namespace Tarq
