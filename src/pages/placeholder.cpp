#include "pages/placeholder.h"

#include "widgets/app_bar.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kavrel {

PlaceholderPage::PlaceholderPage(const QString& title, const QString& route, QWidget* parent)
    : QWidget(parent), route_(route)
{
    setObjectName(QStringLiteral("placeholder"));
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->addStretch();
    auto* icon = new QLabel(body);
    icon->setPixmap(theme::iconPixmap(QStringLiteral("construction"), 64, theme::grey()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* text = new QLabel(tr("%1 is on its way.").arg(title), body);
    text->setFont(theme::titleLarge());
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto* routeText = new QLabel(route, body);
    routeText->setObjectName(QStringLiteral("placeholderRoute"));
    routeText->setAlignment(Qt::AlignCenter);
    routeText->setStyleSheet(QStringLiteral("color: %1;").arg(theme::grey().name()));
    column->addWidget(routeText);
    column->addStretch();
    scaffold(this, new AppBar(title, AppBar::Leading::Back, this), body);
}

} // namespace kavrel
