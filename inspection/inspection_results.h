#pragma once

#include <QString>
#include <array>

// What the inspector marked on the record sheet: each of the ten items passed ("○") or failed
// ("×"), the overall result that follows from them, the reason line under it, and the reasons
// gathered from the items' requirements while marking, not yet handed to the reason dialog.
class InspectionResults {
  public:
    static constexpr int kItems = 10;
    static inline const QString kPassedMark = QStringLiteral("○");
    static inline const QString kFailedMark = QStringLiteral("×");
    static inline const QString kReasonPrefix = QStringLiteral("2、不合格原因：");

    // Every item passed and no reasons.
    InspectionResults();
    // Results as stored: the overall flag, the ten item flags and the reason line.
    InspectionResults(bool passed, const std::array<bool, kItems>& items, const QString& reasonLine);

    // Items count from 1.
    bool itemPassed(int n) const { return items_[n - 1]; }
    QString mark(int n) const { return itemPassed(n) ? kPassedMark : kFailedMark; }
    bool passed() const { return passed_; }
    // "1、安全例检结果：" with the tick in the bracket of the overall result.
    QString resultLine() const;
    QString reasonLine() const { return reasonLine_; }
    // True while the reason line holds nothing after its prefix.
    bool reasonsMissing() const { return reasonLine_ == kReasonPrefix; }
    QString pendingReasons() const { return pendingReasons_; }

    // Turns item n over. While the sheet is failed afterwards the item's requirement joins the
    // pending reasons, whichever way the item turned; once every item passes they are dropped.
    void toggle(int n, const QString& requirement);

    // The reasons the dialog starts with: those on the reason line, then the pending ones, which
    // are handed over once, so that opening the dialog again does not repeat them.
    QString takeReasonsForEditing();
    // The reason line becomes the prefix and the reasons as the dialog left them.
    void setReasons(const QString& reasons) { reasonLine_ = kReasonPrefix + reasons; }

  private:
    std::array<bool, kItems> items_;
    bool passed_ = true;
    QString reasonLine_ = kReasonPrefix;
    QString pendingReasons_;
};
