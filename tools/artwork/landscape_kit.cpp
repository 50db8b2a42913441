/*
 * Builds a landscape in a QImage layer by layer: sky, clouds, ridges, then grain. The layer
 * painters work out a colour in floating point and hand it to blendPixel, which mixes it with what
 * is already there, so layers must go on from far to near. ridgeLine gives a crest as one y per
 * column, which a caller may still alter before paintRidge fills from it down to the bottom edge.
 * Pixels are accessed directly as QRgb, so the image needs 32 bits per pixel. The noise and grain
 * depend only on the seeds passed in, so equal arguments repeat the same picture.
 */
#include "landscape_kit.h"

#include <algorithm>
#include <cmath>

namespace qv::artwork {

Rgb hexRgb(unsigned hex) {
    return {static_cast<double>((hex >> 16) & 0xff), static_cast<double>((hex >> 8) & 0xff),
            static_cast<double>(hex & 0xff)};
}

// t is not limited here: values outside 0..1 run past a or b, so callers clamp it where that
// matters.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scaled(Rgb c, double factor) {
    return {c.r * factor, c.g * factor, c.b * factor};
}

Rgb pixel(const QImage& image, int x, int y) {
    const QRgb c = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    return {static_cast<double>(qRed(c)), static_cast<double>(qGreen(c)),
            static_cast<double>(qBlue(c))};
}

void blendPixel(QImage& image, int x, int y, Rgb colour, double alpha) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height() || alpha <= 0.0) {
        return;
    }
    // The colour may lie above 255 after scaled(). Only the blended result is cut: 300 at alpha
    // 0.5 over 100 gives 200, not the 178 that cutting first would give.
    const Rgb c = mix(pixel(image, x, y), colour, std::min(alpha, 1.0));
    const auto ch = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = qRgb(ch(c.r), ch(c.g), ch(c.b));
}

// Needs at least one stop, in ascending order. With stops at 0, 0.55 and 1, t = 0.775 lies halfway
// through the last pair. Two stops at one position make a hard step and never divide by zero,
// because the earlier stop already catches that t.
Rgb sampleGradient(std::span<const GradientStop> stops, double t) {
    if (t <= stops.front().at) {
        return stops.front().colour;
    }
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            const double u = (t - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
            return mix(stops[i - 1].colour, stops[i].colour, u);
        }
    }
    return stops.back().colour;
}

void paintSky(QImage& image, int horizon, const SkyStyle& style) {
    for (int y = 0; y < image.height(); ++y) {
        const Rgb base = sampleGradient(style.stops, std::min(1.0, y / double(horizon)));
        for (int x = 0; x < image.width(); ++x) {
            const double dx = x - style.sun.x();
            const double dy = (y - style.sun.y()) * 1.6;  // glow spreads along the horizon
            const double d = std::sqrt(dx * dx + dy * dy) / style.glowRadius;
            const double glow = style.glowStrength * std::exp(-d * d);
            // Alpha 1 replaces the old pixel, in rows below the horizon too, so the sky must be
            // the first layer.
            blendPixel(image, x, y, mix(base, style.glow, glow), 1.0);
        }
    }
}

void paintClouds(QImage& image, int top, int bottom, std::uint64_t seed, Rgb colour,
                 double density) {
    const Noise noise(seed);
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y) {
        // Thicker in the middle of the band, gone at its edges.
        const double band = std::sin(M_PI * (y - top) / double(bottom - top));
        for (int x = 0; x < image.width(); ++x) {
            const double n = noise.fractal(x / 170.0, y / 22.0, 5, 0.55);
            // Density sets the threshold: at 0.5, cloud begins where n exceeds 0.35 and reaches
            // full strength near n = 0.8.
            const double a = std::clamp((n + 0.15 - (1.0 - density)) * 2.2, 0.0, 1.0);
            blendPixel(image, x, y, colour, a * band * 0.55);
        }
    }
}

std::vector<double> ridgeLine(int width, const RidgeShape& shape) {
    const Noise noise(shape.seed);
    const Noise bumps(shape.seed ^ 0xb0b5);
    std::vector<double> crest(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        const double u = x / shape.wavelength;
        const double smooth = noise.fractal(u, 5, 0.5);
        // Folding the noise at zero turns valleys into sharp peaks upside down.
        const double sharp = 1.0 - 2.0 * std::abs(noise.fractal(u * 0.7 + 3.1, 5, 0.5));
        const double h = (1.0 - shape.sharpness) * smooth + shape.sharpness * sharp;
        const double b = bumps.fractal(x / 3.0, 2, 0.5);
        // Subtracting raises the crest, as y grows downwards. The bumps are made positive first,
        // so they only add height.
        crest[static_cast<std::size_t>(x)] =
            shape.base - shape.amplitude * h - shape.roughness * std::abs(b);
    }
    return crest;
}

namespace {

// The crest's slope, averaged over a few columns so that the shading forms
// broad faces instead of streaks.
std::vector<double> crestSlopes(const std::vector<double>& crest) {
    const int n = static_cast<int>(crest.size());
    constexpr int kReach = 7;
    std::vector<double> slopes(crest.size());
    for (int x = 0; x < n; ++x) {
        const double left = crest[static_cast<std::size_t>(std::max(0, x - kReach))];
        const double right = crest[static_cast<std::size_t>(std::min(n - 1, x + kReach))];
        // Positive where the ground falls to the right: 100 on the left and 107 on the right give
        // 7 / 14 = 0.5. The limit keeps cliffs from being shaded too harshly.
        slopes[static_cast<std::size_t>(x)] =
            std::clamp((right - left) / (2.0 * kReach), -1.2, 1.2);
    }
    return slopes;
}

}  // namespace

void paintRidge(QImage& image, const std::vector<double>& crest, const RidgeStyle& style) {
    const Noise texture(style.seed);
    const Noise facets(style.seed ^ 0xface);
    const Noise snowEdge(style.seed ^ 0x5a0f);
    const std::vector<double> slopes = crestSlopes(crest);
    const int width = std::min<int>(image.width(), static_cast<int>(crest.size()));
    for (int x = 0; x < width; ++x) {
        const double top = crest[static_cast<std::size_t>(x)];
        // Light from the right: faces that fall towards it are lit.
        const double slope = slopes[static_cast<std::size_t>(x)];
        // With a snow line of 84, a crest at 64 and noise 0, snow reaches 20 * 0.55 * 0.6 = 6.6
        // pixels down.
        const double snowDepth = style.snowLine < 0
                                     ? 0.0
                                     : std::max(0.0, (style.snowLine - top) * 0.55) *
                                           (0.6 + 0.5 * snowEdge.fractal(x / 9.0, 3));
        for (int y = std::max(0, static_cast<int>(std::floor(top))); y < image.height(); ++y) {
            // Softens the crest: for a top of 50.3, row 50 is covered by 0.7 and row 51 fully.
            const double coverage = std::clamp(y + 1.0 - top, 0.0, 1.0);
            const double depth = y - top;
            Rgb c = mix(style.crest, style.foot, std::clamp(depth / style.footDepth, 0.0, 1.0));
            const double n = texture.fractal(x / style.textureScale, y / style.textureScale, 4);
            // Slope light fades below the crest; broad noise faces carry it on.
            const double facet =
                slope * std::exp(-depth / 18.0) + 0.5 * facets.fractal(x / 26.0, y / 20.0, 3);
            c = scaled(c, 1.0 + style.light * facet + style.texture * n);
            if (depth < snowDepth) {
                const double s = std::clamp((snowDepth - depth) / 2.5, 0.0, 1.0);
                c = mix(c, scaled(style.snow, 1.0 + 0.5 * style.light * facet), s);
            }
            // Haze comes after shading and snow so that it pales both alike.
            c = mix(c, style.haze, style.hazeAmount);
            blendPixel(image, x, y, c, coverage);
        }
    }
}

void addGrain(QImage& image, std::uint64_t seed, double amount) {
    Rng rng(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The sum of two draws favours small shifts and stays within amount either way. All
            // three channels move by the same d, so the grain changes brightness rather than tint.
            const int d =
                static_cast<int>(std::lround(amount * (rng.uniform() + rng.uniform() - 1.0)));
            const QRgb c = row[x];
            row[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                          std::clamp(qBlue(c) + d, 0, 255));
        }
    }
}

}  // namespace qv::artwork
