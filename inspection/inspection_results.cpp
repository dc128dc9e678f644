/*
 * Holds the ten item marks and the overall result that follows from them; toggle works the result
 * out again after each change, and reasons gathered meanwhile wait until takeReasonsForEditing
 * hands them over once.
 */
#include "inspection/inspection_results.h"

#include <algorithm>

namespace {

const QString kPassedLine = QStringLiteral("1、安全例检结果：   合格（  √  ）    不合格（      ）");
const QString kFailedLine = QStringLiteral("1、安全例检结果：   合格（      ）    不合格（  √  ）");
const QString kProblemSuffix = QStringLiteral("??存在问题");

}  // namespace

InspectionResults::InspectionResults() {
    items_.fill(true);
}

InspectionResults::InspectionResults(bool passed, const std::array<bool, kItems>& items,
                                     const QString& reasonLine)
    : items_(items), passed_(passed), reasonLine_(reasonLine) {}

QString InspectionResults::resultLine() const {
    return passed_ ? kPassedLine : kFailedLine;
}

void InspectionResults::toggle(int n, const QString& requirement) {
    // Example: toggling item 3 on an all-passed sheet clears items_[2], so passed_ turns false and
    // requirement 3 plus the suffix is appended.
    items_[n - 1] = !items_[n - 1];
    passed_ = std::all_of(items_.begin(), items_.end(), [](bool item) { return item; });
    if (passed_)
        pendingReasons_.clear();
    else
        pendingReasons_ += requirement + kProblemSuffix;
}

QString InspectionResults::takeReasonsForEditing() {
    // A line that does not start with the prefix is taken whole.
    QString reasons =
        reasonLine_.startsWith(kReasonPrefix) ? reasonLine_.mid(kReasonPrefix.size()) : reasonLine_;
    reasons += pendingReasons_;
    pendingReasons_.clear();
    return reasons;
}
