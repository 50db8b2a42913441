/*
 * Paints a mountain valley from back to front into one image. Each step blends over the result of
 * the ones before it, so the order of calls in paintMountainRiver is part of the picture: the
 * meadow is shaded before the river is laid over it, and the trees come after the water. The
 * ridges share one haze colour, from 0.32 on the farthest mountains down to 0.06 on the meadow,
 * which gives the depth. Positions are in pixels and seeds are fixed, so changing the size means
 * revisiting the coordinates as well.
 */
#include "mountain_river.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "landscape_kit.h"
#include "trees.h"

namespace qv::artwork {
namespace {

constexpr int kWidth = 398;
constexpr int kHeight = 223;
constexpr double kRiverSource = 163.0;  // where the river comes out of the valley

const Rgb kHaze = hexRgb(0xdcddd6);

void paintSkyAndMountains(QImage& image) {
    // The style passed to paintSky holds only a span over these stops, so the array must outlive
    // that call.
    const std::array sky{GradientStop{0.0, hexRgb(0x93b2c8)}, GradientStop{0.55, hexRgb(0xc3d2d8)},
                         GradientStop{1.0, hexRgb(0xeee4ca)}};
    paintSky(image, 135, {sky, QPointF(292, 64), 95.0, hexRgb(0xfff2d2), 0.55});
    paintClouds(image, 14, 72, 0x0c10d, hexRgb(0xf7f2e6), 0.5);

    paintRidge(image, ridgeLine(kWidth, {94, 40, 115, 0.8, 0.2, 0xa001}),
               {hexRgb(0x9ea9c0), hexRgb(0xb4bccb), 70, 0.10, 0.03, 9, kHaze, 0.32, 84,
                hexRgb(0xf5f4f0), 0xa101});
    paintRidge(image, ridgeLine(kWidth, {114, 28, 85, 0.6, 0.5, 0xa002}),
               {hexRgb(0x7d90a4), hexRgb(0x97a6b1), 55, 0.12, 0.04, 7, kHaze, 0.24, 93,
                hexRgb(0xeef0ee), 0xa102});
    paintRidge(image, ridgeLine(kWidth, {133, 22, 70, 0.35, 1.1, 0xa003}),
               {hexRgb(0x56706c), hexRgb(0x6c8480), 45, 0.10, 0.07, 3, kHaze, 0.16, -1, hexRgb(0),
                0xa103});
}

// The nearest hills open into a valley where the river comes through; a band
// of forest edges the meadow.
void paintValley(QImage& image) {
    std::vector<double> hills = ridgeLine(kWidth, {150, 18, 90, 0.2, 1.4, 0xa004});
    for (int x = 0; x < kWidth; ++x) {
        const double d = (x - 205.0) / 60.0;
        // Adding to y lowers the crest: by 20 pixels at column 205, and by about 7 at 60 columns
        // to either side. This opens the gap above the river's source.
        hills[static_cast<std::size_t>(x)] += 20.0 * std::exp(-d * d);
    }
    paintRidge(image, hills,
               {hexRgb(0x41604f), hexRgb(0x587457), 30, 0.10, 0.08, 2.5, kHaze, 0.12, -1, hexRgb(0),
                0xa104});
    // Small amplitude with strong roughness reads as tree tops. The meadow painted next starts
    // around y 168 and covers all but a narrow strip of this forest.
    paintRidge(image, ridgeLine(kWidth, {164, 2, 60, 0.0, 3.2, 0xa009}),
               {hexRgb(0x34513f), hexRgb(0x3f5c45), 6, 0.05, 0.10, 1.5, kHaze, 0.14, -1, hexRgb(0),
                0xa109});
    paintRidge(image, ridgeLine(kWidth, {168, 3, 60, 0.0, 0.3, 0xa005}),
               {hexRgb(0x8f9f72), hexRgb(0x627650), 55, 0.04, 0.09, 5, kHaze, 0.06, -1, hexRgb(0),
                0xa105});
}

struct RiverRow {
    double centre;
    double half;
};

// The river as seen in perspective: its bends are even along its course, so
// they crowd together and shrink in the distance and open up near the viewer.
RiverRow riverAt(double y) {
    // The clamp keeps t from going negative, where pow could get a negative base; any y above the
    // source gets the river's shape at the source.
    const double t = std::clamp((y - kRiverSource) / (kHeight - kRiverSource), 0.0, 1.0);
    const double scale = std::pow(0.06 + t, 1.25);  // nearness
    const double distance = 1.0 / (0.15 + t);       // along the course
    // The sine's angle runs from about 9.1 at the source to 2.4 halfway down and 1.5 at the
    // bottom, so nearly all the bends fall in the upper half. The half width returned below grows
    // from about 1.9 to 50 pixels.
    const double centre = 206.0 + 90.0 * scale * std::sin(1.3 * distance + 0.4) - 14.0 * t;
    return {centre, 0.5 + 46.0 * scale};
}

void paintRiver(QImage& image) {
    const Noise ripples(0xa006);
    const Rgb far = hexRgb(0xe6e3d3);
    const Rgb near = hexRgb(0x93adb8);
    const Rgb bank = hexRgb(0x7d8563);
    for (int y = static_cast<int>(kRiverSource); y < kHeight; ++y) {
        const double t = (y - kRiverSource) / (kHeight - kRiverSource);
        const RiverRow row = riverAt(y + 0.5);
        const double bankWidth = 0.6 + 2.5 * t;
        // The span takes in both banks; columns at its ends that come out with no coverage are
        // dropped by blendPixel.
        const int from = static_cast<int>(std::floor(row.centre - row.half - bankWidth));
        const int to = static_cast<int>(std::ceil(row.centre + row.half + bankWidth));
        for (int x = from; x <= to; ++x) {
            const double d = std::abs(x + 0.5 - row.centre);
            // Softens the shoreline over one pixel: with a half width of 10, the water covers 0.7
            // at distance 9.8 and nothing from 10.5 on.
            const double inWater = std::clamp(row.half - d + 0.5, 0.0, 1.0);
            const double inBank = std::clamp(row.half + bankWidth - d + 0.5, 0.0, 1.0);
            // The bank is laid under the whole width of the water, so the soft edge of the water
            // blends into bank colour and not into meadow.
            blendPixel(image, x, y, scaled(bank, 0.95 + 0.1 * ripples.at(x / 2.0, y / 2.0)),
                       inBank * 0.7);
            Rgb water = mix(far, near, std::pow(t, 0.6));
            // Stretched along x, from 4 pixels far away to nearly 22 close by, so the noise reads
            // as flat glints that lengthen towards the viewer.
            const double streak = ripples.fractal(x / (4.0 + 18.0 * t), y / 1.2, 3);
            water = mix(water, hexRgb(0xf4efe0), std::clamp(streak * 1.4, 0.0, 0.45));
            // The edges of the water are darker where the banks shade it.
            water = scaled(water, 1.0 - 0.16 * std::pow(d / std::max(row.half, 1.0), 4.0));
            blendPixel(image, x, y, water, inWater);
        }
    }
}

void paintTrees(QImage& image) {
    // The painter ends with this function, before addGrain writes to the pixels directly.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Rng rng(0xa007);
    const TreeColours mid{hexRgb(0x2a4334), hexRgb(0x5d7853), hexRgb(0x43372b), kHaze, 0.10};
    const TreeColours near{hexRgb(0x1f3529), hexRgb(0x4f6e45), hexRgb(0x3b3026), kHaze, 0.0};

    // Groups in the middle distance, on both banks.
    for (const auto& [x, y, h] : std::array<std::array<double, 3>, 9>{{{92, 184, 22},
                                                                       {102, 187, 29},
                                                                       {113, 185, 20},
                                                                       {296, 181, 21},
                                                                       {306, 184, 27},
                                                                       {318, 182, 18},
                                                                       {58, 178, 15},
                                                                       {66, 179, 12},
                                                                       {344, 177, 13}}}) {
        paintConifer(painter, QPointF(x, y), h, mid, rng);
    }
    // Tall spruces at the near edge frame the view.
    paintConifer(painter, QPointF(20, 238), 118, near, rng);
    paintConifer(painter, QPointF(47, 242), 88, near, rng);
    paintConifer(painter, QPointF(384, 240), 100, near, rng);
}

// Darker, richer grass towards the bottom edge, with the soft shadows of
// passing clouds on the meadow.
void paintMeadowShade(QImage& image) {
    const Noise patches(0xa00a);
    for (int y = 168; y < kHeight; ++y) {
        const double t = (y - 168.0) / (kHeight - 168.0);
        for (int x = 0; x < kWidth; ++x) {
            // The vertical scale grows from 6 to about 36 pixels, so distant shadows look
            // flattened by perspective.
            const double p = patches.fractal(x / 70.0, y / (6.0 + 30.0 * t), 3);
            // Cloud shadow adds at most 0.21; the darkening by t squared hardly shows far off and
            // nears 0.4 at the bottom edge.
            const double shadow = std::clamp(p * 1.5, 0.0, 0.6) * 0.35 + 0.4 * t * t;
            blendPixel(image, x, y, hexRgb(0x2f4530), shadow);
        }
    }
}

}  // namespace

QImage paintMountainRiver() {
    // The new image's pixels are undefined until paintSky has set every one of them, so the sky
    // has to come first.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    paintSkyAndMountains(image);
    paintValley(image);
    paintMeadowShade(image);
    paintRiver(image);
    paintTrees(image);
    // Last, so that one even grain lies over all layers; it shifts a channel by at most 3 levels.
    addGrain(image, 0xa008, 3.0);
    return image;
}

}  // namespace qv::artwork
