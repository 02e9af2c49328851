#pragma once

#include <cmath>

namespace Tarq
{
// The generators' saturating drive: three smoothed terms, y = g0 * (g2 * x) / (g1 * |x| + 1).
// At d = 0 it is the identity; the smoothers glide at 0.0075 per sample at every rate.
struct GeneratorDrive
{
    struct Smoother
    {
        float coefficient = 0.0075f;
        float current = 0.0f;
        float target = 0.0f;
        void step() noexcept { current += (target - current) * coefficient; }
    };

    Smoother gain;   // 4d^2 + 1
    Smoother knee;   // 40d^4
    Smoother makeup; // (1 - 0.8d)(40d^4 + 1)

    void setTargets(float d) noexcept
    {
        const float d2 = d * d;
        gain.target = 4.0f * d2 + 1.0f;
        knee.target = 40.0f * d2 * d2;
        makeup.target = (1.0f - 0.8f * d) * (knee.target + 1.0f);
    }

    // Note-on: no glide from an earlier setting.
    void snap(float d) noexcept
    {
        setTargets(d);
        gain.current = gain.target;
        knee.current = knee.target;
        makeup.current = makeup.target;
    }

    bool isActive(float d) const noexcept { return d != 0.0f || knee.current != 0.0f; }

    // Runs the smoothers through every sample of the buffer; returns without touching it when idle.
    void process(float* x, int n, float d) noexcept
    {
        run(n, d, [x](int i, float g, float k) { x[i] = g * x[i] / (k * std::fabs(x[i]) + 1.0f); });
    }

    // Both channels of a frame share the smoothed values (the sample-based generators).
    void processStereo(float* a, float* b, int n, float d) noexcept
    {
        run(n, d,
            [a, b](int i, float g, float k)
            {
                a[i] = g * a[i] / (k * std::fabs(a[i]) + 1.0f);
                b[i] = g * b[i] / (k * std::fabs(b[i]) + 1.0f);
            });
    }

  private:
    template <typename Shape> void run(int n, float d, Shape&& shape) noexcept
    {
        if (!isActive(d)) return;
        setTargets(d);
        for (int i = 0; i < n; ++i)
        {
            knee.step();
            makeup.step();
            gain.step();
            shape(i, gain.current * makeup.current, knee.current);
        }
    }
};
} // namespace Tarq
