/*
 * Runs FFTW plans over buffers made with them once at construction, so a transform only copies and
 * executes. Both directions share these buffers, so an object can serve one call at a time.
 * Neither direction scales, so forward followed by inverse returns the signal multiplied by the
 * size.
 */
#include "foundation/platform/RealFFT.h"

#include <fftw3.h>

#include <mutex>
#include <stdexcept>

namespace Tarq
{
namespace
{
// FFTW's planner is not thread-safe; only execution is.
std::mutex& plannerMutex()
{
    static std::mutex m;
    return m;
}
} // namespace

struct RealFFT::Plans
{
    float* real = nullptr;
    fftwf_complex* spectrum = nullptr;
    fftwf_plan forwardPlan = nullptr;
    fftwf_plan inversePlan = nullptr;
};

RealFFT::RealFFT(int n) : size(n), plans(std::make_unique<Plans>())
{
    // A power of two shares no bit with its predecessor: 8 & 7 is 0, while 12 & 11 is 8 and is
    // refused.
    if (n < 2 || (n & (n - 1)) != 0) throw std::invalid_argument("RealFFT size must be a power of two of at least 2");
    std::lock_guard<std::mutex> lock(plannerMutex());
    plans->real = fftwf_alloc_real(size_t(n));
    plans->spectrum = fftwf_alloc_complex(size_t(n / 2 + 1));
    // No destructor runs when a constructor throws, so whichever buffer was obtained must be freed
    // here.
    if (plans->real == nullptr || plans->spectrum == nullptr)
    {
        fftwf_free(plans->real);
        fftwf_free(plans->spectrum);
        throw std::bad_alloc();
    }
    plans->forwardPlan = fftwf_plan_dft_r2c_1d(n, plans->real, plans->spectrum, FFTW_ESTIMATE);
    plans->inversePlan = fftwf_plan_dft_c2r_1d(n, plans->spectrum, plans->real, FFTW_ESTIMATE);
}

RealFFT::~RealFFT()
{
    // Destroying a plan touches planner state as well, hence the same lock.
    std::lock_guard<std::mutex> lock(plannerMutex());
    fftwf_destroy_plan(plans->forwardPlan);
    fftwf_destroy_plan(plans->inversePlan);
    fftwf_free(plans->real);
    fftwf_free(plans->spectrum);
}

void RealFFT::forward(const float* in, float* out) noexcept
{
    const int half = size / 2;
    for (int i = 0; i < size; ++i)
        plans->real[i] = in[i];
    fftwf_execute(plans->forwardPlan);
    const fftwf_complex* s = plans->spectrum;
    // Both end terms of a real signal's spectrum have no imaginary part, which leaves slot 1 free
    // for Nyquist.
    out[0] = s[0][0];
    out[1] = s[half][0];
    for (int k = 1; k < half; ++k)
    {
        out[2 * k] = s[k][0];
        out[2 * k + 1] = s[k][1];
    }
}

void RealFFT::inverse(const float* in, float* out) noexcept
{
    const int half = size / 2;
    fftwf_complex* s = plans->spectrum;
    s[0][0] = in[0];
    s[0][1] = 0.0f;
    s[half][0] = in[1];
    s[half][1] = 0.0f;
    for (int k = 1; k < half; ++k)
    {
        s[k][0] = in[2 * k];
        s[k][1] = in[2 * k + 1];
    }
    // This transform may overwrite the spectrum, so it is filled anew before each run.
    fftwf_execute(plans->inversePlan);
    for (int i = 0; i < size; ++i)
        out[i] = plans->real[i];
}
} // namespace Tarq
