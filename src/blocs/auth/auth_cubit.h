/*
 * The sign-in states: initial, loading while the request runs, success, and an error carrying its
 * message text.
 */
#pragma once

#include "blocs/state_holder.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <variant>

namespace kavrel {

struct AuthInitial {};
struct AuthLoading {};
struct SignInSucces {};
struct AuthError {
    QString message;
};
using AuthState = std::variant<AuthInitial, AuthLoading, SignInSucces, AuthError>;

class AuthCubit : public StateHolder<AuthCubit, AuthState> {
public:
    AuthCubit() : StateHolder(AuthInitial{}) {}
    QCoro::Task<> signIn(QString email, QString password);
};

} // namespace kavrel
