/*
 * Builds two screens around a ProductBrowser. The inventory screen adds a round floating add
 * button, kept at its bottom-right corner on each resize. The picker screen keeps an ordered list
 * of selected product records, shares it with the list model so cards can show their state, and on
 * Continue pops the route with that list. Both screens size their app bar title from the screen
 * height.
 */
#include "pages/product_list.h"

#include "app/navigator.h"
#include "app/snack_bar_host.h"
#include "pages/product_browser.h"
#include "services/global.h"
#include "widgets/app_bar.h"
#include "widgets/custom_button.h"
#include "widgets/product_grid.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavrel {

namespace {

AppBar* productListBar(QWidget* page)
{
    auto* bar = new AppBar(QObject::tr("Product List"), AppBar::Leading::Back, page);
    return bar;
}

// "Product List" in the bold role, sized to the screen: its height divided by 45.
void sizeTitle(AppBar* bar, int screenHeight)
{
    // The title size is the height divided by 45, never below 18. For example, a height of 900
    // gives 20, while 720 gives 16, which is raised to 18.
    if (auto* title = bar->findChild<QLabel*>(QStringLiteral("appBarTitle")))
        title->setFont(theme::font(theme::FontRole::GilroyBold, qMax(18, screenHeight / 45)));
}

} // namespace

QPushButton* floatingAddButton(QWidget* page)
{
    auto* add = new QPushButton(page);
    add->setObjectName(QStringLiteral("addButton"));
    add->setToolTip(QObject::tr("Add a product"));
    add->setIcon(theme::icon(QStringLiteral("add"), 40, Qt::white));
    add->setIconSize(QSize(40, 40));
    add->setFixedSize(64, 64);
    add->setCursor(Qt::PointingHandCursor);
    // A border radius of half the 64-pixel side turns the button into a circle, and the pressed
    // state uses a 20% darker accent.
    add->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 32px; border: none; }"
                                      "QPushButton:pressed { background: %2; }")
                           .arg(theme::accent().name(), theme::accent().darker(120).name()));
    return add;
}

SearchProductListScreen::SearchProductListScreen(QWidget* parent) : QWidget(parent)
{
    browser_ = new ProductBrowser(this);
    bar_ = productListBar(this);
    scaffold(this, bar_, browser_);
    add_ = floatingAddButton(this);
    connect(add_, &QPushButton::clicked, this, [this] { browser_->openEditor(std::nullopt); });
}

void SearchProductListScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sizeTitle(bar_, height());
    // Placed by hand rather than by a layout, 24 pixels from the right and bottom edges, then
    // raised so it stays above the browser.
    add_->move(width() - add_->width() - 24, height() - add_->height() - 24);
    add_->raise();
}

SelectProductScreen::SelectProductScreen(QWidget* parent) : QWidget(parent)
{
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 12);
    browser_ = new ProductBrowser(body);
    column->addWidget(browser_, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 8, 24, 0);
    CustomButton::Params p;
    p.title = tr("Continue");
    p.type = ButtonType::normal;
    p.onPressed = [this] { onContinue(); };
    continue_ = new CustomButton(p, body);
    continue_->setObjectName(QStringLiteral("continueButton"));
    row->addWidget(continue_);
    row->addStretch();
    add_ = floatingAddButton(body);
    row->addWidget(add_);
    column->addLayout(row);
    bar_ = productListBar(this);
    scaffold(this, bar_, body);
    // The model is given a pointer to this screen's vector, so the vector must outlive the model's
    // use of it.
    browser_->model()->setSelection(&products_);
    connect(browser_, &ProductBrowser::cellTapped, this, &SelectProductScreen::toggle);
    connect(add_, &QPushButton::clicked, this, [this] { browser_->openEditor(std::nullopt); });
}

void SelectProductScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sizeTitle(bar_, height());
    // The Continue button is half the width, but never narrower than 300 pixels.
    continue_->setFixedWidth(qMax(300, width() / 2));
}

void SelectProductScreen::toggle(int row)
{
    const ProductPtr product = browser_->model()->at(row);
    if (!product)
        return;
    // Selection is by record: the same record again unselects it.
    auto it = std::find(products_.begin(), products_.end(), product);
    if (it != products_.end())
        products_.erase(it);
    else
        products_.push_back(product);
    qInfo().noquote() << "selected" << products_.size() << "products";
    browser_->model()->setSelection(&products_);
}

void SelectProductScreen::onContinue()
{
    // With nothing picked, the screen stays open and an error snack bar is shown.
    if (products_.empty()) {
        GlobalServices::instance().errorSnackBar(QStringLiteral("Please select products before continuing"));
        return;
    }
    if (auto* nav = Navigator::of(this))
        nav->pop(std::any(products_));
}

} // namespace kavrel
