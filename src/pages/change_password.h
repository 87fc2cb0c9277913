/*
 * Declares a QWidget page that takes an optional User. It keeps the current, new and confirm
 * password strings plus last-result and busy flags, and hands out its four text fields and one
 * button through accessors; its work runs in the onChange coroutine.
 */
#pragma once

#include "models/user.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace kavrel {

class CustomButton;
class CustomTextField;

class ChangePassword : public QWidget {
    Q_OBJECT
public:
    explicit ChangePassword(std::optional<User> user, QWidget* parent = nullptr);

    CustomTextField* emailField() const { return email_; }
    CustomTextField* currentField() const { return current_; }
    CustomTextField* newField() const { return new_; }
    CustomTextField* confirmField() const { return confirm_; }
    CustomButton* changeButton() const { return change_; }

private:
    QCoro::Task<> onChange();

    QString currentPassword_;
    QString newPassword_;
    QString confirmPassword_;
    bool lastResult_ = false;
    bool busy_ = false;
    CustomTextField* email_;
    CustomTextField* current_;
    CustomTextField* new_;
    CustomTextField* confirm_;
    CustomButton* change_;
};

} // namespace kavrel
