/*
 * Fetches the signed-in profile and publishes it; a body without a "user" object throws
 * FormatError out of the task.
 */
#include "blocs/home/home_cubit.h"

#include "services/user.h"

namespace kavrel {

QCoro::Task<> HomeCubit::currentUser()
{
    auto self = shared_from_this();
    const ApiResponse response = co_await UserService().me();
    publish(HomeRender{User::fromMap(json::object(response.data, "user"))});
}

} // namespace kavrel
