#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "common/open_stop_rule.h"

class Prompter;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "车次自动开停设置": the rule by which a trip is offered on the days after today. It opens on the
// trip's stored rule text and, when closed with 确定, gives back the text to store (ruleText()).
// Esc closes it without a rule, so the trip keeps the one it had.
class OpenStopRuleDialog : public QDialog {
    Q_OBJECT
  public:
    OpenStopRuleDialog(const QString& storedRule, Prompter& prompter, QWidget* parent = nullptr);

    // The rule of the chosen item with the list of its edit, its items separated by ",".
    OpenStopRule rule() const;
    QString ruleText() const { return OpenStopRuleText(rule()); }

    QRadioButton* everyDayButton;
    QRadioButton* everyOtherDayButton;
    QRadioButton* onWeekdaysButton;
    QRadioButton* onDaysOfMonthButton;
    QRadioButton* exceptDaysOfMonthButton;
    QRadioButton* notSoldButton;
    QLineEdit* onWeekdaysEdit;
    QLineEdit* onDaysOfMonthEdit;
    QLineEdit* exceptDaysOfMonthEdit;
    QPushButton* okButton;
    // How the lists are written.
    QLabel* listFormatHint;

    // 确定: closes with the chosen rule, unless a list rule has no list or an item that is no
    // weekday or day of the month.
    void confirm();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Item {
        QRadioButton* button;
        OpenStopRuleKind kind;
        QLineEdit* edit;  // nullptr for the items without a parameter
    };

    QLineEdit* parameterEdit();
    void addItemWithEdit(QGridLayout* grid, int row, QRadioButton* button, QLineEdit* edit,
                         const QString& after);
    void select(const Item& item);
    const Item& selectedItem() const;

    Prompter& prompter_;
    OpenStopRule stored_;
    std::array<Item, 6> items_;
};
