/*
 * Runs a sign-in, publishing loading and then one of three outcomes: success, a fixed credentials
 * message when the service gives no user, or the text of a request or format error.
 */
#include "blocs/auth/auth_cubit.h"

#include "services/auth.h"
#include "services/request_error.h"

namespace kavrel {

QCoro::Task<> AuthCubit::signIn(QString email, QString password)
{
    auto self = shared_from_this();
    publish(AuthLoading{});
    try {
        const std::optional<User> user = co_await AuthService().signInRequest(email, password);
        if (!user)
            publish(AuthError{QStringLiteral("Invalid email or password")});
        else
            publish(SignInSucces{});
    } catch (const RequestError& e) {
        publish(AuthError{e.text()});
    } catch (const FormatError& e) {
        publish(AuthError{e.message()});
    }
}

} // namespace kavrel
