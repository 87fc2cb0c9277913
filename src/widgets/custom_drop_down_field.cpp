/*
 * Shows a fixed-width combo box with an error label under it, and takes part in form validation.
 * The text picked last, whether by the user or through choose(), is kept in chosen_ and passed to
 * onChanged. current() falls back to the initial value until such a pick happens. validate() runs
 * the validator or the built-in emptiness check and restyles the combo.
 */
#include "widgets/custom_drop_down_field.h"

#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace kavrel {

CustomDropDownField::CustomDropDownField(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("dropDown"));
    combo_->setFixedWidth(400);
    combo_->addItems(params_.items);
    combo_->setPlaceholderText(params_.hintText);
    // A value not found among the items gives index -1, so nothing is selected and the hint text
    // shows; current() still returns that value.
    combo_->setCurrentIndex(params_.value ? int(params_.items.indexOf(*params_.value)) : -1);
    column->addWidget(combo_);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("fieldError"));
    error_->hide();
    column->addWidget(error_);
    // Only activation updates chosen_ and calls onChanged, so selection changes made in code alone
    // leave current() unchanged.
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        chosen_ = combo_->itemText(index);
        if (params_.onChanged)
            params_.onChanged(*chosen_);
    });
}

std::optional<QString> CustomDropDownField::current() const
{
    return chosen_ ? chosen_ : params_.value;
}

void CustomDropDownField::choose(const QString& item)
{
    const int index = int(params_.items.indexOf(item));
    if (index < 0)
        return;
    combo_->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so it is emitted here to run the same path as a
    // user pick.
    Q_EMIT combo_->activated(index);
}

QString CustomDropDownField::errorText() const
{
    return error_->isHidden() ? QString() : error_->text();
}

bool CustomDropDownField::validate()
{
    std::optional<QString> message;
    if (params_.validator) {
        message = params_.validator(current());
    } else if (!current() || current()->isEmpty()) {
        message = QStringLiteral("Please select a Business Type");
    }
    error_->setText(message.value_or(QString()));
    error_->setVisible(message.has_value());
    combo_->setProperty("error", message.has_value());
    // Unpolish then polish makes the style sheet re-read the "error" property just set.
    combo_->style()->unpolish(combo_);
    combo_->style()->polish(combo_);
    return !message;
}

} // namespace kavrel
