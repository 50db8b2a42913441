/*
 * Paints one 768 x 512 landscape from back to front: sky and hills, banks, trees, water, reeds,
 * then grain. The order matters because paintWater mirrors whatever stands above row 300 at that
 * moment; the reeds and the grain come later and so are not reflected. QPainter draws the shapes
 * and blendPixel changes single pixels, and a painter is closed before pixels are touched
 * directly. The random sources start from constant seeds.
 */
#include "lake_shore.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

#include "landscape_kit.h"
#include "trees.h"

namespace qv::artwork {
namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 512;
constexpr int kWaterLine = 300;

const Rgb kHaze = hexRgb(0xdfe0d7);

void paintSkyAndHills(QImage& image) {
    const std::array sky{GradientStop{0.0, hexRgb(0x98b6cb)}, GradientStop{0.6, hexRgb(0xc8d7da)},
                         GradientStop{1.0, hexRgb(0xf0e6cc)}};
    // Column 545 comes back in paintWater, where the glints are centred below the sun; the two
    // have to move together.
    paintSky(image, kWaterLine, {sky, QPointF(545, 215), 210.0, hexRgb(0xfff3d6), 0.6});
    paintClouds(image, 30, 160, 0x1a0c1, hexRgb(0xf8f3e8), 0.5);

    paintRidge(image, ridgeLine(kWidth, {258, 48, 250, 0.35, 0.3, 0xb001}),
               {hexRgb(0x8fa2b2), hexRgb(0xa8b5bd), 60, 0.08, 0.03, 12, kHaze, 0.30, -1, hexRgb(0),
                0xb101});
    paintRidge(image, ridgeLine(kWidth, {282, 22, 190, 0.15, 1.6, 0xb002}),
               {hexRgb(0x67837f), hexRgb(0x7a918c), 30, 0.07, 0.06, 4, kHaze, 0.22, -1, hexRgb(0),
                0xb102});
    // The far shore: a dark band of forest right on the water.
    paintRidge(image, ridgeLine(kWidth, {295, 3, 80, 0.0, 2.6, 0xb003}),
               {hexRgb(0x48675b), hexRgb(0x55715f), 10, 0.05, 0.08, 2, kHaze, 0.14, -1, hexRgb(0),
                0xb103});
}

// The near shore: a grassy bank along the left and a low point on the right.
std::array<QPainterPath, 2> bankOutlines() {
    QPainterPath left;
    left.moveTo(0, 284);
    left.cubicTo(120, 282, 300, 288, 420, 296);
    left.cubicTo(440, 298, 452, 300, 460, kWaterLine + 0.5);
    // The half pixel makes the bank cover row 299 fully and spill into row 300, which paintWater
    // then overwrites, so no seam shows at the shore. Between the two banks, from 460 to 610, the
    // water reaches the far shore.
    left.lineTo(0, kWaterLine + 0.5);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(kWidth, 291);
    right.cubicTo(700, 292, 650, 296, 610, kWaterLine + 0.5);
    right.lineTo(kWidth, kWaterLine + 0.5);
    right.closeSubpath();
    return {left, right};
}

void paintBanks(QImage& image) {
    const auto banks = bankOutlines();
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x5a, 0x73, 0x45));
        painter.drawPath(banks[0]);
        painter.setBrush(QColor(0x5f, 0x75, 0x56));
        painter.drawPath(banks[1]);
    }
    // Tufts of grass, and the shade of the trees on the bank.
    const Noise grass(0xb009);
    for (int y = 280; y < kWaterLine; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QPointF at(x + 0.5, y + 0.5);
            if (!banks[0].contains(at) && !banks[1].contains(at)) {
                continue;
            }
            const double n = grass.fractal(x / 5.0, y / 1.5, 3);
            // Noise of 0 gives an opacity of 0.25, noise of 0.5 or more the limit of 0.55, and
            // anything below about -0.42 leaves the bank's colour as it is.
            blendPixel(image, x, y, hexRgb(0x2f4228), std::clamp(0.25 + n * 0.6, 0.0, 0.55));
        }
    }
    // Wet stones and sand at the water's edge.
    for (int x = 0; x < kWidth; ++x) {
        // These columns and the bright line from 455 to 614 in paintWater divide the width between
        // them, so their limits belong together.
        if (x < 455 || x >= 615) {
            blendPixel(image, x, kWaterLine - 1, hexRgb(0x8a846a), 0.8);
        }
    }
}

void paintShoreTrees(QPainter& painter) {
    // One generator runs through the whole function, so a change to the loop on the right also
    // changes the numbers that later trees start from. The feet all stand above the water line,
    // which puts the trees into the part that paintWater mirrors.
    Rng rng(0xb004);
    const TreeColours far{hexRgb(0x34503f), hexRgb(0x6b875d), hexRgb(0x4b4034), kHaze, 0.30};
    const TreeColours mid{hexRgb(0x253f31), hexRgb(0x5f8252), hexRgb(0x45392c), kHaze, 0.12};
    const TreeColours near{hexRgb(0x1c3326), hexRgb(0x56794a), hexRgb(0x3d3127), kHaze, 0.02};
    const TreeColours leaves{hexRgb(0x2e4a2c), hexRgb(0x8ea765), hexRgb(0x4a3d30), kHaze, 0.04};
    const TreeColours birch{hexRgb(0x3a5532), hexRgb(0xa3b775), hexRgb(0x4a3d30), kHaze, 0.06};

    // The low point on the right, far away.
    for (double x = 622; x < kWidth + 10; x += rng.range(7.0, 14.0)) {
        // The factor keeps the trees low at the tip of the point: at x = 622 it is 22 / 90, which
        // turns 26 to 52 into about 6 to 13, and from x = 690 on it is 1.
        paintConifer(painter, QPointF(x, kWaterLine - 3 + rng.range(-1.0, 1.0)),
                     rng.range(26.0, 52.0) * std::min(1.0, (x - 600) / 90.0), far, rng);
    }
    // Smaller trees where the left bank runs out into the lake.
    for (const auto& [x, h] : std::array<std::array<double, 2>, 6>{
             {{318, 104}, {342, 86}, {364, 92}, {384, 66}, {402, 54}, {425, 38}}}) {
        paintConifer(painter, QPointF(x, kWaterLine - 4), h, mid, rng);
    }
    paintBroadleaf(painter, QPointF(296, kWaterLine - 5), 150, birch, true, rng);
    paintBroadleaf(painter, QPointF(262, kWaterLine - 6), 178, birch, true, rng);
    paintBroadleaf(painter, QPointF(204, kWaterLine - 8), 200, leaves, false, rng);
    // The tall spruces on the left lead the eye into the picture.
    paintConifer(painter, QPointF(150, kWaterLine - 9), 238, near, rng);
    paintConifer(painter, QPointF(98, kWaterLine - 11), 296, near, rng);
    paintConifer(painter, QPointF(42, kWaterLine - 12), 262, near, rng);
    paintConifer(painter, QPointF(8, kWaterLine - 13), 210, near, rng);
}

// The water mirrors everything above the water line, broken by slow ripples
// that grow towards the viewer, and takes its own deep colour as it nears.
void paintWater(QImage& image) {
    const QImage above = image.copy(0, 0, kWidth, kWaterLine);
    const Noise ripples(0xb005);
    const Noise glints(0xb006);
    const Rgb deep = hexRgb(0x4c6a6c);
    const Rgb sheen = hexRgb(0xf7efd9);
    for (int y = kWaterLine; y < kHeight; ++y) {
        const double t = (y - kWaterLine) / double(kHeight - kWaterLine);
        const double amplitude = 0.6 + 9.0 * std::pow(t, 1.4);
        for (int x = 0; x < kWidth; ++x) {
            const double wave = ripples.fractal(x / 55.0, (y - kWaterLine) / (1.2 + 5.0 * t), 3);
            const int sx =
                std::clamp(static_cast<int>(std::lround(x + amplitude * wave)), 0, kWidth - 1);
            // Row 300 shows row 299 and row 511 shows about row 88, so the top of the sky is
            // hardly reflected. wave shifts the row a little, and the clamp keeps it inside the
            // copy.
            const int sy = std::clamp(2 * kWaterLine - 1 - y + static_cast<int>(wave * t * 3.0), 0,
                                      kWaterLine - 1);
            Rgb c = scaled(pixel(above, sx, sy), 0.86);
            c = mix(c, deep, 0.12 + 0.42 * t);
            // Light catching the ripples, strongest in the sun's path.
            const double path = std::exp(-std::pow((x - 545.0) / (70.0 + 160.0 * t), 2.0));
            const double g = glints.fractal(x / 18.0, (y - kWaterLine) / 1.6, 3);
            c = mix(c, sheen, std::clamp((g - 0.25) * 1.8, 0.0, 1.0) * (0.15 + 0.45 * path));
            blendPixel(image, x, y, c, 1.0);
        }
    }
    // A faint bright line where the water meets the far shore.
    for (int x = 455; x < 615; ++x) {
        blendPixel(image, x, kWaterLine, sheen, 0.25);
    }
}

void paintReedBeds(QImage& image) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Rng rng(0xb007);
    const Rgb reed = hexRgb(0x3c4d2e);
    for (int i = 0; i < 16; ++i) {
        const double x = rng.range(-10.0, 170.0);
        // The reeds get smaller towards the middle: at x = 170 the factor is 0.35, so 50 to 110
        // becomes about 17 to 38. They start 4 pixels below the picture's edge, which hides their
        // feet.
        paintReeds(painter, QPointF(x, kHeight + 4), rng.range(50.0, 110.0) * (1.0 - x / 260.0),
                   reed, rng);
    }
    for (int i = 0; i < 6; ++i) {
        paintReeds(painter, QPointF(rng.range(700.0, 780.0), kHeight + 4), rng.range(30.0, 60.0),
                   scaled(reed, 1.1), rng);
    }
}

}  // namespace

QImage paintLakeShore() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    paintSkyAndHills(image);
    paintBanks(image);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintShoreTrees(painter);
    }
    paintWater(image);
    paintReedBeds(image);
    addGrain(image, 0xb008, 3.0);
    return image;
}

}  // namespace qv::artwork
