#pragma once

#include "models/product.h"

#include <QWidget>
#include <vector>

class QPushButton;

namespace kavrel {

class AppBar;
class ProductBrowser;
class CustomButton;

// A round add button floating over a page's bottom right corner.
QPushButton* floatingAddButton(QWidget* page);

// The inventory: a grid of product cards with search, paging, edit, delete and add.
class SearchProductListScreen : public QWidget {
    Q_OBJECT
public:
    explicit SearchProductListScreen(QWidget* parent = nullptr);
    ProductBrowser* browser() const { return browser_; }
    QPushButton* addButton() const { return add_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ProductBrowser* browser_;
    AppBar* bar_;
    QPushButton* add_;
};

// The inventory with selection, for building a sale or a purchase. Closes with the selected
// products (in the order they were picked) when "Continue" is pressed.
class SelectProductScreen : public QWidget {
    Q_OBJECT
public:
    explicit SelectProductScreen(QWidget* parent = nullptr);
    ProductBrowser* browser() const { return browser_; }
    const std::vector<ProductPtr>& selection() const { return products_; }
    void toggle(int row);
    void onContinue();
    CustomButton* continueButton() const { return continue_; }
    QPushButton* addButton() const { return add_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ProductBrowser* browser_;
    AppBar* bar_;
    std::vector<ProductPtr> products_;
    CustomButton* continue_;
    QPushButton* add_;
};

// The argument the order builders hand to "/select-product-screen" (the screen reads none).
struct ProductListPageArgs {};

} // namespace kavrel
