#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Tarq
{
// Finds the attacks of a recorded sample: spectral flux and energy of a dB-scaled short-time spectrum
// pick frames, and each pick is moved back to where its attack starts. Offline, never on the audio thread.
class TransientDetector
{
public:
    // (samples, length) per channel; the first channel's length is the sample's length.
    using Channels = std::vector<std::pair<const float*, int>>;

    void analyse(const Channels& channels, int rate);
    // Sensitivity 0..1 sets every threshold; uses the curves of the last analyse on the same channels.
    std::vector<std::uint32_t> findOnsets(const Channels& channels, int rate, float sensitivity) const;

    int getDftSize() const noexcept { return dftSize; }
    int getHopSize() const noexcept { return hopSize; }
    int getBinCount() const noexcept { return binCount; }
    const std::vector<float>& getFlux() const noexcept { return flux; }
    const std::vector<float>& getEnergy() const noexcept { return energy; }

    // The analysis sizes for a rate: hop, DFT size, bin count.
    static void sizesForRate(int rate, int& hop, int& dft, int& bins) noexcept;

private:
    float levelAt(const Channels& channels, std::int64_t i) const noexcept;
    float meanLevel(const Channels& channels, std::int64_t start, std::int64_t end) const noexcept;

    std::vector<std::vector<float>> spectra;
    std::vector<float> flux;
    std::vector<float> energy;
    int channelCount = 0;
    int length = 0;
    int dftSize = 0;
    float binFrequency = 0.0f;
    int binCount = 0;
    int hopSize = 0;
    float peak = 0.0f;
    float largestValue = 0.0f;
    float largestFlux = 0.0f;
    float largestEnergy = 0.0f;
};
} // namespace Tarq
