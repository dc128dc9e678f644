/*
 * A modal dialog that edits one row of a bound dataset through a RecordEditSession, which the
 * dialog creates and owns. The session's save calls back into saveRow, which runs whatever setSave
 * installed. Each control is registered as a Binding that pairs a field with its help text and a
 * loader; loadRow runs every loader while loading_ is set, so filling the controls is not taken as
 * an edit. Navigator buttons, "+" and "确 定" run through guarded, which stops when the rows are
 * closed, turns a ServerError into a prompt and then reloads the row. Keys are handled both by the
 * dialog and by an event filter on each bound control.
 */
#include "shell/record_edit_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "server_access/client_dataset.h"
#include "server_access/server_error.h"
#include "shell/prompter.h"

namespace {

// A number as the fare edits take it (digits with at most four decimals) and as the count edits
// take it (digits).
QRegularExpression numberPattern(wire::FieldType type) {
    // Integer fields take up to nine digits; any other type also takes a point and up to four
    // decimals. For example, "12." and "12.3456" pass, but "12.34567" does not. Because the
    // validator matches the whole text, an empty edit is also acceptable.
    return QRegularExpression(type == wire::FieldType::Integer ? QStringLiteral("\\d{0,9}")
                                                               : QStringLiteral("\\d{0,9}(\\.\\d{0,4})?"));
}

}  // namespace

RecordEditForm::RecordEditForm(const QString& caption, ClientDataSet& rows, RecordEditState& state,
                               bool addMode, Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
    setWindowTitle(caption);
    setModal(true);
    // saveRow reads saveRow_ when it is called, so a save set later with setSave is the one used;
    // with none set, saveRow returns true and moves go ahead.
    session_ = std::make_unique<RecordEditSession>(rows, state, [this] { return saveRow(); });

    auto* outer = new QVBoxLayout(this);
    auto* navigator = new QGridLayout;
    buildNavigator(navigator);
    outer->addLayout(navigator);

    auto* fields = new QFrame(this);
    fields->setFrameShape(QFrame::StyledPanel);
    fieldsLayout_ = new QGridLayout(fields);
    fieldsLayout_->setHorizontalSpacing(10);
    outer->addWidget(fields, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    saveButton = new QPushButton(QStringLiteral("确 定"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    outer->addLayout(buttons);

    helpPanel = new QLabel(this);
    helpPanel->setObjectName(QStringLiteral("helpPanel"));
    helpPanel->setFrameShape(QFrame::Panel);
    helpPanel->setFrameShadow(QFrame::Sunken);
    helpPanel->setWordWrap(true);
    helpPanel->setMinimumHeight(40);
    outer->addWidget(helpPanel);

    // addButton is created by buildNavigator above, so this must come after that call; its enabled
    // state also decides what the "+" and "-" keys do in handleKey.
    addButton->setEnabled(addMode);
    connect(addButton, &QToolButton::clicked, this, [this] { guarded([this] { appendRow(); }); });
    connect(saveButton, &QPushButton::clicked, this, &RecordEditForm::saveAndClose);
    connect(cancelButton, &QPushButton::clicked, this, &RecordEditForm::reject);
    // Without auto-default, Enter in an edit does not press these buttons; handleKey turns Enter
    // into a focus move instead.
    saveButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);
    setMinimumWidth(460);
}

RecordEditForm::~RecordEditForm() = default;

void RecordEditForm::buildNavigator(QGridLayout* layout) {
    struct Step {
        QStyle::StandardPixmap icon;
        const char16_t* tip;
        std::function<void()> run;
    };
    // Each move step goes through move, and so through guarded and a save of the changed row;
    // remembering a position only records the key and saves nothing.
    const QList<Step> steps = {
        {QStyle::SP_MediaSkipBackward, u"第一条", [this] { move(&RecordEditSession::first); }},
        {QStyle::SP_MediaSeekBackward, u"上一条", [this] { move(&RecordEditSession::prior); }},
        {QStyle::SP_MediaSeekForward, u"下一条", [this] { move(&RecordEditSession::next); }},
        {QStyle::SP_MediaSkipForward, u"最后一条", [this] { move(&RecordEditSession::last); }},
        {QStyle::SP_DialogSaveButton, u"记住当前位置", [this] { session_->rememberPosition(); }},
        {QStyle::SP_ArrowBack, u"返回记住的位置", [this] { move(&RecordEditSession::returnToPosition); }},
    };
    int column = 0;
    for (const Step& step : steps) {
        auto* button = new QToolButton(this);
        button->setIcon(style()->standardIcon(step.icon));
        button->setToolTip(QString::fromUtf16(step.tip));
        // The navigator buttons never take the focus, so the focused edit and its help text stay
        // as they were.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, step.run);
        layout->addWidget(button, 0, column++);
    }
    addButton = new QToolButton(this);
    addButton->setText(QStringLiteral("+"));
    addButton->setToolTip(QStringLiteral("新增一条"));
    addButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(addButton, 0, column++);
    // Stretching the column after the last button keeps the buttons packed on the left.
    layout->setColumnStretch(column, 1);
}

void RecordEditForm::addRow(const QString& label, QWidget* control) {
    // Each label and control pair takes two grid columns. With columns_ 2, the fifth pair (placed_
    // 4) goes to row 2, column 0 and the sixth to row 2, column 2, so setColumns belongs before
    // the first add.
    const int row = placed_ / columns_;
    const int column = placed_ % columns_ * 2;
    ++placed_;
    auto* caption = new QLabel(label, this);
    caption->setBuddy(control);
    fieldsLayout_->addWidget(caption, row, column, Qt::AlignRight);
    fieldsLayout_->addWidget(control, row, column + 1);
    fieldsLayout_->setColumnStretch(column + 1, 1);
}

void RecordEditForm::bind(const QString& field, const QString& help, QWidget* control,
                          std::function<void(const ClientDataSet&)> load) {
    control->setObjectName(field);
    // The filter shows this control's help when it gets the focus and sees keys before the control
    // does.
    control->installEventFilter(this);
    bindings_.append({field, help, control, std::move(load)});
}

QLineEdit* RecordEditForm::addEdit(const QString& label, const QString& field, const QString& help,
                                   EditKind kind, int maxLength) {
    auto* edit = new QLineEdit(this);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    if (kind == EditKind::Number) {
        const QList<wire::Field>& fields = session_->rows().fields();
        // A number edit's pattern follows the field's type in the bound rows, so the field has to
        // be among those rows' fields.
        const wire::FieldType type = fields.value(RecordView::requireIndex(fields, field)).type;
        edit->setValidator(new QRegularExpressionValidator(numberPattern(type), edit));
    }
    edit->setReadOnly(kind == EditKind::ReadOnly);
    addRow(label, edit);
    // setText does not emit textEdited, so loading a row through this loader never reaches
    // editChanged.
    bind(field, help, edit, [edit, field](const ClientDataSet& rows) { edit->setText(rows.text(field)); });
    connect(edit, &QLineEdit::textEdited, this,
            [this, field](const QString& text) { editChanged(field, text); });
    return edit;
}

QComboBox* RecordEditForm::addChoice(const QString& label, const QString& field, const QString& help,
                                     const QStringList& choices) {
    auto* list = new QComboBox(this);
    list->addItems(choices);
    addRow(label, list);
    bind(field, help, list, [list, field](const ClientDataSet& rows) {
        // findText gives -1 for a value that is not among the choices, which leaves the list with
        // nothing selected.
        list->setCurrentIndex(list->findText(rows.text(field)));
    });
    connect(list, &QComboBox::activated, this,
            [this, list, field] { editChanged(field, list->currentText()); });
    return list;
}

QCheckBox* RecordEditForm::addCheck(const QString& caption, const QString& field, const QString& help) {
    auto* box = new QCheckBox(caption, this);
    addRow(QString(), box);
    bind(field, help, box, [box, field](const ClientDataSet& rows) { box->setChecked(rows.boolean(field)); });
    connect(box, &QCheckBox::clicked, this, [this, field](bool checked) {
        if (!loading_)
            session_->setField(field, checked);
    });
    return box;
}

QLineEdit* RecordEditForm::edit(const QString& field) const {
    for (const Binding& binding : bindings_) {
        if (binding.field == field)
            return qobject_cast<QLineEdit*>(binding.control);
    }
    return nullptr;
}

void RecordEditForm::focusField(const QString& field) {
    for (const Binding& binding : bindings_) {
        if (binding.field == field)
            binding.control->setFocus();
    }
}

void RecordEditForm::loadRow() {
    // Closed rows have nothing to show: the edits keep what was typed.
    if (!session_->rowsClosedReason().isEmpty())
        return;
    // loading_ stays set while the loaders run, so any change signal they raise is ignored and the
    // row is not marked dirty.
    loading_ = true;
    for (const Binding& binding : bindings_)
        binding.load(session_->rows());
    loading_ = false;
    if (rowShown_)
        rowShown_();
}

void RecordEditForm::editChanged(const QString& field, const QString& text) {
    if (!loading_)
        session_->setFieldText(field, text);
}

// The row is reloaded whether the action ran through or threw. After a refused save, the edits
// show the row as the session left it, which is still current and still as typed.
void RecordEditForm::guarded(const std::function<void()>& action) {
    const QString closed = session_->rowsClosedReason();
    if (!closed.isEmpty()) {
        prompter_.error(closed);
        return;
    }
    try {
        action();
    } catch (const ServerError& error) {
        prompter_.serverError(error);
    }
    loadRow();
}

void RecordEditForm::move(void (RecordEditSession::*step)()) {
    guarded([this, step] { (session_.get()->*step)(); });
}

void RecordEditForm::appendRow() {
    session_->append();
    loadRow();
    if (!bindings_.isEmpty())
        bindings_.first().control->setFocus();
}

void RecordEditForm::saveAndClose() {
    // A closed dataset or a vanished row is reported before any save is tried, and the form stays
    // up.
    const QString missing = session_->rowMissingReason();
    if (!missing.isEmpty()) {
        prompter_.error(missing);
        return;
    }
    bool written = false;
    // written stays false when guarded caught a ServerError or the save returned false, so the
    // form stays open.
    guarded([this, &written] { written = saveRow(); });
    if (written)
        accept();
}

void RecordEditForm::reject() {
    // Local edits and the pending and dirty flags are dropped before the dialog closes. Esc
    // reaches this through QDialog's own handling.
    session_->cancelChanges();
    QDialog::reject();
}

bool RecordEditForm::handleKey(int key, const QString& text) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    // With "+" enabled it clicks that button and so appends; otherwise it moves to the next row.
    if (text == u"+") {
        if (addButton->isEnabled())
            addButton->click();
        else
            move(&RecordEditSession::next);
        return true;
    }
    // In add mode "-" is not handled here and goes on to the control.
    if (text == u"-" && !addButton->isEnabled()) {
        move(&RecordEditSession::prior);
        return true;
    }
    return false;
}

void RecordEditForm::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(event->key(), event->text()))
        QDialog::keyPressEvent(event);
}

bool RecordEditForm::eventFilter(QObject* watched, QEvent* event) {
    // Only bound controls get a help text; focus on any other watched object leaves the panel as
    // it was.
    if (event->type() == QEvent::FocusIn) {
        for (const Binding& binding : bindings_) {
            if (binding.control == watched)
                helpPanel->setText(binding.help);
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true stops the key at the filter, so a handled "+" or "-" is never typed into
        // the edit.
        if (handleKey(key->key(), key->text()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
