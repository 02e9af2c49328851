/*
 * Draws an about panel styled as the back of a device and handles clicks on it. Showing the panel
 * renders the picture at twice the panel size and starts a 60 Hz timer; hiding it stops the timer
 * and drops the picture. Paint scales that picture to the component and adds a light, which the
 * timer switches at random intervals. Rendering also sets linkArea, by which the mouse methods
 * tell the licence link from the rest of the panel.
 */
#include "gui/editor/GUI_Backside.h"

namespace Tarq
{
GUI_Backside::GUI_Backside(int w, int h, juce::String v, int year, juce::StringArray lines)
    : textColour(juce::Colour::fromHSV(0.5833333f, 0.111f, 0.753f, 0.753f)), panelWidth(w), panelHeight(h),
      version(std::move(v)), noticeYear(year), credits(std::move(lines))
{
    setName("backside");
    setOpaque(true);
    setSize(w, h);
}

GUI_Backside::~GUI_Backside()
{
    stopTimer();
}

juce::String GUI_Backside::versionLine(const juce::String& v, const juce::String& wrapper, bool translated)
{
    const auto format = wrapper.equalsIgnoreCase("Standalone") ? juce::String("App") : wrapper;
    return v + " / " + format + (translated ? " / Rosetta" : " / Intel");
}

void GUI_Backside::visibilityChanged()
{
    if (isVisible())
    {
        // A repeated show keeps the existing picture, while the first show after a hide renders
        // anew, with the current wrapperName and fresh slot angles.
        if (!picture.isValid()) renderPanel();
        startTimerHz(60);
    }
    else
    {
        stopTimer();
        picture = {};
    }
}

void GUI_Backside::renderPanel()
{
    const int W = panelWidth * 2, H = panelHeight * 2;
    picture = juce::Image(juce::Image::ARGB, W, H, true);
    juce::Graphics g(picture);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF282A2B), 0.0f, 0.0f,
                                           juce::Colour(0xFF1C1D1E).darker(0.4f), 0.1f * float(W), float(H), false));
    g.fillRoundedRectangle(picture.getBounds().toFloat(), 84.0f);
    const juce::Rectangle<float> plate(60.0f, 4.0f, float(W - 120), float(H - 4));
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF40444A), plate.getCentreX(), plate.getCentreY(),
                                           juce::Colour(0xFF40444A).darker(1.0f), plate.getX(), plate.getY(), true));
    g.fillRoundedRectangle(plate, 20.0f);

    juce::Random random;
    // The outer centres sit 44.2 pixels inside the plate edges, for example 60 + 44.2 = 104.2 from
    // the left and 4 + 44.2 = 48.2 from the top; the middle row is the mean of the outer two.
    const float columns[] = {104.2f, float(W) / 2, float(W) - 104.2f};
    const float rows[] = {48.2f, 48.2f + (float(H) - 92.4f) / 2, float(H) - 44.2f};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            if (r == 1 && c == 1) continue;
            const juce::Point<float> centre(columns[c], rows[r]);
            g.setColour(juce::Colours::black.withAlpha(0.3f));
            g.fillEllipse(juce::Rectangle<float>(26.0f, 26.0f).withCentre(centre));
            juce::Path slot;
            slot.addRectangle(-13.0f, -2.6f, 26.0f, 5.2f);
            slot.addRectangle(-2.6f, -13.0f, 5.2f, 26.0f);
            g.setColour(juce::Colours::black.withAlpha(0.5f));
            // The cross is built around the origin so that it turns and shrinks in place, to 26 *
            // 0.6 = 15.6 pixels across, before it moves to the centre; translating first would
            // swing it away.
            g.fillPath(slot, juce::AffineTransform::rotation(random.nextFloat() * juce::MathConstants<float>::twoPi)
                                 .scaled(0.6f)
                                 .translated(centre));
        }

    g.setColour(textColour);
    g.setFont(juce::Font(120.0f, juce::Font::bold));
    g.drawText("ORVEL", juce::Rectangle<int>(180, 144, W / 2, H / 4), juce::Justification::topLeft);

    g.setFont(juce::Font(32.0f));
    g.drawText(versionLine(version, wrapperName, false), juce::Rectangle<int>(W - 60 - 1050, H - 65, 468, 32),
               juce::Justification::centred);

    juce::Font notice(36.0f * 0.8f);
    g.setFont(notice);
    const juce::String line1 = juce::String::charToString(0xA9) + " " + juce::String(noticeYear) + " Tarq. All rights reserved.";
    const juce::Rectangle<int> box1(240, H - 430, W * 20 / 17 / 2, 40);
    g.drawText(line1, box1, juce::Justification::centredLeft);
    const auto link = juce::String("Licensing information");
    const juce::Rectangle<int> linkBox(box1.getX(), box1.getBottom(), juce::roundToInt(notice.getStringWidthFloat(link)) + 2,
                                       juce::roundToInt(notice.getHeight()));
    g.drawText(link, linkBox, juce::Justification::centredLeft);
    g.fillRect(linkBox.withTop(linkBox.getBottom() - 2));
    // Halved from picture pixels to component coordinates, with 1 added so that integer division
    // does not cut the edge: a height of 29 becomes 15. Until the first render the area is empty
    // and contains no point.
    linkArea = {linkBox.getX() / 2, linkBox.getY() / 2, linkBox.getWidth() / 2 + 1, linkBox.getHeight() / 2 + 1};

    g.setFont(juce::Font(28.0f));
    int y = 300;
    g.drawText("Code by", juce::Rectangle<int>(W / 2, y, W / 3, 36), juce::Justification::left);
    for (const auto& c : credits)
        g.drawText(c, juce::Rectangle<int>(W / 2, y += 40, W / 3, 36), juce::Justification::left);
}

void GUI_Backside::paint(juce::Graphics& g)
{
    g.setOpacity(1.0f);
    if (picture.isValid())
        g.drawImage(picture, getLocalBounds().toFloat());
    else
        g.fillAll(juce::Colour(0xFF282A2B));
    // The light behind the grille.
    g.setColour(juce::Colour(0xFF57C6F6).withAlpha(lightOn ? 0.8f : 0.2f));
    g.fillEllipse(juce::Rectangle<float>(110.0f, float(panelHeight - 300), 10.0f, 10.0f));
}

void GUI_Backside::timerCallback()
{
    // A counter of n switches the light n + 1 ticks later, so a draw of 0 to 63 gives 1 to 64
    // ticks, roughly 17 ms to 1.07 s at 60 Hz.
    if (blinkCounter-- < 1)
    {
        blinkCounter = juce::Random::getSystemRandom().nextInt(64);
        lightOn = !lightOn;
        // This rectangle leaves 10 pixels on each side of the ellipse that paint draws at x 110
        // and panelHeight - 300, so move both together.
        repaint(juce::Rectangle<int>(100, panelHeight - 310, 30, 30));
    }
}

void GUI_Backside::mouseUp(const juce::MouseEvent& e)
{
    // A drag ends without any action; a plain click outside the link closes the panel if onClose
    // is set.
    if (e.mouseWasDraggedSinceMouseDown()) return;
    if (linkArea.contains(e.getPosition()))
        showCredits();
    else if (onClose)
        onClose();
}

juce::MouseCursor GUI_Backside::getMouseCursor()
{
    if (linkArea.contains(getMouseXYRelative())) return juce::MouseCursor::PointingHandCursor;
    return juce::Component::getMouseCursor();
}

void GUI_Backside::showCredits()
{
    // Laid out once: the text is long, and its layout is kept between showings.
    if (licences.getContent().text != licenceText)
    {
        auto style = MarkdownStyle{};
        style.font = getLookAndFeel().getPopupMenuFont().withHeight(14.0f);
        style.textColours[1] = juce::Colour(0xFF57C6F6);
        licences.setStyle(style);
        licences.setSize(panelWidth / 2, juce::jmax(40, panelHeight - 500));
        licences.setText(licenceText);
    }
    legalDialog.setBorder(40, 40);
    // The dialog is reused, so the items of the previous showing go before the viewer is added
    // again.
    legalDialog.clearItems();
    legalDialog.addItem(&licences, true);
    legalDialog.show(*this, [](int) {});
}
} // namespace Tarq
