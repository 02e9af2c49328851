// Draws the retro front-end's built-in pictures (the "retro/" assets) from simple geometry and writes them
// into the folder given on the command line: the panel background, film strips of the dial and the contrast
// screw, the LED pairs, the three button pictures, the reverb names, the logo and the disk icons.
#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Image;

// A light front plate with dark print, as the retro skin definitions' colours expect (dark text, a pale
// blue-grey LCD).
const Colour panelTop(0xFFDADCDF), panelBottom(0xFFC3C6CA), plate(0xFFE4E6E9), plateEdge(0xFFA9ADB3),
    print(0xFF1E2226), printDim(0xFF5A6068), accent(0xFFE0763A), lcdGlass(0xFFAAB8CB), lcdEdge(0xFF1A1F25);

juce::Font font(float height, bool bold = false)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), height, bold ? juce::Font::bold : juce::Font::plain);
}

// The ending of the name picks the format: ".jpg" is written as JPEG, any other name as PNG, which
// keeps the transparency the smaller pictures need. Returns false when the file can't be opened or
// the encoder reports a failure.
bool write(const juce::File& folder, const juce::String& name, const Image& image)
{
    const auto file = folder.getChildFile(name);
    // The stream would otherwise append to an existing picture, leaving the old image at the front
    // of the file.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (!out.openedOk()) return false;
    if (name.endsWith(".jpg"))
    {
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality(0.9f);
        return jpeg.writeImageToStream(image, out);
    }
    juce::PNGImageFormat png;
    return png.writeImageToStream(image, out);
}

// A strip of frames, 13 columns by 5 rows, frame i drawn by the function with the position 0..1.
Image filmStrip(int frameSize, const std::function<void(Graphics&, juce::Rectangle<float>, float)>& draw)
{
    // The strip starts out transparent. A frame size of 100 gives 1300 x 500 pixels for the 65
    // frames.
    Image image(Image::ARGB, frameSize * 13, frameSize * 5, true);
    Graphics g(image);
    for (int i = 0; i < 65; ++i)
    {
        // Frames run left to right, then down: at size 100, frame 20 sits in column 7 of row 1, at
        // (700, 100).
        const juce::Rectangle<float> cell(float((i % 13) * frameSize), float((i / 13) * frameSize), float(frameSize),
                                          float(frameSize));
        // Dividing by 64 rather than 65 makes the first frame exactly 0 and the last exactly 1,
        // with frame 32 at 0.5. There is no clipping to the cell, so the draw function must stay
        // inside it or it paints into neighbouring frames.
        draw(g, cell, float(i) / 64.0f);
    }
    return image;
}

// Draws from back to front: ticks, shadow, body, cap, pointer. All sizes follow from r except the
// fixed pixel offsets of ticks and shadow. In a 100-pixel cell r is 36 and the ticks end 45 pixels
// from the centre, which leaves a margin of about 5; a much smaller cell would let them spill over
// its edge.
void drawDial(Graphics& g, juce::Rectangle<float> cell, float position)
{
    const auto c = cell.getCentre();
    const float r = cell.getWidth() * 0.36f;
    // Tick ring.
    for (int t = 0; t <= 10; ++t)
    {
        // Eleven ticks, 27 degrees apart, cover 270 degrees from -135 to +135.
        const float a = juce::MathConstants<float>::pi * (-0.75f + 1.5f * float(t) / 10.0f);
        // With y growing downwards, (sin, -cos) makes angle 0 point straight up and positive
        // angles turn clockwise.
        const juce::Point<float> dir(std::sin(a), -std::cos(a));
        g.setColour(printDim);
        g.drawLine({c + dir * (r + 4.0f), c + dir * (r + 9.0f)}, 1.6f);
    }
    // Body with a soft shadow and a lit top.
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    // Lies 3 pixels lower than the body that is painted over it, so only a crescent at the bottom
    // stays visible.
    g.fillEllipse(juce::Rectangle<float>(2 * r, 2 * r).withCentre(c.translated(0, 3)));
    g.setGradientFill(juce::ColourGradient(Colour(0xFF50545B), c.x, c.y - r, Colour(0xFF17181B), c.x, c.y + r, false));
    g.fillEllipse(juce::Rectangle<float>(2 * r, 2 * r).withCentre(c));
    // The cap has 0.8 of the body's radius and a weaker gradient, which leaves the body showing as
    // a rim.
    g.setGradientFill(juce::ColourGradient(Colour(0xFF3A3D43), c.x, c.y - r, Colour(0xFF26282C), c.x, c.y + r, false));
    g.fillEllipse(juce::Rectangle<float>(1.6f * r, 1.6f * r).withCentre(c));
    // Pointer.
    const float a = juce::MathConstants<float>::pi * (-0.75f + 1.5f * position);
    // Uses the same angle formula as the ticks, so position 0.3 points at tick 3 and 0.5 points
    // straight up. Changing the sweep in one place only would make pointer and ticks disagree.
    const juce::Point<float> dir(std::sin(a), -std::cos(a));
    g.setColour(accent);
    g.drawLine({c + dir * (r * 0.25f), c + dir * (r * 0.92f)}, 3.5f);
}

void drawScrew(Graphics& g, juce::Rectangle<float> cell, float position)
{
    const auto c = cell.getCentre();
    const float r = cell.getWidth() * 0.42f;
    // The light runs from top left to bottom right and stays put while the slot turns.
    g.setGradientFill(juce::ColourGradient(Colour(0xFFB9BCC2), c.x - r, c.y - r, Colour(0xFF5D6066), c.x + r, c.y + r, false));
    g.fillEllipse(juce::Rectangle<float>(2 * r, 2 * r).withCentre(c));
    g.setColour(Colour(0xFF2B2C30));
    g.drawEllipse(juce::Rectangle<float>(2 * r, 2 * r).withCentre(c), 1.0f);
    // A full turn over the strip: the slot is level at 0, upright at 0.25 and level again at 0.5.
    // The first and last frames look the same.
    const float a = juce::MathConstants<float>::twoPi * position;
    const juce::Point<float> dir(std::cos(a), std::sin(a));
    g.drawLine({c - dir * (r * 0.8f), c + dir * (r * 0.8f)}, 2.5f);
}

// An LED pair: off and on side by side.
Image ledPair(Colour lit)
{
    // Each cell is 27 pixels square, so the picture measures 54 x 27.
    const int s = 27;
    Image image(Image::ARGB, 2 * s, s, true);
    Graphics g(image);
    for (int k = 0; k < 2; ++k)
    {
        const auto cell = juce::Rectangle<float>(float(k * s), 0, float(s), float(s));
        const auto c = cell.getCentre();
        if (k == 1)
        {
            // The glow fades to nothing 13 pixels from the centre, within the half cell of 13.5,
            // so it does not reach into the off picture on the left. It is drawn first, behind the
            // socket.
            g.setGradientFill(juce::ColourGradient(lit.withAlpha(0.55f), c.x, c.y, lit.withAlpha(0.0f), c.x + 13.0f, c.y, true));
            g.fillEllipse(cell);
        }
        g.setColour(Colour(0xFF111214));
        // The dark disc is 13 pixels wide and the lamp on it 10, which leaves a rim of 1.5 pixels.
        g.fillEllipse(juce::Rectangle<float>(13, 13).withCentre(c));
        // The off state is derived from the lit colour, so a caller gives one colour and gets a
        // dim, greyer version of it for the left cell.
        const auto body = k == 1 ? lit : lit.withMultipliedBrightness(0.28f).withMultipliedSaturation(0.6f);
        // The bright spot is centred up and to the left of the middle, so the lamp looks round.
        g.setGradientFill(juce::ColourGradient(body.brighter(0.5f), c.x - 3, c.y - 3, body, c.x + 4, c.y + 4, true));
        g.fillEllipse(juce::Rectangle<float>(10, 10).withCentre(c));
    }
    return image;
}

// A button picture: a 2 x 2 grid of square cells (off, on; pressed below).
Image buttonPicture(Colour body, Colour light)
{
    // The picture is 106 x 106 pixels. The column follows the on state and the row the pressed
    // state, so "on and pressed" is the cell at (53, 53).
    const int s = 53;
    Image image(Image::ARGB, 2 * s, 2 * s, true);
    Graphics g(image);
    for (int on = 0; on < 2; ++on)
        for (int pressed = 0; pressed < 2; ++pressed)
        {
            // The 5-pixel margin leaves a 43-pixel button and room for its shadow, which falls up
            // to 3 pixels lower.
            const auto cell = juce::Rectangle<float>(float(on * s), float(pressed * s), float(s), float(s)).reduced(5.0f);
            g.setColour(juce::Colours::black.withAlpha(0.5f));
            // Released, the shadow shows below the button; pressed, shadow and button both move by
            // 1 pixel and coincide, so the button seems to lie flat.
            g.fillRoundedRectangle(cell.translated(0, pressed ? 1.0f : 3.0f), 6.0f);
            const auto top = pressed ? body.darker(0.25f) : body.brighter(0.15f);
            g.setGradientFill(juce::ColourGradient(top, cell.getX(), cell.getY(), body.darker(0.4f), cell.getX(), cell.getBottom(), false));
            g.fillRoundedRectangle(cell.translated(0, pressed ? 1.0f : 0.0f), 6.0f);
            // The light bar is half the button's width and moves down with it by the same pixel
            // when pressed.
            const auto bar = juce::Rectangle<float>(cell.getWidth() * 0.5f, 4.0f).withCentre({cell.getCentreX(), cell.getY() + 10.0f + (pressed ? 1.0f : 0.0f)});
            g.setColour(on ? light : light.withMultipliedBrightness(0.25f));
            g.fillRoundedRectangle(bar, 2.0f);
        }
    return image;
}

// Sets colour and font on each call, so callers need not restore either. The false turns off the
// ellipsis for text wider than its area.
void text(Graphics& g, const juce::String& s, juce::Rectangle<float> area, float height, juce::Justification j,
          Colour colour = print, bool bold = false)
{
    g.setColour(colour);
    g.setFont(font(height, bold));
    g.drawText(s, area, j, false);
}

// Takes a centre point relative to the origin and puts the text 50 pixels below it. "ENV" at (222,
// 103) on a plate area starting at (87, 51) is centred at (309, 204).
void labelUnder(Graphics& g, juce::Point<float> origin, float cx, float cy, const juce::String& s)
{
    text(g, s, juce::Rectangle<float>(120, 16).withCentre({origin.x + cx, origin.y + cy + 50}), 14.0f,
         juce::Justification::centred);
}

// Paints shadow, face, outline and title in that order, each over the one before. The title is
// right-aligned, 18 pixels in from the plate's edge.
void plateAt(Graphics& g, juce::Rectangle<float> r, const juce::String& title)
{
    g.setColour(juce::Colours::black.withAlpha(0.18f));
    g.fillRoundedRectangle(r.translated(0, 4), 14.0f);
    g.setGradientFill(juce::ColourGradient(plate.brighter(0.08f), r.getX(), r.getY(), plate.darker(0.15f), r.getX(), r.getBottom(), false));
    g.fillRoundedRectangle(r, 14.0f);
    g.setColour(plateEdge);
    // The half-pixel inset puts the 1-pixel outline onto whole pixels, which keeps its straight
    // sides sharp.
    g.drawRoundedRectangle(r.reduced(0.5f), 14.0f, 1.0f);
    text(g, title, {r.getX() + 18, r.getY() + 10, r.getWidth() - 36, 22}, 16.0f, juce::Justification::centredRight,
         print, true);
}

// Uses an RGB image because JPEG has no transparency. Paint order matters: the gradient and grain
// come first, then the plates, then the print that lies on them, and the LCD last.
Image background()
{
    Image image(Image::RGB, 1693, 960, true);
    Graphics g(image);
    g.setGradientFill(juce::ColourGradient(panelTop, 0, 0, panelBottom, 0, 960, false));
    g.fillAll();
    // Fine horizontal grain.
    juce::Random random(7);
    // Darkens every second row by 1 to 2 percent. The fixed seed makes the grain the same on each
    // run.
    for (int y = 0; y < 960; y += 2)
    {
        g.setColour(juce::Colours::black.withAlpha(0.010f + 0.010f * random.nextFloat()));
        g.fillRect(0, y, 1693, 1);
    }
    using P = juce::Point<float>;
    // These are the full areas, and the printed labels are placed from their corners. The plates
    // are drawn 4 pixels smaller on each side, so changing that inset alters the gaps but does not
    // move a label.
    const juce::Rectangle<float> filtermod(87, 51, 330, 550), ampmod(1278, 51, 330, 550), filter(87, 600, 350, 330),
        delay(447, 600, 448, 330), reverb(915, 600, 455, 330), output(1390, 600, 210, 330);
    plateAt(g, filtermod.reduced(4), "FILTER MOD");
    plateAt(g, ampmod.reduced(4), "AMP MOD");
    plateAt(g, filter.reduced(4), "FILTER");
    plateAt(g, delay.reduced(4), "DELAY");
    plateAt(g, reverb.reduced(4), "REVERB");
    plateAt(g, output.reduced(4), "OUTPUT");

    // Each row holds a centre relative to the area's corner and the name to print under it.
    const auto labels = [&g](juce::Rectangle<float> at, std::initializer_list<std::tuple<float, float, const char*>> rows)
    {
        for (const auto& [cx, cy, name] : rows)
            labelUnder(g, at.getPosition(), cx, cy, name);
    };
    labels(filtermod, {{222, 103, "ENV"}, {106, 221, "CUTOFF"}, {222, 221, "RES"}, {106, 369, "ATTACK"}, {222, 369, "DECAY"},
                       {106, 491, "SUSTAIN"}, {222, 491, "RELEASE"}});
    labels(ampmod, {{223, 102, "PAN"}, {106, 221, "SPIKE"}, {223, 221, "SPREAD"}, {106, 369, "ATTACK"}, {223, 369, "DECAY"},
                    {106, 491, "SUSTAIN"}, {223, 491, "RELEASE"}});
    labels(filter, {{171, 124, "CUTOFF"}, {289, 124, "RES"}});
    labels(delay, {{289, 123, "MIX"}, {406, 123, "MOD"}, {56, 245, "TIME"}, {173, 245, "FEEDBACK"}, {289, 245, "LO-CUT"},
                   {406, 245, "HI-CUT"}});
    labels(reverb, {{287, 123, "MIX"}, {404, 123, "MOD"}, {54, 244, "PRE-DELAY"}, {171, 244, "DECAY"}, {288, 244, "LO-CUT"},
                    {404, 244, "HI-CUT"}});
    labels(output, {{63, 245, "LEVEL"}});
    // "ON" goes 36 pixels under the given point: for the first plate that is (87 + 105, 51 + 106 +
    // 36), or (192, 193).
    for (const auto& [at, x, y] : {std::tuple{filtermod, 105.0f, 106.0f}, std::tuple{ampmod, 105.0f, 106.0f},
                                   std::tuple{filter, 60.0f, 129.0f}, std::tuple{delay, 49.0f, 130.0f},
                                   std::tuple{reverb, 49.0f, 130.0f}})
        text(g, "ON", juce::Rectangle<float>(60, 14).withCentre(at.getPosition() + P(x, y + 36)), 12.0f,
             juce::Justification::centred, printDim);
    text(g, "TYPE", juce::Rectangle<float>(60, 14).withCentre(filter.getPosition() + P(60, 276)), 12.0f, juce::Justification::centred, printDim);
    text(g, "SLOPE", juce::Rectangle<float>(60, 14).withCentre(filter.getPosition() + P(206, 276)), 12.0f, juce::Justification::centred, printDim);
    text(g, "TYPE", juce::Rectangle<float>(60, 14).withCentre(delay.getPosition() + P(99, 166)), 12.0f, juce::Justification::centred, printDim);
    text(g, "TYPE", juce::Rectangle<float>(60, 14).withCentre(reverb.getPosition() + P(99, 166)), 12.0f, juce::Justification::centred, printDim);
    // Printed names beside the LEDs of the filter and the delay.
    const char* kinds[] = {"LOW PASS", "HIGH PASS", "BAND PASS", "NOTCH"};
    // The rows are 25 pixels apart, which puts the four names at y 800, 825, 850 and 875.
    for (int i = 0; i < 4; ++i)
        text(g, kinds[i], {filter.getX() + 115, filter.getY() + 200 + 25.0f * float(i), 80, 16}, 12.0f, juce::Justification::centredLeft);
    const char* slopes[] = {"6 dB", "12 dB", "24 dB"};
    // Three rows with the same spacing start 15 pixels lower, at 815, so both lists are centred at
    // the same height.
    for (int i = 0; i < 3; ++i)
        text(g, slopes[i], {filter.getX() + 265, filter.getY() + 215 + 25.0f * float(i), 70, 16}, 12.0f, juce::Justification::centredLeft);
    const char* modes[] = {"MONO", "STEREO", "CROSS", "PING-PONG"};
    // The spacing here is 24 pixels, not 25: the rows start at 686, 710, 734 and 758.
    for (int i = 0; i < 4; ++i)
        text(g, modes[i], {delay.getX() + 155, delay.getY() + 86 + 24.0f * float(i), 80, 16}, 12.0f, juce::Justification::centredLeft);

    // The LCD window behind the librarian and the information area.
    const juce::Rectangle<float> lcd(515, 147, 664, 426);
    g.setColour(lcdEdge);
    // The dark shape is filled whole and the glass laid over it 6 pixels smaller on each side,
    // which leaves a frame of that width.
    g.fillRoundedRectangle(lcd, 10.0f);
    g.setGradientFill(juce::ColourGradient(lcdGlass.brighter(0.08f), lcd.getX(), lcd.getY(), lcdGlass.darker(0.06f), lcd.getX(), lcd.getBottom(), false));
    g.fillRoundedRectangle(lcd.reduced(6), 6.0f);
    // These last three texts use coordinates of the whole picture, not of a plate.
    text(g, "CONTRAST", {480, 86, 80, 14}, 11.0f, juce::Justification::centred, printDim);
    text(g, "MIDI", {1080, 86, 50, 14}, 11.0f, juce::Justification::centred, printDim);
    text(g, "ORVEL", {700, 60, 300, 50}, 40.0f, juce::Justification::centred, print, true);
    return image;
}

Image reverbNames()
{
    // White print on a transparent ground, so the names can lie over another picture.
    Image image(Image::ARGB, 98, 232, true);
    Graphics g(image);
    const char* groupA[] = {"ROOM", "HALL", "ARENA"};
    for (int i = 0; i < 3; ++i)
        text(g, groupA[i], {4, 24.0f + 24.0f * float(i), 94, 16}, 12.5f, juce::Justification::centredLeft, juce::Colours::white);
    const char* groupB[] = {"NUCLEAR", "SOLAR", "NOVA", "SPACE", "SINGULARITY"};
    // The second group starts at 116 rather than 96, where the next row of the first would fall,
    // so a 20-pixel gap separates them. Its last name ends at 228, just inside the height of 232.
    for (int i = 0; i < 5; ++i)
        text(g, groupB[i], {4, 116.0f + 24.0f * float(i), 94, 16}, 12.5f, juce::Justification::centredLeft, juce::Colours::white);
    return image;
}

Image logo()
{
    Image image(Image::ARGB, 80, 120, true);
    Graphics g(image);
    const juce::Rectangle<float> badge(6, 18, 68, 84);
    g.setColour(Colour(0xFF17181B));
    g.fillRoundedRectangle(badge, 10.0f);
    g.setColour(accent);
    g.drawRoundedRectangle(badge.reduced(2), 9.0f, 2.0f);
    // The two text areas overlap, but each text is centred in its own: this one around y 50, the
    // smaller one around y 85, so they don't touch.
    text(g, "O5", badge.withTrimmedBottom(20), 30.0f, juce::Justification::centred, plate, true);
    text(g, "RETRO", badge.withTrimmedTop(50), 12.0f, juce::Justification::centred, accent, true);
    return image;
}

// Draws the drive for each kind and adds a mark above it: 0 an arrow down, 1 an arrow up, 2 a
// cross. Other values, such as the 3 that main passes, give the drive alone.
Image hddIcon(int kind)
{
    Image image(Image::ARGB, 160, 160, true);
    Graphics g(image);
    const juce::Rectangle<float> drive(30, 52, 100, 64);
    g.setColour(print);
    g.drawRoundedRectangle(drive, 8.0f, 5.0f);
    g.fillEllipse(juce::Rectangle<float>(10, 10).withCentre({112, 98}));
    g.drawLine(44, 98, 92, 98, 4.0f);
    juce::Path arrow;
    if (kind == 0 || kind == 1)
    {
        // With y growing downwards, a tip at 48 under a tail at 16 points down towards the drive,
        // whose top is at 52; 20 and 48 point up.
        const float tip = kind == 0 ? 48.0f : 20.0f, tail = kind == 0 ? 16.0f : 48.0f;
        // The barbs start 12 pixels back from the tip, on the tail's side: at y 36 for the down
        // arrow and 32 for the up arrow.
        const float head = kind == 0 ? tip - 12.0f : tip + 12.0f;
        arrow.startNewSubPath(80, tail);
        arrow.lineTo(80, tip);
        // A second sub-path, so the head is one bent line through the tip and gets a rounded
        // corner there.
        arrow.startNewSubPath(68, head);
        arrow.lineTo(80, tip);
        arrow.lineTo(92, head);
        g.setColour(kind == 0 ? Colour(0xFF7CE08A) : accent);
        g.strokePath(arrow, juce::PathStrokeType(6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else if (kind == 2)
    {
        g.setColour(Colour(0xFFE05A4A));
        // The two strokes cross at (80, 30), above the middle of the drive.
        g.drawLine(66, 16, 94, 44, 6.0f);
        g.drawLine(94, 16, 66, 44, 6.0f);
    }
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: orvel_make_retro_skin OUTPUT_FOLDER\n";
        return 2;
    }
    // Fonts and images need JUCE's GUI side set up, so this comes before the drawing and lives
    // until main returns.
    juce::ScopedJuceInitialiser_GUI init;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    folder.createDirectory();
    bool ok = true;
    // The write comes before && ok, so a failed picture does not stop the others, yet one failure
    // is enough for exit code 1. Code 2 is kept for a missing argument.
    ok = write(folder, "background.jpg", background()) && ok;
    // The same strip layout serves both controls: 1300 x 500 pixels here and 520 x 200 for the
    // screw.
    ok = write(folder, "dial.png", filmStrip(100, drawDial)) && ok;
    ok = write(folder, "contrast-screw.png", filmStrip(40, drawScrew)) && ok;
    ok = write(folder, "reverb_names.png", reverbNames()) && ok;
    ok = write(folder, "led_vu.png", ledPair(Colour(0xFF6BE36F))) && ok;
    ok = write(folder, "led_vu_warn.png", ledPair(Colour(0xFFF2C94C))) && ok;
    ok = write(folder, "led_vu_clip.png", ledPair(Colour(0xFFF0523F))) && ok;
    ok = write(folder, "led_power.png", ledPair(Colour(0xFFFF3B2F))) && ok;
    ok = write(folder, "led_type.png", ledPair(Colour(0xFFFFA63A))) && ok;
    ok = write(folder, "led_midi.png", ledPair(Colour(0xFF5FD8FF))) && ok;
    // The three buttons share their geometry and differ in body shade, each darker than the last;
    // the third also has an amber light instead of a red one.
    ok = write(folder, "button1.png", buttonPicture(Colour(0xFF3B3E44), Colour(0xFFFF3B2F))) && ok;
    ok = write(folder, "button2.png", buttonPicture(Colour(0xFF34373C), Colour(0xFFFF3B2F))) && ok;
    ok = write(folder, "button3.png", buttonPicture(Colour(0xFF2D3035), Colour(0xFFFFA63A))) && ok;
    ok = write(folder, "logos.png", logo()) && ok;
    ok = write(folder, "retro_hdd_load.png", hddIcon(0)) && ok;
    ok = write(folder, "retro_hdd_save.png", hddIcon(1)) && ok;
    ok = write(folder, "retro_hdd_delete.png", hddIcon(2)) && ok;
    ok = write(folder, "retro_hdd.png", hddIcon(3)) && ok;
    std::cout << (ok ? "wrote the retro pictures to " : "could not write every picture to ")
              << folder.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
