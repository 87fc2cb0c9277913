/*
 * Declares the sign-in page, which owns its auth state holder through a shared pointer and closes
 * it in the destructor. The form widgets and the Form behind them are replaced whenever the form
 * is rebuilt, so pointers returned by the accessors are only valid until the next sign-in error.
 */
#pragma once

#include <QWidget>
#include <memory>

class QStackedLayout;
class QCheckBox;

namespace kavrel {

class AuthCubit;
class CustomButton;
class CustomTextField;
class Form;

class SignInPage : public QWidget {
    Q_OBJECT
public:
    explicit SignInPage(QWidget* parent = nullptr);
    ~SignInPage() override;

    // Exposed for tests and screenshots.
    CustomTextField* emailField() const { return email_; }
    CustomTextField* passwordField() const { return password_; }
    CustomButton* loginButton() const { return login_; }
    AuthCubit& cubit() const { return *cubit_; }

private:
    void buildForm();
    void onState();
    void onLogin();

    std::shared_ptr<AuthCubit> cubit_;
    QStackedLayout* stack_;
    QWidget* spinnerPage_;
    QWidget* formPage_ = nullptr;
    CustomTextField* email_ = nullptr;
    CustomTextField* password_ = nullptr;
    CustomButton* login_ = nullptr;
    QCheckBox* remember_ = nullptr;
    std::unique_ptr<Form> form_;
    QString emailText_;
    QString passwordText_;
};

} // namespace kavrel
