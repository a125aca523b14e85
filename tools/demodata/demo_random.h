#pragma once

#include <cstdint>

// A small fixed-seed generator, so the demo data comes out byte for byte the
// same on every machine.
class DemoRandom {
public:
    explicit DemoRandom(uint32_t seed) : state(seed * 2654435761u + 1u) {}

    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Uniform in [low, high].
    int between(int low, int high) { return low + int(next() % uint32_t(high - low + 1)); }
    // -1.0 .. 1.0
    double noise() { return double(next() % 20001u) / 10000.0 - 1.0; }

private:
    uint32_t state;
};
