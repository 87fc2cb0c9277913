/*
 * Shows a form with the email and three password fields, and sends a password change when Change
 * is pressed. Each password field writes its text into a member string as it changes. onChange
 * checks length and match, allows one request at a time, and awaits the auth service. It then
 * reports the outcome in a snack bar and leaves the screen, unless the request threw.
 */
#include "pages/change_password.h"

#include "app/navigator.h"
#include "services/auth.h"
#include "services/global.h"
#include "services/task_util.h"
#include "widgets/app_bar.h"
#include "widgets/custom_button.h"
#include "widgets/custom_text_field.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavrel {

ChangePassword::ChangePassword(std::optional<User> user, QWidget* parent) : QWidget(parent)
{
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(16);

    CustomTextField::Params email;
    email.label = tr("Email");
    // With a user, the email is filled in and locked; without one, it starts empty. Its text is
    // not sent with the change.
    if (user) {
        email.value = user->email.value_or(QString());
        email.readOnly = true;
    }
    email_ = new CustomTextField(email, body);
    email_->setObjectName(QStringLiteral("emailField"));
    column->addWidget(email_);

    auto passwordField = [&](const QString& label, QString* store, const char* name) {
        CustomTextField::Params p;
        p.label = label;
        p.obscureText = true;
        // Each field writes straight into its member string, so onChange reads the latest text.
        p.onChanged = [store](const QString& t) { *store = t; };
        auto* f = new CustomTextField(p, body);
        f->setObjectName(QLatin1String(name));
        column->addWidget(f);
        return f;
    };
    current_ = passwordField(tr("Current Password"), &currentPassword_, "currentPasswordField");
    new_ = passwordField(tr("New Password"), &newPassword_, "newPasswordField");
    confirm_ = passwordField(tr("Confirm New Password"), &confirmPassword_, "confirmPasswordField");
    column->addSpacing(16);

    CustomButton::Params change;
    change.title = tr("Change");
    change.type = ButtonType::normal;
    // The press hands the coroutine to startDetached instead of awaiting it.
    change.onPressed = [this] { startDetached(onChange(), "password change"); };
    change_ = new CustomButton(change, body);
    change_->setObjectName(QStringLiteral("changeButton"));
    column->addWidget(change_, 0, Qt::AlignLeft);
    column->addStretch();
    scroll->setWidget(body);

    scaffold(this, new AppBar(tr("Change Password"), AppBar::Leading::Back, this), scroll);
}

QCoro::Task<> ChangePassword::onChange()
{
    // The length rule is checked before the match.
    if (newPassword_.size() < 8) {
        GlobalServices::instance().errorSnackBar(QStringLiteral("Password should have minimum 8 character"));
        co_return;
    }
    if (newPassword_ != confirmPassword_) {
        GlobalServices::instance().errorSnackBar(QStringLiteral("Password not matched"));
        co_return;
    }
    // Checked after validation, so bad input still gets its message while a request is pending.
    if (busy_)
        co_return; // one request at a time
    busy_ = true;
    // The page may be destroyed while the request is awaited. The guard then turns null, and no
    // member is touched.
    QPointer guard(this);
    bool result = false;
    try {
        result = co_await AuthService().PasswordChangeRequest(currentPassword_, newPassword_, confirmPassword_);
    } catch (const std::exception&) {
        // Refused: the client has shown the server's message; the screen stays with its texts.
        if (guard)
            busy_ = false;
        co_return;
    }
    if (!guard)
        co_return;
    busy_ = false;
    lastResult_ = result;
    if (result)
        GlobalServices::instance().showSnackBar(SnackKind::Success, QStringLiteral("Password Changed sucessfully"));
    else
        GlobalServices::instance().errorSnackBar(QStringLiteral("something went wrong"));
    // Both a true and a false result close the page.
    if (auto* nav = Navigator::of(this))
        nav->pop();
}

} // namespace kavrel
