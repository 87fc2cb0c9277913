/*
 * A date field that edits through a picker overlay. The constructor wraps a read-only
 * CustomTextField, and tapping it calls openPicker. The picker is pushed on the nearest Navigator
 * and its result arrives asynchronously. A picked day is reported through onChanged at midnight.
 * validate and save hand the stored date to the screen's callbacks.
 */
#include "widgets/custom_date_picker.h"

#include "app/navigator.h"
#include "services/task_util.h"
#include "widgets/custom_text_field.h"
#include "widgets/theme.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavrel {

QString shortDateText(const QDate& date)
{
    // Example: 31 December 2024 gives "31/12/2024"; no number is padded.
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

CustomDatePicker::CustomDatePicker(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    CustomTextField::Params p;
    p.label = params_.label;
    p.hintText = params_.hintText;
    p.readOnly = true;
    p.prefixIcon = theme::icon(QStringLiteral("calendar_today"), 20, theme::accent());
    field_ = new CustomTextField(p, this);
    // The line edit cannot take keyboard focus, so the field works only as a tap target.
    field_->lineEdit()->setFocusPolicy(Qt::NoFocus);
    field_->lineEdit()->setCursor(Qt::PointingHandCursor);
    column->addWidget(field_);
    setValue(params_.value);
    connect(field_, &CustomTextField::tapped, this, &CustomDatePicker::openPicker);
}

void CustomDatePicker::setValue(const std::optional<QDateTime>& value)
{
    params_.value = value;
    // An absent value clears the text.
    field_->setText(value ? shortDateText(value->date()) : QString());
}

QString CustomDatePicker::text() const
{
    return field_->text();
}

QDate CustomDatePicker::firstDate() const
{
    // Falls back to the current time minus 365 days, computed on each call, so the range moves
    // with the clock.
    return params_.firstDate.value_or(QDateTime::currentDateTime().addDays(-365)).date();
}

QDate CustomDatePicker::lastDate() const
{
    return params_.lastDate.value_or(QDateTime::currentDateTime()).date();
}

QDate CustomDatePicker::initialDate() const
{
    // Without a value, the calendar opens on today.
    return params_.value.value_or(QDateTime::currentDateTime()).date();
}

void CustomDatePicker::choose(const QDate& day)
{
    if (params_.onChanged)
        params_.onChanged(QDateTime(day, QTime(0, 0)));
}

void CustomDatePicker::openPicker()
{
    Navigator* nav = Navigator::of(this);
    // Without a Navigator above this widget there is nowhere to show the overlay, so the tap is
    // ignored.
    if (!nav)
        return;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("datePicker"));
    auto* column = new QVBoxLayout(content);
    auto* calendar = new QCalendarWidget(content);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setMinimumDate(firstDate());
    calendar->setMaximumDate(lastDate());
    calendar->setSelectedDate(initialDate());
    calendar->setMinimumSize(340, 280);
    column->addWidget(calendar);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* cancel = new QPushButton(tr("Cancel"), content);
    auto* ok = new QPushButton(tr("OK"), content);
    for (QPushButton* b : {cancel, ok}) {
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: bold; padding: 8px 16px; border: none; }")
                             .arg(theme::accent().name()));
        row->addWidget(b);
    }
    ok->setObjectName(QStringLiteral("pickerOk"));
    cancel->setObjectName(QStringLiteral("pickerCancel"));
    column->addLayout(row);
    connect(cancel, &QPushButton::clicked, nav, [nav] { nav->pop(); });
    // OK, and activating a day with a double-click or Enter, both pop with the date wrapped in
    // std::any. The task below unwraps it.
    connect(ok, &QPushButton::clicked, nav, [nav, calendar] { nav->pop(std::any(calendar->selectedDate())); });
    connect(calendar, &QCalendarWidget::activated, nav, [nav](QDate d) { nav->pop(std::any(d)); });

    // The guard becomes null if this widget is destroyed while the picker is open. The result is
    // then dropped.
    QPointer<CustomDatePicker> guard(this);
    startDetached(
        [](QCoro::Task<std::any> picked, QPointer<CustomDatePicker> self) -> QCoro::Task<> {
            // Resumes when the overlay is popped; the std::any holds whatever pop was given.
            const std::any result = co_await std::move(picked);
            if (!self)
                co_return;
            // Cancelling does nothing.
            if (const QDate* day = std::any_cast<QDate>(&result))
                self->choose(*day);
        }(nav->pushOverlay(content, Navigator::OverlayPlacement::Center, true, QStringLiteral("datePicker")), guard),
        "date picker");
}

bool CustomDatePicker::validate()
{
    // The validator sees the date, not the text.
    const auto message = params_.validator ? params_.validator(params_.value) : std::nullopt;
    // The validator's message, or its absence, goes straight to the field's error display. With no
    // validator, nothing is shown and validation passes.
    field_->showError(message);
    return !message;
}

void CustomDatePicker::save()
{
    if (params_.onSave)
        params_.onSave(params_.value);
}

} // namespace kavrel
