/*
 * Runs the registered benchmark cases under a QCoreApplication, then passes a caller-supplied
 * callback the RunLog, which prints the console table and keeps each run that did not fail under
 * its benchmark name.
 */
#include "bench/support/bench_main.h"

#include <QCoreApplication>

namespace bench {

void RunLog::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Failed runs are not kept, so find() returns null for them and callers treat the case as
        // not run; a later run with the same name replaces an earlier one.
        if (!run.error_occurred)
            runs_.insert_or_assign(run.benchmark_name(), run);
    }
}

const RunLog::Run* RunLog::find(const std::string& name) const {
    const auto found = runs_.find(name);
    return found == runs_.end() ? nullptr : &found->second;
}

double RunLog::medianCounter(const std::string& name, int repetitions, const std::string& counter) const {
    // Builds the name of the median aggregate row; a missing row or counter gives 0.
    const Run* run = find(name + "/iterations:1/repeats:" + std::to_string(repetitions) + "_median");
    if (!run)
        return 0;
    const auto value = run->counters.find(counter);
    return value == run->counters.end() ? 0 : double(value->second);
}

int runBenchmarks(int argc, char** argv, const std::function<void(const RunLog&)>& afterRuns) {
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("TICKETS_BUILD_DIR"))
        qputenv("TICKETS_BUILD_DIR", TICKETS_BUILD_DIR);
    benchmark::Initialize(&argc, argv);
    RunLog log;
    benchmark::RunSpecifiedBenchmarks(&log);
    // The callback runs after every selected case and before Shutdown; the exit status is 0
    // whatever the runs reported.
    afterRuns(log);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
