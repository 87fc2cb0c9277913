/*
 * Paints a splash picture and, after a delay, replaces itself with the dashboard or the sign-in
 * route. The delay is one value shared by all instances and can be changed through static
 * accessors. The signed-in check is made when the screen is constructed, before the timer starts.
 */
#include "pages/splash.h"

#include "app/navigator.h"
#include "services/api_v1.h"
#include "services/task_util.h"
#include "widgets/theme.h"

#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>
#include <QTimer>
#include <qcoro/qcorotimer.h>

namespace kavrel {

namespace {
// The default is 6000 milliseconds; setDelay changes it for every splash created afterwards.
std::chrono::milliseconds gDelay{6000};
}

void SplashScreen::setDelay(std::chrono::milliseconds delay)
{
    gDelay = delay;
}

std::chrono::milliseconds SplashScreen::delay()
{
    return gDelay;
}

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent), picture_(new QSvgRenderer(QStringLiteral(":/assets/icon/splash.svg"), this))
{
    setObjectName(QStringLiteral("splash"));
    startDetached(check(), "splash");
}

QCoro::Task<> SplashScreen::check()
{
    QPointer guard(this);
    ApiV1Service& api = ApiV1Service::shared();
    const auto store = api.initCookiesManager();
    // Any cookie the store would send to the server counts as signed in.
    const bool signedIn = !store->loadForRequest(api.serverRoot()).isEmpty();
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(gDelay);
    co_await timer;
    if (!guard)
        co_return;
    if (auto* nav = Navigator::of(this))
        nav->replaceRoute(this, signedIn ? QStringLiteral("/home") : QStringLiteral("/sign-in"));
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), theme::splash());
    // The picture, centred and scaled to fit.
    QSizeF size = picture_->defaultSize();
    // The picture keeps its aspect ratio inside 80% of each side. For example, a default size of
    // 200×100 on a 1000×600 widget scales to 800×400, placed at (100, 100).
    size.scale(QSizeF(width() * 0.8, height() * 0.8), Qt::KeepAspectRatio);
    const QRectF box((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    picture_->render(&p, box);
}

} // namespace kavrel
