/*
 * Collects call latencies and picks a percentile by nearest rank.
 */
#pragma once

#include <algorithm>
#include <vector>

namespace bench {

// Durations of single calls, in milliseconds.
struct Latencies {
    std::vector<double> milliseconds;

    double percentile(double p) {
        if (milliseconds.empty())
            return 0;
        // Sorts the stored samples in place, so their order changes.
        std::sort(milliseconds.begin(), milliseconds.end());
        // p is a fraction; with 5 samples and p = 0.5, 0.5·4 + 0.5 = 2.5 truncates to index 2.
        const auto at = static_cast<size_t>(p * static_cast<double>(milliseconds.size() - 1) + 0.5);
        return milliseconds[std::min(at, milliseconds.size() - 1)];
    }
};

}  // namespace bench
