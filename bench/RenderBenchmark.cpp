// Speed of the real render path: the processor driven as a host drives it.
#include "engine/OrvelAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace
{
void renderBlocks(benchmark::State& state)
{
    // Declared first and so destroyed last: JUCE's message system has to be up before the
    // processor is created and until it is gone.
    juce::ScopedJuceInitialiser_GUI juce;
    const double rate = double(state.range(0));
    const int block = int(state.range(1));
    auto owner = std::make_unique<OrvelAudioProcessor>(); // far too large for the stack
    auto& processor = *owner;
    processor.setRateAndBufferSizeDetails(rate, block);
    processor.prepareToPlay(rate, block);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
    processor.processBlock(buffer, midi);
    for (auto _ : state)
    {
        buffer.clear();
        processor.processBlock(buffer, midi);
        benchmark::DoNotOptimize(buffer.getReadPointer(0));
    }
    // Items are frames, whatever the channel count. Dividing items per second by the sample rate
    // gives the speed against real time: 4410000 at 44100 Hz is 100 times.
    state.SetItemsProcessed(state.iterations() * block);
    processor.releaseResources();
}
} // namespace

BENCHMARK(renderBlocks)->Args({44100, 512})->Args({48000, 512})->Args({96000, 64})->Args({48000, 1});

BENCHMARK_MAIN();
