#pragma once

#include <QString>
#include <stdexcept>

namespace kavrel {

// A body that breaks a record's reading rules. The message names the key and the rule.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace kavrel
