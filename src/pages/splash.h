#pragma once

#include <QWidget>
#include <chrono>
#include <qcoro/qcorotask.h>

class QSvgRenderer;

namespace kavrel {

// Shown at start and for every unknown route name. Installs the HTTP client's interceptors,
// looks for a stored cookie for the server and, after its delay, replaces itself with the
// dashboard (a cookie was found) or the sign-in screen.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);
    // 6 s; tests shorten it.
    static void setDelay(std::chrono::milliseconds delay);
    static std::chrono::milliseconds delay();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> check();
    QSvgRenderer* picture_;
};

} // namespace kavrel
