/*
 * Builds the root window: a margin-free column holding one navigator that makes pages through
 * buildRoute, sized 1280 by 800 and opened at route "/".
 */
#include "app/my_app.h"

#include "app/navigator.h"
#include "app/routes.h"

#include <QVBoxLayout>

namespace kavrel {

MyApp::MyApp(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("myApp"));
    setWindowTitle(QStringLiteral("Kavrel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    navigator_ = new Navigator(&buildRoute, this);
    column->addWidget(navigator_);
    resize(1280, 800);
    navigator_->pushNamed(QStringLiteral("/"));
}

} // namespace kavrel
