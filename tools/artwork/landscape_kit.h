#pragma once

#include <QImage>
#include <QPointF>
#include <cstdint>
#include <span>
#include <vector>

#include "noise.h"

namespace qv::artwork {

// Colour in floating point, 0..255 per channel, for blending without steps.
struct Rgb {
    double r, g, b;
};

Rgb hexRgb(unsigned hex);
Rgb mix(Rgb a, Rgb b, double t);
Rgb scaled(Rgb c, double factor);
Rgb pixel(const QImage& image, int x, int y);
void blendPixel(QImage& image, int x, int y, Rgb colour, double alpha);

struct GradientStop {
    double at;
    Rgb colour;
};
Rgb sampleGradient(std::span<const GradientStop> stops, double t);

// Sky from the top to the horizon, warming towards the sun.
struct SkyStyle {
    std::span<const GradientStop> stops;  // 0 at the top, 1 at the horizon
    QPointF sun;
    double glowRadius;
    Rgb glow;
    double glowStrength;
};
void paintSky(QImage& image, int horizon, const SkyStyle& style);

// Thin, soft clouds stretched along the horizon.
void paintClouds(QImage& image, int top, int bottom, std::uint64_t seed, Rgb colour,
                 double density);

// The height of a ridge's crest at every column (y grows downwards).
struct RidgeShape {
    double base;        // mean crest height
    double amplitude;   // how far peaks rise above it
    double wavelength;  // pixels per main undulation
    double sharpness;   // 0 rounded hills .. 1 sharp peaks
    double roughness;   // small bumps (tree tops, rocks), pixels
    std::uint64_t seed;
};
std::vector<double> ridgeLine(int width, const RidgeShape& shape);

// A ridge filled from its crest down: crest colour fading to a foot colour,
// lit faces and shaded faces from the crest's slope, a mottled texture, snow
// above a height, and the haze of distance over everything.
struct RidgeStyle {
    Rgb crest;
    Rgb foot;
    double footDepth;  // pixels from the crest to the foot colour
    double light;      // strength of the slope shading
    double texture;    // strength of the mottling
    double textureScale;
    Rgb haze;
    double hazeAmount;  // 0 clear .. 1 all haze
    double snowLine;    // crests above this y get snow; negative for none
    Rgb snow;
    std::uint64_t seed;
};
void paintRidge(QImage& image, const std::vector<double>& crest, const RidgeStyle& style);

// Soft film grain, the same for every run.
void addGrain(QImage& image, std::uint64_t seed, double amount);

}  // namespace qv::artwork
