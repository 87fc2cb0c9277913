#pragma once

#include "services/api_response.h"
#include "services/request_error.h"

namespace kavrel {

// Runs around every request of ApiV1Service, in list order.
class Interceptor {
public:
    virtual ~Interceptor() = default;
    virtual void onRequest(RequestOptions&) {}
    virtual void onResponse(const RequestOptions&, ApiResponse&) {}
    virtual void onError(RequestError&) {}
};

} // namespace kavrel
