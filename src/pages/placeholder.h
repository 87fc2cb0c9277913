#pragma once

#include <QWidget>

namespace kavrel {

// Stands for a screen that is not built yet; it names its route.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString& title, const QString& route, QWidget* parent = nullptr);
    QString route() const { return route_; }

private:
    QString route_;
};

} // namespace kavrel
