#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <any>

namespace kavrel {

// Builds the screen for a route name with its argument. Names are compared exactly;
// an unknown name gives the splash screen.
QWidget* buildRoute(const QString& name, const std::any& argument);
// Every route name, in the table's order.
QStringList routeNames();

} // namespace kavrel
