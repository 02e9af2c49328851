#pragma once

// Drives a generator as the engine does: registration values, one control tick per 44 or 45 samples.
#include "framework/IDSPModule.h"

#include <functional>
#include <vector>

namespace TestAudio
{
struct GeneratorHarness
{
    static constexpr int kBlock = 128;

    explicit GeneratorHarness(Tarq::IDSPModule& m, float rate = 44100.0f) : module(m)
    {
        scratch.assign(size_t(16 * kBlock + 64), 0.0f);
        module.setControlRate(1000.0f);
        module.setSampleRate(rate);
        module.setBuffers(scratch.data(), kBlock);
    }

    // Renders n samples of one voice into left/right, calling perTick before every slice.
    void render(int voice, int n, const std::function<void()>& perTick = {})
    {
        left.assign(size_t(n), 0.0f);
        right.assign(size_t(n), 0.0f);
        double counter = 0.0;
        for (int done = 0; done < n;)
        {
            counter += 44.1;
            const int slice = std::min(int(counter), n - done);
            counter -= slice;
            if (perTick) perTick();
            float* out[2] = {left.data() + done, right.data() + done};
            module.process(out, slice, voice);
            done += slice;
        }
    }

    Tarq::IDSPModule& module;
    std::vector<float> scratch, left, right;
};
} // namespace TestAudio
