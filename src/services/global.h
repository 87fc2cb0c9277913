#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace kavrel {

enum class SnackKind { Error, Info, Success };

// What the root navigator offers for app-wide notices. The application shell implements it
// with widgets; tests implement it by recording.
class NoticeHost {
public:
    virtual ~NoticeHost() = default;
    virtual void showSnackBar(SnackKind kind, const QString& message) = 0;
    virtual void showBottomSheetLoader() = 0;
};

// App-wide notices and the loader, reachable from any layer through the locator.
// Every call does nothing while no root navigator is attached (or after it is gone).
class GlobalServices {
public:
    // navigator is the root navigator's object; host is its notice side (often the same object).
    void attachNavigator(QObject* navigator, NoticeHost* host);
    QObject* navigatorKey() const { return navigator_.data(); }

    void errorSnackBar(const QString& message);
    void infoSnackBar(const QString& message);
    void successSnackBar();
    // A notice of any kind with its own text (the screens' own green notices).
    void showSnackBar(SnackKind kind, const QString& message);
    void showBottomSheetLoader();

    static GlobalServices& instance(); // from the locator

private:
    NoticeHost* host() const;

    QPointer<QObject> navigator_;
    NoticeHost* host_ = nullptr;
};

// Registers GlobalServices in the locator as a lazily created single instance.
void registerGlobalServices();

} // namespace kavrel
