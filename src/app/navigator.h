#pragma once

#include "services/global.h"

#include <QPointer>
#include <QWidget>
#include <any>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace kavrel {

class SnackBarHost;

// One stack of routes inside the main window. Page routes fill the navigator and keep their
// state while covered; overlay routes (dialogs, bottom sheets, the loader) are drawn over
// the route under them and are modal. Every push completes with the value given to the pop
// that removes its route (an empty std::any when none was given).
class Navigator : public QWidget, public NoticeHost {
    Q_OBJECT
public:
    // Builds the page for a route name and its argument.
    using RouteFactory = std::function<QWidget*(const QString& name, const std::any& argument)>;
    using RoutePredicate = std::function<bool(const QString& name)>;

    explicit Navigator(RouteFactory factory, QWidget* parent = nullptr);
    ~Navigator() override;

    // The navigator that holds this widget, or null.
    static Navigator* of(const QWidget* widget);

    QCoro::Task<std::any> pushNamed(QString name, std::any argument = {});
    // Replaces the top route; the replaced route's push completes with `result`.
    QCoro::Task<std::any> pushReplacementNamed(QString name, std::any argument = {}, std::any result = {});
    // Replaces the route of `which` (a route's widget) in its place in the stack; the top
    // route when `which` is not found.
    QCoro::Task<std::any> replaceRoute(QWidget* which, QString name, std::any argument = {});
    // Pushes, then removes every route below the new one until `keep` says stop (never: all).
    QCoro::Task<std::any> pushNamedAndRemoveUntil(QString name, RoutePredicate keep, std::any argument = {});
    // Shows a modal overlay route. A dismissible one is popped by a tap outside its content or Escape.
    enum class OverlayPlacement { Center, Bottom };
    QCoro::Task<std::any> pushOverlay(QWidget* content, OverlayPlacement placement, bool dismissible = true,
                                      QString name = QStringLiteral("overlay"));

    void pop(std::any result = {});
    void popUntil(const RoutePredicate& stop);
    // Pops every route above the first.
    void popUntilFirst();
    bool canPop() const { return routes_.size() > 1; }

    int depth() const { return int(routes_.size()); }
    QStringList routeNames() const;
    QWidget* topWidget() const;
    // The route widget of the top page route (overlays excluded).
    QWidget* topPage() const;
    SnackBarHost* snackBars() const { return snackBars_; }

    // NoticeHost
    void showSnackBar(SnackKind kind, const QString& message) override;
    void showBottomSheetLoader() override;

Q_SIGNALS:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Result;
    struct Route {
        QString name;
        QPointer<QWidget> widget; // the page, or the overlay frame
        bool overlay = false;
        std::shared_ptr<Result> result;
    };
    struct Awaiter;

    std::shared_ptr<Result> addRoute(const QString& name, QWidget* widget, bool overlay);
    void removeRoute(std::size_t index, std::any result);
    void relayout();
    static QCoro::Task<std::any> wait(std::shared_ptr<Result> result);

    RouteFactory factory_;
    std::vector<Route> routes_;
    SnackBarHost* snackBars_;
};

} // namespace kavrel
