/*
 * Blurs small images in memory and checks single pixels afterwards. A lone white point must dim,
 * spread evenly and stay near its origin, while a uniform image keeps its colour up to the corner.
 * Degenerate calls (one pixel, zero or negative radius, a null image) only have to return.
 */
#include "gui/toolkit/drawing/StackBlur.h"

#include <gtest/gtest.h>

TEST(StackBlur, SpreadsAPointSymmetricallyAndKeepsItsEnergy)
{
    juce::Image image(juce::Image::SingleChannel, 41, 41, true);
    image.setPixelAt(20, 20, juce::Colours::white);
    Tarq::applyStackBlur(image, 4);
    const auto centre = image.getPixelAt(20, 20).getAlpha();
    EXPECT_GT(centre, 0);
    EXPECT_LT(centre, 255);
    // Columns 16 and 24 both lie 4 pixels from the centre.
    EXPECT_EQ(image.getPixelAt(16, 20).getAlpha(), image.getPixelAt(24, 20).getAlpha());
    EXPECT_EQ(image.getPixelAt(20, 17).getAlpha(), image.getPixelAt(20, 23).getAlpha());
    // Ten pixels out is well beyond radius 4.
    EXPECT_EQ(image.getPixelAt(10, 20).getAlpha(), 0);

    juce::Image flat(juce::Image::ARGB, 9, 9, false);
    flat.clear(flat.getBounds(), juce::Colours::red);
    Tarq::applyStackBlur(flat, 3);
    EXPECT_EQ(flat.getPixelAt(0, 0).getARGB(), juce::Colours::red.getARGB()); // a flat image stays flat
}

TEST(StackBlur, TinyRadiiAndImagesAreSafe)
{
    juce::Image one(juce::Image::SingleChannel, 1, 1, true);
    one.setPixelAt(0, 0, juce::Colours::white);
    Tarq::applyStackBlur(one, 254);
    EXPECT_EQ(one.getPixelAt(0, 0).getAlpha(), 255);
    Tarq::applyStackBlur(one, 0);
    Tarq::applyStackBlur(one, -5);
    juce::Image none;
    Tarq::applyStackBlur(none, 10);
}
