/*
 * Builds a page's top bar and the frame that stacks the bar above a body. AppBar lays out, in one
 * row, an optional leading button, a stretching title and any actions added later. The back button
 * pops the nearest Navigator. The menu button only emits menuRequested, leaving the screen to
 * respond.
 */
#include "widgets/app_bar.h"

#include "app/navigator.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kavrel {

AppBar::AppBar(const QString& title, Leading leading, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appBar"));
    setFixedHeight(56);
    setAutoFillBackground(true);
    setBackground(theme::scaffold());
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(8, 0, 12, 0);
    row_->setSpacing(8);
    if (leading != Leading::None) {
        leading_ = new QToolButton(this);
        // The leading kind sets the button's object name, icon and tooltip together. Any kind
        // other than Back is treated as the menu.
        leading_->setObjectName(leading == Leading::Back ? QStringLiteral("backButton") : QStringLiteral("menuButton"));
        leading_->setIcon(theme::icon(leading == Leading::Back ? QStringLiteral("arrow_back") : QStringLiteral("menu"), 24));
        leading_->setIconSize(QSize(24, 24));
        leading_->setAutoRaise(true);
        leading_->setFixedSize(40, 40);
        leading_->setCursor(Qt::PointingHandCursor);
        row_->addWidget(leading_);
        if (leading == Leading::Back) {
            leading_->setToolTip(tr("Back"));
            connect(leading_, &QToolButton::clicked, this, [this] {
                // With no Navigator above the bar, a back press does nothing.
                if (auto* nav = Navigator::of(this))
                    nav->pop();
            });
        } else {
            leading_->setToolTip(tr("Menu"));
            connect(leading_, &QToolButton::clicked, this, &AppBar::menuRequested);
        }
    }
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("appBarTitle"));
    title_->setFont(theme::font(theme::FontRole::Body, 20));
    // The font is copied and set again because setWeight changes only the copy. The result is
    // theme::font at size 20, made bold.
    QFont f = title_->font();
    f.setWeight(QFont::Bold);
    title_->setFont(f);
    // A stretch of 1 lets the title take the spare width, so actions added later sit at the right
    // edge.
    row_->addWidget(title_, 1);
}

void AppBar::setTitle(const QString& title)
{
    title_->setText(title);
}

QString AppBar::title() const
{
    return title_->text();
}

void AppBar::setBackground(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    // The Window role is painted only because autoFillBackground was turned on in the constructor.
    setPalette(pal);
}

void AppBar::addAction(QWidget* action)
{
    row_->addWidget(action);
}

QWidget* scaffold(QWidget* page, AppBar* bar, QWidget* body)
{
    // A name the page already has is kept; only an unnamed page is called "page".
    page->setObjectName(page->objectName().isEmpty() ? QStringLiteral("page") : page->objectName());
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, theme::scaffold());
    page->setPalette(pal);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (bar)
        column->addWidget(bar);
    // The body gets stretch 1 and fills the height below the bar. With a null bar, the body fills
    // the whole page.
    column->addWidget(body, 1);
    return page;
}

} // namespace kavrel
