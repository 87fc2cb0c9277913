#pragma once

#include "blocs/state_holder.h"
#include "models/user.h"

#include <qcoro/qcorotask.h>
#include <variant>

namespace kavrel {

struct HomeInitial {};
struct HomeRender {
    User user;
};
using HomeState = std::variant<HomeInitial, HomeRender>;

class HomeCubit : public StateHolder<HomeCubit, HomeState> {
public:
    HomeCubit() : StateHolder(HomeInitial{}) {}
    // Loads the profile once; a failure is not caught (the red notice is the feedback).
    QCoro::Task<> currentUser();
};

} // namespace kavrel
