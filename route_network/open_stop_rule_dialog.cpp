/*
 * Builds the dialog that chooses a trip's open/stop rule from six radio items, three of which have
 * an edit for a list. items_ ties each button to its rule kind and edit. Checking a button runs
 * select, which opens only that item's edit, and rule() reads the checked item back. confirm
 * closes the dialog only when OpenStopRuleListRefusal has nothing to say.
 */
#include "route_network/open_stop_rule_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QValidator>
#include <iterator>

#include "route_network/list_checks.h"
#include "shell/prompter.h"

namespace {

// Lets through only the characters a weekday or day-of-month list is written with, whether typed
// or pasted.
class RuleParameterValidator : public QValidator {
  public:
    using QValidator::QValidator;
    // A single character that is not a parameter key rejects a paste as a whole. An empty text is
    // Acceptable; the list format is judged only in confirm.
    State validate(QString& input, int&) const override {
        for (QChar c : input) {
            if (!IsOpenStopRuleParameterKey(c))
                return Invalid;
        }
        return Acceptable;
    }
};

}  // namespace

OpenStopRuleDialog::OpenStopRuleDialog(const QString& storedRule, Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter), stored_(ParseOpenStopRule(storedRule).value_or(OpenStopRule{})) {
    setObjectName(QStringLiteral("openStopRuleDialog"));
    setWindowTitle(QStringLiteral("车次自动开停设置"));

    auto* box = new QGroupBox(this);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(10);
    everyDayButton = new QRadioButton(QStringLiteral("每天开(&A)"), this);
    everyOtherDayButton = new QRadioButton(QStringLiteral("隔天开(&B)"), this);
    onWeekdaysButton = new QRadioButton(QStringLiteral("逢周"), this);
    onDaysOfMonthButton = new QRadioButton(QStringLiteral("此日"), this);
    exceptDaysOfMonthButton = new QRadioButton(QStringLiteral("此日"), this);
    notSoldButton = new QRadioButton(QStringLiteral("停开（&E)   暂不售票"), this);
    onWeekdaysEdit = parameterEdit();
    onDaysOfMonthEdit = parameterEdit();
    exceptDaysOfMonthEdit = parameterEdit();
    grid->addWidget(everyDayButton, 0, 0, 1, 3);
    grid->addWidget(everyOtherDayButton, 1, 0, 1, 3);
    addItemWithEdit(grid, 2, onWeekdaysButton, onWeekdaysEdit, QStringLiteral("开(&C)"));
    addItemWithEdit(grid, 3, onDaysOfMonthButton, onDaysOfMonthEdit, QStringLiteral("开(&D)"));
    addItemWithEdit(grid, 4, exceptDaysOfMonthButton, exceptDaysOfMonthEdit, QStringLiteral("停(&T)"));
    grid->addWidget(notSoldButton, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &OpenStopRuleDialog::confirm);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addStretch();

    listFormatHint =
        new QLabel(QStringLiteral("注意，周和日必须为2位，并用“，”分开,如：06,07,09,12,25"), this);
    listFormatHint->setFrameShape(QFrame::Panel);
    listFormatHint->setFrameShadow(QFrame::Sunken);
    listFormatHint->setContentsMargins(4, 2, 4, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    layout->addWidget(listFormatHint);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QWidget* tabOrder[] = {everyDayButton,          everyOtherDayButton,
                           onWeekdaysButton,        onWeekdaysEdit,
                           onDaysOfMonthButton,     onDaysOfMonthEdit,
                           exceptDaysOfMonthButton, exceptDaysOfMonthEdit,
                           notSoldButton,           okButton};
    // Links each widget in the array to the next, from the first radio button to the OK button.
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The order matters: selectedItem falls back to the last entry, the not-sold item, when no
    // button is checked.
    items_ = {{
        {everyDayButton, OpenStopRuleKind::EveryDay, nullptr},
        {everyOtherDayButton, OpenStopRuleKind::EveryOtherDay, nullptr},
        {onWeekdaysButton, OpenStopRuleKind::OnWeekdays, onWeekdaysEdit},
        {onDaysOfMonthButton, OpenStopRuleKind::OnDaysOfMonth, onDaysOfMonthEdit},
        {exceptDaysOfMonthButton, OpenStopRuleKind::ExceptDaysOfMonth, exceptDaysOfMonthEdit},
        {notSoldButton, OpenStopRuleKind::NotSold, nullptr},
    }};
    for (const Item& item : items_) {
        item.button->installEventFilter(this);
        // The lambda keeps a reference into items_, which lives as long as the dialog. Only the
        // button being checked calls select, not the one being unchecked.
        connect(item.button, &QRadioButton::toggled, this, [this, &item](bool checked) {
            if (checked)
                select(item);
        });
    }
    // A trip without a rule is stored as not sold ahead, so that item stands for it.
    for (const Item& item : items_) {
        if (item.kind == stored_.kind)
            item.button->setChecked(true);
    }
}

QLineEdit* OpenStopRuleDialog::parameterEdit() {
    auto* edit = new QLineEdit(this);
    // The validator is parented to the edit, so it is deleted with it.
    edit->setMaxLength(kOpenStopRuleParameterLength);
    edit->setValidator(new RuleParameterValidator(edit));
    edit->setMinimumWidth(180);
    return edit;
}

void OpenStopRuleDialog::addItemWithEdit(QGridLayout* grid, int row, QRadioButton* button, QLineEdit* edit,
                                         const QString& after) {
    grid->addWidget(button, row, 0);
    grid->addWidget(edit, row, 1);
    auto* label = new QLabel(after, this);
    // The buddy is the button, not the edit; eventFilter catches the label's shortcut event and
    // checks that button.
    label->setBuddy(button);
    label->installEventFilter(this);
    grid->addWidget(label, row, 2);
}

// Only the chosen item's edit is open; it shows the stored parameter when the stored rule is of
// that item, so a weekday list never lands in a day-of-month edit.
void OpenStopRuleDialog::select(const Item& chosen) {
    for (const Item& item : items_) {
        if (!item.edit)
            continue;
        const bool isChosen = item.button == chosen.button;
        item.edit->setEnabled(isChosen);
        // Every other edit is cleared, so text typed under one item is lost when switching. A
        // stored weekday list such as 06,07 reappears when its item is chosen again, while the
        // day-of-month edits stay empty.
        item.edit->setText(isChosen && stored_.kind == chosen.kind ? stored_.parameter : QString());
    }
    if (chosen.edit)
        chosen.edit->setFocus();
}

const OpenStopRuleDialog::Item& OpenStopRuleDialog::selectedItem() const {
    for (const Item& item : items_) {
        if (item.button->isChecked())
            return item;
    }
    return items_.back();
}

OpenStopRule OpenStopRuleDialog::rule() const {
    const Item& item = selectedItem();
    // The parameter is trimmed and is empty for items without an edit; the rule then goes through
    // NormalisedOpenStopRule.
    return NormalisedOpenStopRule(
        OpenStopRule{item.kind, item.edit ? item.edit->text().trimmed() : QString()});
}

void OpenStopRuleDialog::confirm() {
    // A refused rule keeps the dialog open: the message is shown and focus returns to the checked
    // item's edit, when it has one.
    if (const std::optional<QString> refusal = OpenStopRuleListRefusal(rule())) {
        prompter_.information(*refusal);
        if (QLineEdit* edit = selectedItem().edit)
            edit->setFocus();
        return;
    }
    accept();
}

// An item's accelerator, in its caption or on the label after its edit, clicks the item only a
// moment later; the item is chosen at once.
bool OpenStopRuleDialog::eventFilter(QObject* watched, QEvent* event) {
    // A shortcut on a label is redirected to its buddy button, and one on a button goes to that
    // button. Checking it raises toggled, so select runs at once, and the event still passes on to
    // the base.
    if (event->type() == QEvent::Shortcut) {
        auto* label = qobject_cast<QLabel*>(watched);
        if (auto* button = qobject_cast<QRadioButton*>(label ? label->buddy() : watched))
            button->setChecked(true);
    }
    return QDialog::eventFilter(watched, event);
}
