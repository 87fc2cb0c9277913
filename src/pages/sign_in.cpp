/*
 * Presents the sign-in form beside a picture and hands the email and password to an auth state
 * holder. A stacked layout switches between a spinner page and the form page. State changes from
 * the holder show the spinner while loading, move to the dashboard on success, or rebuild the form
 * with empty fields and show a snack bar with the error message. Values reach the page through the
 * fields' save callbacks, which the Form triggers before it validates.
 */
#include "pages/sign_in.h"

#include "app/navigator.h"
#include "blocs/auth/auth_cubit.h"
#include "services/global.h"
#include "services/task_util.h"
#include "widgets/custom_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/form.h"
#include "widgets/progress_indicator.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kavrel {

namespace {

// The sign-in picture, filling its box without distortion.
class PictureBox : public QLabel {
public:
    explicit PictureBox(QWidget* parent) : QLabel(parent), source_(QStringLiteral(":/assets/images/image.jpg"))
    {
        setObjectName(QStringLiteral("signInPicture"));
        setAlignment(Qt::AlignCenter);
        setMinimumSize(1, 1);
        // Ignored size policies let the layout shrink or grow the label freely, so the pixmap's
        // size never pushes the form's share of the row.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Each resize scales again from the untouched source pixmap, so repeated resizing does not
        // blur the picture.
        setPixmap(source_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

private:
    QPixmap source_;
};

} // namespace

SignInPage::SignInPage(QWidget* parent) : QWidget(parent), cubit_(std::make_shared<AuthCubit>())
{
    setObjectName(QStringLiteral("page"));
    setAutoFillBackground(true);
    stack_ = new QStackedLayout(this);
    spinnerPage_ = new QWidget(this);
    auto* spinnerLayout = new QVBoxLayout(spinnerPage_);
    auto* spinner = new ProgressIndicator(theme::accent(), 4, spinnerPage_);
    spinner->setFixedSize(48, 48);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    stack_->addWidget(spinnerPage_);
    buildForm();
    // Only state changes drive navigation and feedback; onLogin itself only starts the request.
    connect(cubit_.get(), &StateHolderSignals::stateChanged, this, &SignInPage::onState);
}

SignInPage::~SignInPage()
{
    cubit_->close();
}

void SignInPage::buildForm()
{
    // On a rebuild, the old form page is taken out of the stack and deleted later, because this
    // may run inside a signal from one of its own widgets.
    if (formPage_) {
        stack_->removeWidget(formPage_);
        formPage_->deleteLater();
    }
    emailText_.clear();
    passwordText_.clear();
    // A new Form holds only the two new fields, so validators and save callbacks never reach
    // widgets from the earlier page.
    form_ = std::make_unique<Form>();

    formPage_ = new QWidget(this);
    auto* row = new QHBoxLayout(formPage_);
    row->setContentsMargins(0, 0, 0, 0);
    auto* formBox = new QWidget(formPage_);
    formBox->setObjectName(QStringLiteral("signInForm"));
    auto* column = new QVBoxLayout(formBox);
    column->setSpacing(14);
    column->addStretch();

    auto* title = new QLabel(tr("Log in"), formBox);
    title->setFont(theme::displaySmall());
    column->addWidget(title);
    auto* subtitle = new QLabel(tr("Enter your credentials to access your account"), formBox);
    subtitle->setWordWrap(true);
    subtitle->setFont(theme::font(theme::FontRole::Body, 25));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme::grey().name()));
    column->addWidget(subtitle);
    column->addSpacing(8);

    CustomTextField::Params emailParams;
    emailParams.label = tr("Email ID");
    emailParams.hintText = QStringLiteral("owner@yourshop.in");
    emailParams.keyboardType = KeyboardType::Email;
    // The field text reaches the page only through this callback, which runs when the form is
    // saved.
    emailParams.onSave = [this](const QString& t) { emailText_ = t; };
    email_ = new CustomTextField(emailParams, formBox);
    email_->setObjectName(QStringLiteral("emailField"));
    form_->add(email_);
    column->addWidget(email_);

    auto* passwordRow = new QHBoxLayout;
    auto* passwordLabel = new QLabel(tr("Password"), formBox);
    passwordLabel->setFont(theme::titleLarge());
    passwordRow->addWidget(passwordLabel);
    passwordRow->addStretch();
    auto* forgot = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:%1; text-decoration:none;\">%2</a>")
                                  .arg(theme::accent().name(), tr("Forgot Password?")),
                              formBox);
    forgot->setObjectName(QStringLiteral("forgotPassword"));
    forgot->setFont(theme::titleLarge());
    forgot->setCursor(Qt::PointingHandCursor);
    connect(forgot, &QLabel::linkActivated, this, [this] {
        if (auto* nav = Navigator::of(this))
            nav->pushNamed(QStringLiteral("/forgotPassword"));
    });
    passwordRow->addWidget(forgot);
    column->addLayout(passwordRow);

    CustomTextField::Params passwordParams;
    passwordParams.obscureText = true;
    passwordParams.onSave = [this](const QString& t) { passwordText_ = t; };
    password_ = new CustomTextField(passwordParams, formBox);
    password_->setObjectName(QStringLiteral("passwordField"));
    form_->add(password_);
    column->addWidget(password_);

    remember_ = new QCheckBox(tr("Remember me"), formBox);
    remember_->setObjectName(QStringLiteral("rememberMe"));
    QFont bold = theme::bodyMedium();
    bold.setWeight(QFont::Bold);
    remember_->setFont(bold);
    column->addWidget(remember_);
    column->addSpacing(8);

    CustomButton::Params loginParams;
    loginParams.title = tr("Login");
    loginParams.type = ButtonType::normal;
    loginParams.onPressed = [this] { onLogin(); };
    login_ = new CustomButton(loginParams, formBox);
    login_->setObjectName(QStringLiteral("loginButton"));
    column->addWidget(login_, 0, Qt::AlignLeft);
    column->addStretch();
    // Enter in the password field signs in.
    connect(password_->lineEdit(), &QLineEdit::returnPressed, this, &SignInPage::onLogin);

    // A quarter of the width for the form, 60% for the picture.
    row->addStretch(5);
    row->addWidget(formBox, 25);
    row->addStretch(5);
    row->addWidget(new PictureBox(formPage_), 60);
    row->addStretch(5);
    stack_->addWidget(formPage_);
    stack_->setCurrentWidget(formPage_);
}

void SignInPage::onLogin()
{
    // Saving comes before validation, so the stored texts are updated even when validation fails,
    // but sign-in starts only when validation passes.
    form_->save();
    if (!form_->validate())
        return;
    startDetached(cubit_->signIn(emailText_, passwordText_), "sign-in");
}

void SignInPage::onState()
{
    // Any state other than the three checked here leaves the page as it is.
    if (cubit_->is<AuthLoading>()) {
        stack_->setCurrentWidget(spinnerPage_);
        return;
    }
    if (cubit_->is<SignInSucces>()) {
        if (auto* nav = Navigator::of(this))
            nav->pushNamedAndRemoveUntil(QStringLiteral("/home"), {});
        return;
    }
    if (const auto* error = cubit_->as<AuthError>()) {
        buildForm(); // a fresh form: both fields empty again
        GlobalServices::instance().errorSnackBar(error->message);
    }
}

} // namespace kavrel
