#pragma once

#include "core/json_read.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <optional>
#include <utility>
#include <vector>

namespace kavrel {

// What a caller gets back: the status, the body decoded as JSON when the server labelled it
// JSON (otherwise the text as a JSON string), and the headers.
struct ApiResponse {
    std::optional<int> statusCode;
    Json data;
    QList<QPair<QByteArray, QByteArray>> headers;

    // The caller convention: an absent status counts as 400.
    int statusOr400() const { return statusCode.value_or(400); }
    QByteArray header(const QByteArray& name) const;
};

using QueryParameters = std::vector<std::pair<QString, QString>>;

struct FormFile {
    QString field;
    QString path;
    QString fileName; // last segment of the path when empty
};

// A multipart form: text parts in order, then file parts.
struct FormData {
    std::vector<std::pair<QString, QString>> fields;
    std::vector<FormFile> files;
};

// One request as the interceptors see it.
struct RequestOptions {
    QByteArray method;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<Json> data;
    std::optional<FormData> formData;

    void setHeader(const QByteArray& name, const QByteArray& value);
};

} // namespace kavrel
