#pragma once

#include <cstdint>
#include <vector>

namespace qv::artwork {

// A seeded generator of our own, so that the pictures come out the same with
// every compiler and standard library (std's distributions are not portable).
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform();                    // [0, 1)
    double range(double lo, double hi);  // [lo, hi)
    int below(int n);                    // [0, n)

  private:
    std::uint64_t state_;
};

// Smooth value noise on a lattice, summed over octaves (fractal noise).
// Results lie roughly in [-1, 1].
class Noise {
  public:
    explicit Noise(std::uint64_t seed);
    double at(double x) const;
    double at(double x, double y) const;
    double fractal(double x, int octaves, double persistence = 0.5) const;
    double fractal(double x, double y, int octaves, double persistence = 0.5) const;

  private:
    double lattice(int i) const;
    double lattice(int i, int j) const;
    std::vector<double> values_;
};

}  // namespace qv::artwork
