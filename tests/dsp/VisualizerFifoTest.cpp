/*
 * Exercises the sample queues that feed the displays, first from one thread and then with a writer
 * or a resizing thread running against a reader. Samples enter through the push calls or fill,
 * which combine the channels as the queue's mode asks, and leave through pop, popStereo, the level
 * readers or getSpectrum. The readers consume what they measure, so the order of calls decides the
 * counts the tests expect. The threaded tests run a queue without a lock and check each value that
 * arrives.
 */
#include "dsp/primitives/SpectrumFifo.h"
#include "dsp/primitives/VisualizerFifo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <cmath>
#include <thread>
#include <vector>

using Tarq::SpectrumFifo;
using Tarq::VisualizerFifo;

TEST(VisualizerFifoConsumer, ModesPopAndFullQueuesDropWholeBlocks)
{
    VisualizerFifo q(4410);
    // In this mode two channels at 1 give 1.4 rather than 2, so the sum is scaled by 0.7.
    q.mode = VisualizerFifo::Sum;
    const float ones[4] = {1, 1, 1, 1};
    const float* in[2] = {ones, ones};
    q.pushSamples(in, 4, 1.0f);
    float out[8] = {};
    ASSERT_EQ(q.pop(out, 8), 4);
    EXPECT_NEAR(out[0], 1.4f, 1e-6f);
    EXPECT_EQ(q.pop(out, 8), 0);

    q.mode = VisualizerFifo::Left;
    std::vector<float> block(512, 0.25f);
    const float* b[2] = {block.data(), block.data()};
    q.fill(0.0f);
    EXPECT_EQ(q.getNumReady(), 4409); // a queue of capacity C holds C - 1
    q.drop(400);
    // The queue holds 4409 - 400 = 4009 samples here. A block of 512 doesn't fit into 400, and
    // writing a part of it would cut the signal in mid-block, so the count must stay at 4009.
    q.pushSamples(b, 512, 1.0f); // only 400 free: nothing is written
    EXPECT_EQ(q.getNumReady(), 4009);
}

TEST(VisualizerFifoConsumer, AnUnknownModeMovesPositionsWithoutTouchingData)
{
    VisualizerFifo q(16);
    const float x[4] = {0.5f, -0.9f, 0.25f, 0.75f};
    const float* in[2] = {x, x};
    q.pushSamples(in, 4, 1.0f);
    // Reading the peak also empties the queue. That is why the count below is 4 + 2 = 6 and not
    // 10.
    EXPECT_FLOAT_EQ(q.readPeak(), 0.9f);
    q.mode = 7;
    q.pushSamples(in, 4, 1.0f);
    q.pushSilence(2);
    EXPECT_EQ(q.getNumReady(), 6);
    // The value -1 is neither one of the pushed samples nor silence, so any copy into the buffer
    // would be noticed.
    float out[4] = {-1, -1, -1, -1};
    EXPECT_EQ(q.pop(out, 2), 2);
    float* both[2] = {out, out};
    EXPECT_EQ(q.popStereo(both, 2), 2);
    for (const float v : out)
        EXPECT_EQ(v, -1.0f) << "nothing copied";
    // Two samples are still queued at this point. The call drops them but can't measure them in
    // this mode, so it returns the 0.9 from before.
    EXPECT_FLOAT_EQ(q.readPeak(), 0.9f) << "the previous peak";
    EXPECT_EQ(q.getNumReady(), 0);
}

TEST(VisualizerFifoProducer, TinyAndNegativeGainsWriteSilenceAndNearUnityCopies)
{
    const float x[4] = {0.5f, -0.25f, 1.0f, 0.75f};
    const float* in[2] = {x, x};
    struct Case
    {
        float gain;
        float scale;
    };
    // The comparison below is exact, so 0.99995 must copy the samples unchanged: a real
    // multiplication would differ. In the same way 0.00005 and the negative gain must give true
    // zeros, not tiny or inverted values.
    for (const auto c : {Case{0.00005f, 0.0f}, Case{-1.0f, 0.0f}, Case{0.99995f, 1.0f}, Case{0.5f, 0.5f}})
    {
        VisualizerFifo q(8);
        q.mode = VisualizerFifo::Left;
        q.pushSamples(in, 4, c.gain);
        float out[4] = {};
        ASSERT_EQ(q.pop(out, 4), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], x[i] * c.scale) << c.gain;
    }
}

TEST(VisualizerFifoProducer, DifferencePairsTwoSamplesOfEachSourceAndConsumesBoth)
{
    VisualizerFifo a(16), b(16), d(16);
    a.mode = b.mode = VisualizerFifo::Left;
    for (int i = 0; i < 5; ++i)
        a.pushPeak(1, 0.1f * float(i + 1)); // 0.1 .. 0.5
    for (int i = 0; i < 7; ++i)
        b.pushPeak(1, 1.0f);
    // Each output frame takes two neighbouring samples from both sources, the first for left and
    // the second for right. Frame 0 is 1 - 0.1 = 0.9 and 1 - 0.2 = 0.8; in frame 2 a has only 0.5
    // left, so right is 1 - 0 = 1. Three frames use six samples of b, and the seventh is thrown
    // away.
    d.pushDifference(a, b);
    EXPECT_EQ(a.getNumReady(), 0);
    EXPECT_EQ(b.getNumReady(), 0) << "the unpaired sample of b is dropped";
    float left[4] = {}, right[4] = {};
    float* out[2] = {left, right};
    ASSERT_EQ(d.popStereo(out, 4), 3);
    const float expectedLeft[3] = {0.9f, 0.7f, 0.5f}, expectedRight[3] = {0.8f, 0.6f, 1.0f};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(left[i], expectedLeft[i], 1e-6f) << i;
        EXPECT_NEAR(right[i], expectedRight[i], 1e-6f) << i << " (a's missing sample reads 0)";
    }
}

TEST(VisualizerFifoConsumer, PeaksMidSideAndStereoBlend)
{
    VisualizerFifo q(64);
    const float l[2] = {0.2f, 0.1f}, r[2] = {-0.9f, 0.0f};
    const float* in[2] = {l, r};
    q.pushSamples(in, 2, 1.0f);
    EXPECT_FLOAT_EQ(q.readPeak(), 0.9f);
    // The first read emptied the queue, and in a known mode an empty queue reads as 0 rather than
    // as the last peak.
    EXPECT_FLOAT_EQ(q.readPeak(), 0.0f);

    // Pure side material: the blend leans towards side, so the line doesn't cancel out.
    std::vector<float> left(40, 1.0f), right(40, -1.0f), out(40);
    const float* side[2] = {left.data(), right.data()};
    // The blend follows the material gradually, so only the last sample after 20 blocks is
    // checked. Each block is popped before the next push because the queue holds 63 samples and
    // two blocks of 40 wouldn't fit.
    for (int i = 0; i < 20; ++i)
    {
        q.pushSamples(side, 40, 1.0f);
        q.pop(out.data(), 40);
    }
    EXPECT_NEAR(out.back(), 1.4f, 0.05f);

    q.pushSamples(side, 40, 1.0f);
    const auto [mid, sideLevel] = q.readMidSide();
    EXPECT_NEAR(mid, 0.0f, 1e-6f);
    EXPECT_GT(sideLevel, 0.9f);
}

TEST(VisualizerFifoConsumer, SpectrumNeedsAFullWindowAndFindsASine)
{
    SpectrumFifo q(4410);
    q.mode = VisualizerFifo::Left;
    std::vector<float> sine(4000);
    // The sine makes exactly 64 cycles in one window, so its energy is centred on bin 64 and
    // doesn't leak into distant bins.
    const int bin = 64;
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = std::sin(2.0 * M_PI * bin * double(i) / SpectrumFifo::kWindow);
    const float* in[2] = {sine.data(), sine.data()};
    std::vector<float> db(SpectrumFifo::kBins);
    q.pushSamples(in, 2047, 1.0f);
    EXPECT_FALSE(q.getSpectrum(db.data(), 735));
    // Discards the short attempt, so the next spectrum starts at the beginning of the sine.
    q.drop(2047);
    q.pushSamples(in, 4000, 1.0f);
    ASSERT_TRUE(q.getSpectrum(db.data(), 735));
    // 4000 - 735 = 3265: a successful call consumes the given step, not the whole window, so
    // successive windows overlap.
    EXPECT_EQ(q.getNumReady(), 3265);
    EXPECT_NEAR(db[bin], -6.0f, 0.5f);
    EXPECT_LT(db[bin + 20], -60.0f);
    for (float v : db)
        ASSERT_TRUE(std::isfinite(v));
}

// One audio thread writes numbered blocks while the display thread drains: every sample that arrives
// belongs to a whole block, in order, with both channels from the same write.
TEST(VisualizerFifoConsumerThreaded, ConcurrentWriterNeitherLosesNorTearsBlocks)
{
    VisualizerFifo q(4410);
    constexpr int blockSize = 64, blocks = 20000;
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            float l[blockSize], r[blockSize];
            const float* in[2] = {l, r};
            for (int b = 0; b < blocks; ++b)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    // The largest number is 1,279,999, well below 2^24, so a float holds each
                    // sample number exactly and the reader can compare with ==.
                    l[i] = float(b * blockSize + i);
                    r[i] = -l[i];
                }
                // A push that doesn't fit is dropped whole, which would look like lost samples to
                // the reader, so the writer waits for room.
                while (q.getFreeSpace() < blockSize)
                    std::this_thread::yield();
                q.pushSamples(in, blockSize, 1.0f);
            }
            done = true;
        });
    // 300 isn't a multiple of 64, so reads end in the middle of blocks and cross the end of the
    // ring at changing places.
    float left[300], right[300];
    float* out[2] = {left, right};
    float expected = 0.0f;
    bool ok = true;
    // The flag has to be tested before the count. It is set after the last push, so once it reads
    // true, a count of 0 means that nothing more will come.
    while (ok && (!done || q.getNumReady() > 0))
    {
        const int n = q.popStereo(out, 300);
        for (int i = 0; i < n && ok; ++i)
        {
            ok = left[i] == expected && right[i] == -left[i];
            expected += 1.0f;
        }
    }
    audio.join();
    EXPECT_TRUE(ok) << "at sample " << expected;
    EXPECT_EQ(expected, float(blockSize * blocks));
}

// A display keeps reading while the editing thread grows and parks the queues (the producer is held off, as
// the engine lock does): a read meets either the old storage intact or the new one, never storage being
// replaced, and what it gets is what was queued.
TEST(VisualizerFifoConsumerThreaded, DisplayReadsDuringResizesSeeOnlyQueuedValues)
{
    constexpr int kQueues = 400;
    std::vector<std::unique_ptr<VisualizerFifo>> queues;
    for (int i = 0; i < kQueues; ++i)
    {
        queues.push_back(std::make_unique<VisualizerFifo>());
        queues.back()->mode = VisualizerFifo::Left;
    }
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread display(
        [&]
        {
            float out[64];
            while (!done)
                for (auto& q : queues)
                {
                    for (int n = q->pop(out, 64), i = 0; i < n; ++i)
                        if (out[i] != 0.5f) ++wrong;
                    const float peak = q->readPeak();
                    // 0 stands for an empty queue and 0.5 for queued data; another value would
                    // have come from storage that wasn't filled.
                    if (peak != 0.0f && peak != 0.5f) ++wrong;
                }
        });
    for (int round = 0; round < 3; ++round)
        for (auto& q : queues)
        {
            q->setSize(4410); // the first round replaces the parked storage
            q->fill(0.5f);
            q->setSize(4);
            // Leaves one valid sample in the small storage, so the display also finds data in a
            // parked queue.
            q->pushPeak(1, 0.5f);
        }
    done = true;
    display.join();
    EXPECT_EQ(wrong.load(), 0);
    for (auto& q : queues)
        EXPECT_EQ(q->getCapacity(), 4);
}
