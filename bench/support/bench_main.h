#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The usual console table, keeping the last run of each benchmark that did not fail, by name, for
// what a benchmark prints after the table.
class RunLog : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;

    const std::map<std::string, Run>& runs() const { return runs_; }
    const Run* find(const std::string& name) const;
    // A counter of the median of a case run `repetitions` times, one iteration each; 0 when the
    // case did not run.
    double medianCounter(const std::string& name, int repetitions, const std::string& counter) const;

  private:
    std::map<std::string, Run> runs_;
};

// The main() of a benchmark that starts ticketd: a QCoreApplication, TICKETS_BUILD_DIR pointing at
// this build unless set already, the benchmarks, then `afterRuns` with what they measured.
int runBenchmarks(int argc, char** argv, const std::function<void(const RunLog&)>& afterRuns);

}  // namespace bench
