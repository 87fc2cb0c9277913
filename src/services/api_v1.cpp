/*
 * Builds URLs from the configured origin, turns each GET, POST, PUT or DELETE into a
 * RequestOptions and passes it to send. send runs the interceptors, issues the request on a lazily
 * created network manager and awaits the reply under a connect timer and a receive timer. The
 * interceptor list is copied per request, so onRequest, onError and onResponse for one request see
 * the same chain. The body becomes JSON when it is labelled so, and a JSON string otherwise. A
 * status outside 200 to 299, a timeout, a missing status or an unreadable upload throws
 * RequestError after onError has run.
 */
#include "services/api_v1.h"

#include "core/build_config.h"
#include "services/custom_interceptor.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QTimer>
#include <qcoro/qcoronetworkreply.h>

namespace kavrel {

namespace {

// Starts empty; shared() fills it on first use and configureShared() overwrites it, destroying the
// client it held before.
std::unique_ptr<ApiV1Service>& sharedSlot()
{
    static std::unique_ptr<ApiV1Service> slot;
    return slot;
}

// Cookies are the interceptor's business alone; the network layer keeps none of its own.
class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    // Empty lookups and refused saves mean a request carries only the cookies placed in its
    // headers.
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// deleteLater defers destruction to the event loop, so the reply is not destroyed while Qt may
// still be delivering its signals.
struct DeleteLater {
    void operator()(QObject* o) const { o->deleteLater(); }
};

// Encodes every byte outside the unreserved set, so '&', '=' or a space in a key or value cannot
// split the query string.
QByteArray percentEncode(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

// Only the media type before any ';' counts, compared in lower case: 'Application/JSON;
// charset=utf-8' and 'application/problem+json' are JSON, 'text/plain' is not.
bool isJsonLabel(const QByteArray& contentType)
{
    const QByteArray mime = contentType.split(';').first().trimmed().toLower();
    return mime == "application/json" || mime.endsWith("+json") || mime == "text/json";
}

// Escaping quotes and line breaks keeps a name from closing the quoted string or the header line
// early: x"y becomes "x%22y".
QString quotedName(const QString& name)
{
    QString out = name;
    out.replace(QLatin1Char('"'), QStringLiteral("%22"));
    out.replace(QLatin1Char('\r'), QStringLiteral("%0D"));
    out.replace(QLatin1Char('\n'), QStringLiteral("%0A"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Builds the multipart body; fails with a message when a file cannot be read.
std::unique_ptr<QHttpMultiPart> buildMultipart(const FormData& form, QString& failure)
{
    auto multi = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : form.fields) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", ("form-data; name=" + quotedName(name)).toUtf8());
        part.setBody(value.toUtf8());
        multi->append(part);
    }
    // Static so the MIME database is set up once and reused across uploads.
    static const QMimeDatabase mimes;
    for (const FormFile& f : form.files) {
        // Each file is a child of the multipart object, so it is freed with it, including on the
        // early return when a later file fails to open.
        auto* file = new QFile(f.path, multi.get());
        if (!file->open(QIODevice::ReadOnly)) {
            failure = QStringLiteral("Cannot read the file %1: %2").arg(f.path, file->errorString());
            return nullptr;
        }
        // An empty fileName falls back to the path's last segment: '/tmp/a/photo.jpg' gives
        // 'photo.jpg'.
        const QString fileName = f.fileName.isEmpty() ? QFileInfo(f.path).fileName() : f.fileName;
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
                          ("form-data; name=" + quotedName(f.field) + "; filename=" + quotedName(fileName)).toUtf8());
        part.setRawHeader("Content-Type", mimes.mimeTypeForFile(f.path).name().toUtf8());
        part.setBodyDevice(file);
        multi->append(part);
    }
    return multi;
}

} // namespace

ApiV1Service::ApiV1Service(Options options) : options_(std::move(options))
{
    // An empty origin takes the origin set at build time.
    if (options_.origin.isEmpty())
        options_.origin = QString::fromUtf8(build::apiOrigin);
    while (options_.origin.endsWith(QLatin1Char('/')))
        options_.origin.chop(1);
}

ApiV1Service::ApiV1Service() : ApiV1Service(Options()) {}

ApiV1Service::~ApiV1Service()
{
    // Close kept-alive connections now rather than leaving them to time out on the server.
    if (network_)
        network_->clearConnectionCache();
}

ApiV1Service& ApiV1Service::shared()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<ApiV1Service>();
    return *slot;
}

void ApiV1Service::configureShared(Options options)
{
    sharedSlot() = std::make_unique<ApiV1Service>(std::move(options));
}

// Created on the first request rather than in the constructor; reply auto-deletion is off because
// send owns each reply through its DeleteLater holder.
QNetworkAccessManager& ApiV1Service::network()
{
    if (!network_) {
        network_ = std::make_unique<QNetworkAccessManager>();
        network_->setCookieJar(new NoCookieJar(network_.get()));
        network_->setAutoDeleteReplies(false);
    }
    return *network_;
}

QString ApiV1Service::baseAddress() const
{
    return options_.origin + QStringLiteral("//api/v1");
}

QUrl ApiV1Service::serverRoot() const
{
    return QUrl(options_.origin + QLatin1Char('/'));
}

QUrl ApiV1Service::requestUrl(const QString& path, const QueryParameters& query) const
{
    QString text = baseAddress() + path;
    // With exactly one scheme separator, every doubled slash after it is folded.
    if (text.count(QStringLiteral(":/")) == 1) {
        const auto schemeEnd = text.indexOf(QStringLiteral("://"));
        // Without '://' the folding starts at the first character.
        const qsizetype start = schemeEnd < 0 ? 0 : schemeEnd + 3;
        QString rest = text.mid(start);
        while (rest.contains(QStringLiteral("//")))
            rest.replace(QStringLiteral("//"), QStringLiteral("/"));
        text = text.left(start) + rest;
    }
    // Pairs keep their order and duplicates, and are joined with '&' when the path already has a
    // '?': path '/a?x=1' with {b, "c d"} ends in '/a?x=1&b=c%20d'.
    if (!query.empty()) {
        QByteArray encoded;
        for (const auto& [key, value] : query) {
            if (!encoded.isEmpty())
                encoded += '&';
            encoded += percentEncode(key) + '=' + percentEncode(value);
        }
        text += (text.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + QString::fromLatin1(encoded);
    }
    // Tolerant parsing keeps the percent-escapes made above as written.
    return QUrl(text, QUrl::TolerantMode);
}

QString ApiV1Service::durationText(std::chrono::milliseconds duration)
{
    // Splits the microsecond count into hours, minutes, seconds and a six-digit fraction: 3723500
    // ms is '1:02:03.500000', 50000 ms '0:00:50.000000'.
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
    const long long hours = us / 3600000000LL;
    const long long minutes = (us / 60000000LL) % 60;
    const long long seconds = (us / 1000000LL) % 60;
    const long long micros = us % 1000000LL;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(micros, 6, 10, QLatin1Char('0'));
}

std::shared_ptr<CookieStore> ApiV1Service::getCookieJar() const
{
    // Each call makes a new store over the same directory; stores share state only through the
    // file, which each one re-reads after it changes.
    const QString dir = options_.cookieDirectory.isEmpty() ? CookieStore::defaultDirectory() : options_.cookieDirectory;
    return std::make_shared<CookieStore>(dir);
}

std::shared_ptr<CookieStore> ApiV1Service::initCookiesManager()
{
    // Clearing first makes repeated calls replace the interceptors rather than add more; the
    // cookie interceptor comes first, and send runs them in this order.
    interceptors_.clear();
    auto store = getCookieJar();
    interceptors_.push_back(std::make_shared<CookieInterceptor>(store));
    interceptors_.push_back(std::make_shared<CustomInterceptor>());
    return store;
}

QCoro::Task<ApiResponse> ApiV1Service::getRequest(QString path, QueryParameters queryParameters)
{
    RequestOptions o;
    o.method = "GET";
    o.url = requestUrl(path, queryParameters);
    co_return co_await send(std::move(o));
}

QCoro::Task<ApiResponse> ApiV1Service::postRequest(QString path, std::optional<Json> data,
                                                   std::optional<FormData> formData)
{
    // Not a coroutine: the options are built now and send's task is handed back as it is.
    return send(bodyRequest("POST", path, std::move(data), std::move(formData)));
}

QCoro::Task<ApiResponse> ApiV1Service::putRequest(QString path, std::optional<Json> data,
                                                  std::optional<FormData> formData)
{
    return send(bodyRequest("PUT", path, std::move(data), std::move(formData)));
}

RequestOptions ApiV1Service::bodyRequest(const QByteArray& method, const QString& path, std::optional<Json> data,
                                         std::optional<FormData> formData) const
{
    RequestOptions o;
    o.method = method;
    // Body requests carry no query parameters.
    o.url = requestUrl(path);
    // A form wins over JSON data.
    if (formData)
        o.formData = std::move(formData);
    else
        o.data = std::move(data);
    return o;
}

QCoro::Task<ApiResponse> ApiV1Service::deleteRequest(QString path)
{
    RequestOptions o;
    o.method = "DELETE";
    o.url = requestUrl(path);
    co_return co_await send(std::move(o));
}

QCoro::Task<ApiResponse> ApiV1Service::send(RequestOptions options)
{
    // A request keeps the interceptors it started with, even if the list is replaced meanwhile.
    const auto chain = interceptors_;
    // Interceptors may change the options, headers included, before anything below reads them.
    for (const auto& i : chain)
        i->onRequest(options);

    // Each failure path passes its error through every interceptor's onError, then throws what
    // comes back.
    auto fail = [&chain](RequestError error) -> RequestError {
        for (const auto& i : chain)
            i->onError(error);
        return error;
    };

    QNetworkRequest request(options.url);
    // Manual cookie handling both ways means the network manager neither adds nor stores cookies;
    // the interceptors decide.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Redirects are followed only when they are not less secure, so https is never followed to
    // http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Zero turns off Qt's own transfer timeout; the two timers below take its place.
    request.setTransferTimeout(0);
    for (const auto& [name, value] : options.headers)
        request.setRawHeader(name, value);

    QNetworkReply* raw = nullptr;
    // A multipart body gets its boundary content type from the network layer; JSON and empty
    // bodies are labelled application/json.
    if (options.formData) {
        QString failure;
        auto multi = buildMultipart(*options.formData, failure);
        if (!multi)
            throw fail(RequestError(RequestError::Kind::Unknown, std::nullopt, options, std::nullopt, failure));
        raw = network().sendCustomRequest(request, options.method, multi.get());
        // The multipart must live while the reply streams it, so the reply becomes its parent and
        // frees it.
        multi.release()->setParent(raw);
    } else if (options.data) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        raw = network().sendCustomRequest(request, options.method, QByteArray::fromStdString(options.data->dump()));
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // A request with no body, such as GET or DELETE, still carries the JSON content type.
        raw = network().sendCustomRequest(request, options.method);
    }
    // From here the reply is freed through deleteLater, whether the coroutine returns or throws.
    std::unique_ptr<QNetworkReply, DeleteLater> reply(raw);

    // Connecting may take connectTimeout; once the request is out, the answer may take
    // receiveTimeout between two pieces of data.
    std::optional<RequestError::Kind> timedOut;
    // The timers and timedOut live in the coroutine frame, so the references the lambdas hold stay
    // valid across the await.
    QTimer connectTimer;
    QTimer receiveTimer;
    connectTimer.setSingleShot(true);
    receiveTimer.setSingleShot(true);
    QObject::connect(&connectTimer, &QTimer::timeout, reply.get(), [&] {
        // Aborting finishes the reply; timedOut records which limit was hit so the failure is not
        // read as a plain network error.
        timedOut = RequestError::Kind::ConnectionTimeout;
        reply->abort();
    });
    QObject::connect(&receiveTimer, &QTimer::timeout, reply.get(), [&] {
        timedOut = RequestError::Kind::ReceiveTimeout;
        reply->abort();
    });
    // Once the request is out, the receive limit replaces the connect limit.
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &receiveTimer, [&] {
        connectTimer.stop();
        receiveTimer.start(options_.receiveTimeout);
    });
    // Restarting only an active timer keeps data that arrives before requestSent from starting the
    // receive limit.
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &receiveTimer, [&] {
        if (receiveTimer.isActive())
            receiveTimer.start(options_.receiveTimeout);
    });
    connectTimer.start(options_.connectTimeout);

    if (!reply->isFinished())
        co_await reply.get();
    // Finished and aborted replies both resume here; the timers stop at once so neither fires
    // after the reply has ended.
    connectTimer.stop();
    receiveTimer.stop();

    if (timedOut) {
        // The message names the limit that was exceeded: the default 50000 ms receive limit reads
        // 0:00:50.000000.
        const QString limit = durationText(*timedOut == RequestError::Kind::ConnectionTimeout ? options_.connectTimeout
                                                                                             : options_.receiveTimeout);
        const QString message = *timedOut == RequestError::Kind::ConnectionTimeout
                                    ? QStringLiteral("The request connection took longer than %1. It was aborted.").arg(limit)
                                    : QStringLiteral("The request took longer than %1 to receive data. It was aborted.").arg(limit);
        throw fail(RequestError(*timedOut, message, options));
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status attribute means no HTTP response arrived; the error carries Qt's error text and no
    // response.
    if (!status.isValid()) {
        throw fail(RequestError(RequestError::Kind::Unknown, std::nullopt, options, std::nullopt, reply->errorString()));
    }

    ApiResponse response;
    response.statusCode = status.toInt();
    response.headers = reply->rawHeaderPairs();
    const QByteArray body = reply->readAll();
    bool decodeFailed = false;
    if (isJsonLabel(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray())) {
        // A blank JSON-labelled body decodes to null; any other body is parsed without exceptions,
        // giving a discarded value when it is not JSON.
        response.data = body.trimmed().isEmpty() ? Json() : Json::parse(body.toStdString(), nullptr, false);
        if (response.data.is_discarded()) {
            decodeFailed = true;
            // The raw text is kept as a JSON string so the error thrown below still shows it.
            response.data = Json(body.toStdString());
        }
    } else {
        // Any other label, or none, gives the whole body as one JSON string: the body ok becomes
        // the string "ok".
        response.data = Json(body.toStdString());
    }

    const int code = *response.statusCode;
    // The status is checked first, so a non-2xx reply with a broken JSON body is a BadResponse
    // that carries the response, not a format error.
    if (code < 200 || code > 299) {
        const QString message = QStringLiteral("The request returned an invalid status code of %1.").arg(code);
        throw fail(RequestError(RequestError::Kind::BadResponse, message, options, std::move(response)));
    }
    if (decodeFailed) {
        // A 2xx reply whose JSON-labelled body failed to parse fails as Unknown, with the text
        // kept in the response.
        throw fail(RequestError(RequestError::Kind::Unknown, std::nullopt, options, std::move(response),
                                QStringLiteral("FormatException: the body labelled JSON is not JSON")));
    }
    // onResponse runs only for 2xx replies whose body decoded, in chain order.
    for (const auto& i : chain)
        i->onResponse(options, response);
    co_return response;
}

} // namespace kavrel
