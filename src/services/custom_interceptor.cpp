/*
 * Moves cookies between the cookie store and each request, and turns failed requests into error
 * notices. CookieInterceptor reads the store before a request is sent. After a response, or a
 * failure that still carried one, it writes the Set-Cookie headers back to the store.
 * CustomInterceptor logs each failure and builds the notice text from the response body when it
 * can.
 */
#include "services/custom_interceptor.h"

#include "services/global.h"

#include <QDebug>

namespace kavrel {

void CookieInterceptor::onRequest(RequestOptions& options)
{
    const QList<QNetworkCookie> cookies = store_->loadForRequest(options.url);
    if (cookies.isEmpty())
        return;
    QByteArray header;
    for (const QNetworkCookie& c : cookies) {
        // Cookies are joined as "a=1; b=2". The separator goes only between entries, and only each
        // cookie's name and value are sent.
        if (!header.isEmpty())
            header += "; ";
        header += c.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    options.setHeader("Cookie", header);
}

void CookieInterceptor::save(const QUrl& url, const ApiResponse& response)
{
    QList<QNetworkCookie> cookies;
    for (const auto& [name, value] : response.headers) {
        // The header name is matched case-insensitively. Every matching header is parsed, and all
        // the cookies go to the store in one call, even when the list is empty.
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
            cookies += QNetworkCookie::parseCookies(value);
    }
    store_->saveFromResponse(url, cookies);
}

void CookieInterceptor::onResponse(const RequestOptions& options, ApiResponse& response)
{
    save(options.url, response);
}

void CookieInterceptor::onError(RequestError& error)
{
    if (error.response)
        save(error.request.url, *error.response);
}

QString CustomInterceptor::noticeText(const RequestError& error)
{
    std::optional<QString> text;
    // When the body is a JSON object without a usable "message", the generic text is shown, even
    // if error.message is set.
    if (error.response && error.response->data.is_object()) {
        const Json& body = error.response->data;
        const auto it = body.find("message");
        if (it != body.end() && !it->is_null())
            text = it->is_string() ? QString::fromStdString(it->get<std::string>()) : textForm(*it);
    } else {
        text = error.message;
    }
    return text.value_or(QStringLiteral("Something went wrong"));
}

void CustomInterceptor::onError(RequestError& error)
{
    qInfo().noquote() << error.message.value_or(QStringLiteral("null"));
    GlobalServices::instance().errorSnackBar(noticeText(error));
}

} // namespace kavrel
