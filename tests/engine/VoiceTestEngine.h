#pragma once

#include "framework/IDSPModule.h"
#include "engine/OrvelAudioProcessor.h"
#include "engine/OS.h"
#include "support/AllocationCounter.h"

#include <functional>

#include <memory>
#include <vector>

namespace VoiceTest
{
// A module that records what the engine asks of it.
struct RecordingModule : Tarq::IDSPModule
{
    struct Call
    {
        char what; // 'n' note-on, 'f' note-off, 'p' voice parameter
        int voice;
        int index;
        float value;
    };
    std::vector<Call> calls;

    void noteOn(int voice) override { calls.push_back({'n', voice, 0, 0.0f}); }
    void noteOff(int voice) override { calls.push_back({'f', voice, 0, 0.0f}); }
    void setVoiceParameter(int index, int voice, float value) override { calls.push_back({'p', voice, index, value}); }
    int count(char what, int voice = -1) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c.what == what && (voice < 0 || c.voice == voice) ? 1 : 0;
        return n;
    }
    float last(int index, int voice) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->what == 'p' && it->index == index && it->voice == voice) return it->value;
        return -1.0f;
    }
};

// A prepared processor whose engine the tests drive tick by tick: notes and control ticks are called directly,
// as the framework's dispatch would call them.
struct Engine
{
    std::unique_ptr<OrvelAudioProcessor> processor;
    OS& os;
    LAY_PRESET& layer;

    Engine() : processor(make()), os(processor->getEngine()), layer(os.preset.layers[0])
    {
        // A plain, immediate sound for timing: no attack, full sustain, short release.
        layer.amp.attack = 0;
        layer.amp.sustain = 127;
        layer.amp.release = 10;
        layer.arp.enable = 0;
        os.preset.arp.enable = 0;
        os.preset.portamento.enable = 0;
        layer.portamento.enable = 0;
        // The voices are measured dry: the main chain's delay, reverb and limiter only pass the signal on.
        os.preset.mainFxGroup().chain.prop.hold = 1;
        os.updateFromPreset();
    }

    static std::unique_ptr<OrvelAudioProcessor> make()
    {
        auto p = std::make_unique<OrvelAudioProcessor>();
        p->setRateAndBufferSizeDetails(44100.0, 441);
        p->prepareToPlay(44100.0, 441);
        return p;
    }

    void noteOn(int note, int velocity = 100) { os.noteOn(0, note, velocity, 0, 0); }
    void noteOff(int note) { os.noteOff(0, note, 0, 0, 0); }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            os.controlTick();
    }
    // Whole host blocks through the processor (renders, so voices can end).
    void blocks(int n)
    {
        juce::AudioBuffer<float> b(2, 441);
        juce::MidiBuffer midi;
        for (int i = 0; i < n; ++i)
        {
            b.clear();
            processor->processBlock(b, midi);
        }
    }
    // The left channel of a held note, rendered in whole blocks, after its first 0.1 s.
    std::vector<float> heldNote(int note, int velocity, int samples)
    {
        noteOn(note, velocity);
        juce::AudioBuffer<float> b(2, 441);
        juce::MidiBuffer midi;
        std::vector<float> left;
        while (int(left.size()) < 4410 + samples)
        {
            b.clear();
            processor->processBlock(b, midi);
            left.insert(left.end(), b.getReadPointer(0), b.getReadPointer(0) + 441);
        }
        return std::vector<float>(left.begin() + 4410, left.begin() + 4410 + samples);
    }
    // Plays one block per MIDI buffer and counts the allocations made inside the blocks.
    long allocationsWhilePlaying(std::vector<juce::MidiBuffer>& script, const std::function<void()>& afterBlock = {})
    {
        juce::AudioBuffer<float> b(2, 441);
        long allocations = 0;
        for (auto& midi : script)
        {
            b.clear();
            AllocationCounter counter;
            processor->processBlock(b, midi);
            allocations += counter.count;
            if (afterBlock) afterBlock();
        }
        return allocations;
    }
    int voiceCount() const { return os.activeVoiceCount(); }
    std::vector<NoteVoice*> voices()
    {
        std::vector<NoteVoice*> v;
        for (int i = 0; i < os.activeVoiceCount(); ++i)
            v.push_back(&os.activeVoice(i));
        return v;
    }
    NoteVoice* voiceOf(int note)
    {
        for (auto* v : voices())
            if (v->note == note && v->stolen == 0) return v;
        return nullptr;
    }
    // Notes of the voices started since `seen` voices were counted, in start order (ages count down).
    std::vector<int> notes()
    {
        std::vector<int> n;
        for (auto* v : voices())
            n.push_back(v->note);
        return n;
    }
};
} // namespace VoiceTest
