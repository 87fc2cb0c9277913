/*
 * Keeps a stack of routes, each either a page or a modal overlay widget, and lets the code that
 * pushed a route co_await the value it is popped with. Every push creates a shared Result.
 * removeRoute stores the value there and resumes the waiting coroutine later from the event loop.
 * After each change, relayout shows the top page and the overlays above it, hides the pages below,
 * and routesChanged is emitted. Escape pops the top route, and snack bars are kept above every
 * route.
 */
#include "app/navigator.h"

#include "app/overlay.h"
#include "app/snack_bar_host.h"
#include "widgets/progress_indicator.h"
#include "widgets/theme.h"

#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace kavrel {

// Where a route's result waits for the coroutine that pushed it.
struct Navigator::Result {
    // Set once, when the route is removed; routes removed without a result store an empty
    // std::any.
    std::optional<std::any> value;
    // The coroutine suspended on this route. It is empty while nothing waits yet and again after
    // removeRoute has taken it.
    std::coroutine_handle<> waiter;
};

struct Navigator::Awaiter {
    std::shared_ptr<Result> result;
    // If the route was removed before the push is awaited, the value is already there and the
    // coroutine does not suspend.
    bool await_ready() const noexcept { return result->value.has_value(); }
    void await_suspend(std::coroutine_handle<> h) noexcept { result->waiter = h; }
    // Returns a copy of the stored value.
    std::any await_resume() const { return *result->value; }
};

Navigator::Navigator(RouteFactory factory, QWidget* parent) : QWidget(parent), factory_(std::move(factory))
{
    setObjectName(QStringLiteral("navigator"));
    // Strong focus lets Escape reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    snackBars_ = new SnackBarHost(this);
    GlobalServices::instance().attachNavigator(this, this);
}

Navigator::~Navigator()
{
    // Waiting pushes are never resumed once the navigator is gone.
    for (Route& r : routes_)
        r.result->waiter = {};
}

Navigator* Navigator::of(const QWidget* widget)
{
    // The search starts at the widget's parent, so a navigator passed in returns the navigator
    // above it, if any; a null widget gives null.
    for (QObject* o = widget ? widget->parent() : nullptr; o; o = o->parent()) {
        if (auto* nav = qobject_cast<Navigator*>(o))
            return nav;
    }
    return nullptr;
}

QCoro::Task<std::any> Navigator::wait(std::shared_ptr<Result> result)
{
    // Wraps the awaiter in a task, so callers can co_await the route's result or ignore it.
    co_return co_await Awaiter{std::move(result)};
}

std::shared_ptr<Navigator::Result> Navigator::addRoute(const QString& name, QWidget* widget, bool overlay)
{
    // Reparenting makes the navigator delete the widget if the route is never removed.
    widget->setParent(this);
    auto result = std::make_shared<Result>();
    routes_.push_back(Route{name, widget, overlay, result});
    relayout();
    // Focus moves to the new route so that key presses reach it first.
    widget->setFocus();
    Q_EMIT routesChanged();
    return result;
}

void Navigator::removeRoute(std::size_t index, std::any value)
{
    // Copied before the erase, so the widget and the result stay reachable after the entry is
    // gone.
    Route route = routes_[index];
    routes_.erase(routes_.begin() + std::ptrdiff_t(index));
    if (route.widget) {
        route.widget->hide();
        // deleteLater, because removal can run from a signal of this same widget, as pushOverlay's
        // dismiss handler does.
        route.widget->deleteLater();
    }
    route.result->value = std::move(value);
    // The pusher resumes from the event loop, never inside the navigator's own change.
    if (auto waiter = std::exchange(route.result->waiter, {})) {
        QTimer::singleShot(0, this, [waiter] { waiter.resume(); });
    }
}

QCoro::Task<std::any> Navigator::pushNamed(QString name, std::any argument)
{
    // The factory builds the page from the name and argument; the returned task resolves with the
    // value the page is popped with.
    QWidget* page = factory_(name, argument);
    return wait(addRoute(name, page, false));
}

QCoro::Task<std::any> Navigator::pushReplacementNamed(QString name, std::any argument, std::any result)
{
    QWidget* page = factory_(name, argument);
    std::optional<std::size_t> replaced;
    // The old top is recorded before the push; after addRoute it sits directly below the new route
    // at the same index.
    if (!routes_.empty())
        replaced = routes_.size() - 1;
    auto waiting = addRoute(name, page, false);
    if (replaced)
        removeRoute(*replaced, std::move(result));
    relayout();
    Q_EMIT routesChanged();
    return wait(waiting);
}

QCoro::Task<std::any> Navigator::replaceRoute(QWidget* which, QString name, std::any argument)
{
    auto at = std::find_if(routes_.begin(), routes_.end(), [which](const Route& r) { return r.widget == which; });
    // An unknown widget, or the top route itself, falls back to replacing the top, which passes
    // the default result to its pusher.
    if (at == routes_.end() || at + 1 == routes_.end())
        return pushReplacementNamed(std::move(name), std::move(argument));
    const std::size_t index = std::size_t(at - routes_.begin());
    QWidget* page = factory_(name, argument);
    page->setParent(this);
    auto result = std::make_shared<Result>();
    // The new route is inserted just above the old one, then the old one is removed, so the new
    // route takes its index. Routes above keep their places, and the new page does not receive
    // focus.
    routes_.insert(routes_.begin() + std::ptrdiff_t(index) + 1, Route{name, page, false, result});
    removeRoute(index, {});
    relayout();
    Q_EMIT routesChanged();
    return wait(result);
}

QCoro::Task<std::any> Navigator::pushNamedAndRemoveUntil(QString name, RoutePredicate keep, std::any argument)
{
    QWidget* page = factory_(name, argument);
    auto waiting = addRoute(name, page, false);
    // Routes directly under the new one are removed from the top down until keep accepts a name;
    // with no keep, only the new route remains. Example: [/, /list, /item] plus /home, with keep
    // matching /, leaves [/, /home].
    while (routes_.size() > 1) {
        const std::size_t below = routes_.size() - 2;
        if (keep && keep(routes_[below].name))
            break;
        removeRoute(below, {});
    }
    relayout();
    Q_EMIT routesChanged();
    return wait(waiting);
}

QCoro::Task<std::any> Navigator::pushOverlay(QWidget* content, OverlayPlacement placement, bool dismissible, QString name)
{
    auto* frame = new ModalOverlay(content, placement == OverlayPlacement::Bottom, dismissible);
    connect(frame, &ModalOverlay::dismissRequested, this, [this, frame] {
        // Dismissal pops only while this frame is the top route, so a late signal cannot close a
        // different route.
        if (!routes_.empty() && routes_.back().widget == frame)
            pop();
    });
    return wait(addRoute(name, frame, true));
}

void Navigator::pop(std::any result)
{
    // A lone overlay can still be popped, which leaves the stack empty.
    if (routes_.empty())
        return;
    // The last route stays: there is nothing to go back to.
    if (routes_.size() == 1 && !routes_.back().overlay)
        return;
    removeRoute(routes_.size() - 1, std::move(result));
    relayout();
    Q_EMIT routesChanged();
}

void Navigator::popUntil(const RoutePredicate& stop)
{
    bool changed = false;
    // Stops when stop accepts the top route's name or when one route remains; without stop it pops
    // down to the first route.
    while (routes_.size() > 1 && !(stop && stop(routes_.back().name))) {
        removeRoute(routes_.size() - 1, {});
        changed = true;
    }
    if (changed) {
        relayout();
        Q_EMIT routesChanged();
    }
}

void Navigator::popUntilFirst()
{
    // A predicate that never accepts leaves only the bottom route.
    popUntil([](const QString&) { return false; });
}

QStringList Navigator::routeNames() const
{
    QStringList names;
    for (const Route& r : routes_)
        names << r.name;
    return names;
}

QWidget* Navigator::topWidget() const
{
    return routes_.empty() ? nullptr : routes_.back().widget.data();
}

QWidget* Navigator::topPage() const
{
    // Returns the nearest page below any overlays; null when the stack is empty or holds only
    // overlays.
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
        if (!it->overlay)
            return it->widget;
    }
    return nullptr;
}

void Navigator::relayout()
{
    // The top page and the overlays above it show; pages further down wait hidden.
    std::size_t firstShown = 0;
    // Example: [page, page, overlay] gives firstShown 1, so the second page and the overlay show
    // and the first page hides. With no page at all, firstShown stays 0 and every route shows.
    for (std::size_t i = routes_.size(); i-- > 0;) {
        if (!routes_[i].overlay) {
            firstShown = i;
            break;
        }
    }
    for (std::size_t i = 0; i < routes_.size(); ++i) {
        QWidget* w = routes_[i].widget;
        // A route whose widget is already gone is skipped.
        if (!w)
            continue;
        w->setGeometry(rect());
        if (i >= firstShown) {
            w->show();
            // Raising in stack order puts later routes on top of earlier ones.
            w->raise();
        } else {
            w->hide();
        }
    }
    // Snack bars are raised last, so they stay above every route.
    snackBars_->raise();
    snackBars_->reposition();
}

void Navigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void Navigator::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !routes_.empty()) {
        // A top overlay closes on Escape only if it is dismissible; a page pops only when canPop
        // allows. Escape is consumed either way.
        if (auto* overlay = qobject_cast<ModalOverlay*>(routes_.back().widget.data())) {
            if (overlay->isDismissible())
                pop();
        } else if (canPop()) {
            pop();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void Navigator::showSnackBar(SnackKind kind, const QString& message)
{
    snackBars_->enqueue(kind, message);
}

void Navigator::showBottomSheetLoader()
{
    // The loader overlay is not dismissible, so Escape leaves it open, and its task result is
    // discarded; a pop removes it.
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("loaderSheet"));
    sheet->setMinimumHeight(120);
    auto* column = new QVBoxLayout(sheet);
    auto* spinner = new ProgressIndicator(theme::accent(), 4, sheet);
    spinner->setFixedSize(40, 40);
    column->addWidget(spinner, 0, Qt::AlignCenter);
    pushOverlay(sheet, OverlayPlacement::Bottom, false, QStringLiteral("loader"));
}

} // namespace kavrel
