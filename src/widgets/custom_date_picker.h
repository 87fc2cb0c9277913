#pragma once

#include "widgets/form.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

namespace kavrel {

class CustomTextField;

// A read-only field showing a date as 5/3/2023; a tap opens a date picker. The control keeps
// no date of its own: the screen passes the chosen one back through setValue.
class CustomDatePicker : public QWidget, public FormField {
    Q_OBJECT
public:
    struct Params {
        QString label;
        QString hintText;
        std::optional<QDateTime> value;
        std::function<void(const QDateTime&)> onChanged;
        std::function<void(const std::optional<QDateTime>&)> onSave;
        std::function<std::optional<QString>(const std::optional<QDateTime>&)> validator;
        std::optional<QDateTime> firstDate; // default: now minus 365 days
        std::optional<QDateTime> lastDate;  // default: now
    };

    explicit CustomDatePicker(Params params, QWidget* parent = nullptr);

    void setValue(const std::optional<QDateTime>& value);
    QString text() const;
    // The picker's range and starting day, as it would open now.
    QDate firstDate() const;
    QDate lastDate() const;
    QDate initialDate() const;
    // Opens the picker over the window.
    void openPicker();
    // What choosing a day in the picker does.
    void choose(const QDate& day);
    CustomTextField* field() const { return field_; }

    bool validate() override;
    void save() override;

private:
    Params params_;
    CustomTextField* field_;
};

// "5/3/2023": day, month and year without leading zeros.
QString shortDateText(const QDate& date);

} // namespace kavrel
