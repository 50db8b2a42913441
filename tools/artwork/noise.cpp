/*
 * Supplies repeatable randomness for the pictures. Rng steps a 64-bit state and derives its other
 * draws from next(). Noise uses an Rng once, in its constructor, to fill a table of 1024 values,
 * and afterwards only reads it, so sampling order does not affect the result. at() eases between
 * neighbouring lattice values, and fractal() sums ever finer layers of it.
 */
#include "noise.h"

#include <cmath>

namespace qv::artwork {

std::uint64_t Rng::next() {
    // SplitMix64: tiny, well mixed, and fully specified.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform() {
    // Keeps the top 53 bits, as many as a double holds exactly, so the result cannot round up to
    // 1.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double Rng::range(double lo, double hi) {
    return lo + (hi - lo) * uniform();
}

int Rng::below(int n) {
    return static_cast<int>(uniform() * n);
}

namespace {

constexpr int kLatticeSize = 1024;  // power of two: indices wrap with a mask

double smooth(double t) {
    // Flat at 0 and 1, so neighbouring cells join without a visible crease.
    return t * t * (3.0 - 2.0 * t);
}

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

}  // namespace

Noise::Noise(std::uint64_t seed) : values_(kLatticeSize) {
    Rng rng(seed);
    for (double& v : values_) {
        v = rng.range(-1.0, 1.0);
    }
}

double Noise::lattice(int i) const {
    // The mask also wraps negative indices: -1 becomes 1023.
    return values_[i & (kLatticeSize - 1)];
}

double Noise::lattice(int i, int j) const {
    // Mixes the two indices so that rows are not shifted copies of each other.
    const unsigned h = static_cast<unsigned>(i) * 73856093u ^ static_cast<unsigned>(j) * 19349663u;
    return values_[(h ^ (h >> 13)) & (kLatticeSize - 1)];
}

double Noise::at(double x) const {
    // floor, not a cast, keeps negative x right: -0.3 gives cell -1 and fraction 0.7.
    const double f = std::floor(x);
    const int i = static_cast<int>(f);
    return lerp(lattice(i), lattice(i + 1), smooth(x - f));
}

double Noise::at(double x, double y) const {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int i = static_cast<int>(fx);
    const int j = static_cast<int>(fy);
    const double tx = smooth(x - fx);
    const double ty = smooth(y - fy);
    const double top = lerp(lattice(i, j), lattice(i + 1, j), tx);
    const double bottom = lerp(lattice(i, j + 1), lattice(i + 1, j + 1), tx);
    return lerp(top, bottom, ty);
}

double Noise::fractal(double x, int octaves, double persistence) const {
    double sum = 0.0;
    double amplitude = 1.0;
    double norm = 0.0;
    for (int o = 0; o < octaves; ++o) {
        // The shift keeps the octaves from all meeting at the same lattice point at x = 0.
        sum += amplitude * at(x + o * 31.7);
        norm += amplitude;
        amplitude *= persistence;
        x *= 2.0;
    }
    // Dividing by the total weight, 1.75 for three octaves at 0.5, keeps the range of at(). At
    // least one octave is needed.
    return sum / norm;
}

double Noise::fractal(double x, double y, int octaves, double persistence) const {
    double sum = 0.0;
    double amplitude = 1.0;
    double norm = 0.0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * at(x + o * 17.3, y + o * 29.1);
        norm += amplitude;
        amplitude *= persistence;
        x *= 2.0;
        y *= 2.0;
    }
    return sum / norm;
}

}  // namespace qv::artwork
