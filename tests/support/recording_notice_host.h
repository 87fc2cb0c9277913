#pragma once

#include "services/global.h"

#include <QObject>
#include <QStringList>
#include <vector>

namespace kavrel::test {

// Stands in for the root navigator: records every notice and loader request.
class RecordingNoticeHost : public QObject, public NoticeHost {
public:
    struct Notice {
        SnackKind kind;
        QString message;
    };

    void showSnackBar(SnackKind kind, const QString& message) override { notices.push_back({kind, message}); }
    void showBottomSheetLoader() override { ++loaders; }

    // Attaches itself as the root navigator of GlobalServices.
    void attach() { GlobalServices::instance().attachNavigator(this, this); }
    QStringList messages() const
    {
        QStringList out;
        for (const auto& n : notices)
            out << n.message;
        return out;
    }

    std::vector<Notice> notices;
    int loaders = 0;
};

} // namespace kavrel::test
