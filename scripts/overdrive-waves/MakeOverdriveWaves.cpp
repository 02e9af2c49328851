// Writes the overdrive picture's waves (OverdriveWaves.h) as overdrive<Model>Low.f32 and
// overdrive<Model>High.f32, raw little-endian 32-bit floats, into the folder given on the command line.
#include "scripts/overdrive-waves/OverdriveWaves.h"

#include <iostream>

namespace
{
bool write(const juce::File& file, const std::vector<float>& wave)
{
    // FileOutputStream appends to an existing file, so the old one has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk()) return false;
    for (const float v : wave)
        if (!out.writeFloat(v)) return false;
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: orvel_make_overdrive_waves OUTPUT_FOLDER\n";
        return 2;
    }
    // A relative argument is resolved against the working directory; an absolute path is taken as
    // it is.
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    folder.createDirectory();
    bool ok = true;
    for (int m = 0; m < Tarq::fx::KesmoDistWrapper::kCharacters; ++m)
    {
        // Both waves come from one call because they share a scale factor.
        const auto [low, high] = OverdriveWaves::modelWaves(m);
        const juce::String name = juce::String("overdrive") + OverdriveWaves::kModels[m];
        // The write stands left of && so that it still runs after an earlier failure; ok then
        // stays false and the exit code becomes 1.
        ok = write(folder.getChildFile(name + "Low.f32"), low) && ok;
        ok = write(folder.getChildFile(name + "High.f32"), high) && ok;
    }
    std::cout << (ok ? "wrote the overdrive waves to " : "could not write every wave to ") << folder.getFullPathName()
              << "\n";
    return ok ? 0 : 1;
}
