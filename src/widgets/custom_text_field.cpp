/*
 * Builds a labelled QLineEdit with a hidden error label under it, configured entirely from Params
 * at construction. validate() runs the validator and passes its message to showError(), and save()
 * passes the current text to onSave. A Form drives both through FormField. An event filter on the
 * edit turns left-button releases into tapped(), and rebuild() shows initialValue or value.
 */
#include "widgets/custom_text_field.h"

#include "widgets/theme.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QValidator>
#include <QVBoxLayout>

namespace kavrel {

CustomTextField::CustomTextField(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // label_ stays null when no label text is given, and no spacing is added.
    if (!params_.label.isEmpty()) {
        label_ = new QLabel(params_.label, this);
        label_->setObjectName(QStringLiteral("fieldLabel"));
        label_->setFont(theme::titleLarge());
        column->addWidget(label_);
        column->addSpacing(5);
    }
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("fieldEdit"));
    edit_->setMaximumWidth(400);
    edit_->setPlaceholderText(params_.hintText);
    edit_->setEchoMode(params_.obscureText ? QLineEdit::Password : QLineEdit::Normal);
    edit_->setReadOnly(params_.readOnly);
    edit_->setEnabled(!params_.isDisabled);
    if (!params_.prefixIcon.isNull())
        edit_->addAction(params_.prefixIcon, QLineEdit::LeadingPosition);
    if (params_.inputFormatter) {
        // Reparenting ties the validator's lifetime to the edit. From then on QLineEdit refuses
        // typed input that the validator marks invalid.
        params_.inputFormatter->setParent(edit_);
        edit_->setValidator(params_.inputFormatter);
    }
    // These hints only steer input methods such as on-screen keyboards. Number and Decimal share
    // one hint, and Text keeps the default.
    switch (params_.keyboardType) {
    case KeyboardType::Number:
    case KeyboardType::Decimal:
        edit_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        break;
    case KeyboardType::Phone:
        edit_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        break;
    case KeyboardType::Email:
        edit_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
        break;
    case KeyboardType::Text:
        break;
    }
    // The filter sees the edit's mouse events even when it is read-only, which is what makes
    // tapped() work.
    edit_->installEventFilter(this);
    column->addWidget(edit_);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("fieldError"));
    error_->hide();
    column->addWidget(error_);

    // textEdited fires only for user typing, so the text set here and by setText or setValue never
    // reaches onChanged.
    rebuild();
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (params_.onChanged)
            params_.onChanged(text);
    });
    // The keyboard's action key moves on to the next field.
    connect(edit_, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
}

void CustomTextField::rebuild()
{
    // initialValue wins whenever it is set. For example, with initialValue "A", setValue("B")
    // still shows "A". When neither is set, the current text is left alone.
    const std::optional<QString>& shown = params_.initialValue ? params_.initialValue : params_.value;
    // Setting the same text again would only move the cursor.
    if (shown && edit_->text() != *shown)
        edit_->setText(*shown);
}

void CustomTextField::setValue(const std::optional<QString>& value)
{
    params_.value = value;
    rebuild();
}

QString CustomTextField::text() const
{
    return edit_->text();
}

void CustomTextField::setText(const QString& text)
{
    edit_->setText(text);
}

QString CustomTextField::errorText() const
{
    return error_->isHidden() ? QString() : error_->text();
}

void CustomTextField::showError(const std::optional<QString>& message)
{
    error_->setText(message.value_or(QString()));
    error_->setVisible(message.has_value());
    // Same property-and-repolish step as the drop-down, so a style sheet keyed on "error" can mark
    // the edit.
    edit_->setProperty("error", message.has_value());
    edit_->style()->unpolish(edit_);
    edit_->style()->polish(edit_);
}

bool CustomTextField::validate()
{
    // Without a validator the field always passes, and any old message is cleared.
    const auto message = params_.validator ? params_.validator(edit_->text()) : std::nullopt;
    showError(message);
    return !message;
}

void CustomTextField::save()
{
    if (params_.onSave)
        params_.onSave(edit_->text());
}

bool CustomTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            Q_EMIT tapped();
    }
    // The base call lets the release still reach the edit.
    return QWidget::eventFilter(watched, event);
}

} // namespace kavrel
