#pragma once

#include "models/product.h"
#include "services/product.h"

#include <QWidget>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace kavrel {

class CustomTextField;
class ProductCubit;
class ProductGrid;
class ProductListModel;

// The paged inventory with search, delete and edit, shared by the product list and the picker.
// Pages are appended as the grid reaches its end; typing searches; clearing the search brings
// the inventory back; closing the editor refreshes what is shown.
class ProductBrowser : public QWidget {
    Q_OBJECT
public:
    explicit ProductBrowser(QWidget* parent = nullptr);
    ~ProductBrowser() override;

    ProductListModel* model() const { return model_; }
    ProductGrid* grid() const { return grid_; }
    CustomTextField* searchField() const { return search_; }
    int pageCounter() const { return page_; }
    bool isLoading() const { return loading_; }
    // Empty-state texts ("No products yet", "No products found"), or empty while the grid shows.
    QString emptyText() const;

    // What the screen's own buttons and menus do.
    void openEditor(const std::optional<QString>& productId);
    void deleteAt(int row);
    void onSearchChanged(const QString& text);
    // The grid reached its end: ask for the next page.
    void loadNextPage();

Q_SIGNALS:
    void cellTapped(int row);
    // The shown list changed (pages, search results, refresh, delete).
    void listChanged();

private:
    QCoro::Task<> fetch(int page);
    QCoro::Task<> search(QString text, int generation);
    QCoro::Task<> editAndRefresh(std::optional<QString> productId);
    QCoro::Task<> refresh();
    void showList();

    std::shared_ptr<ProductCubit> cubit_;
    SearchProductServices services_;
    ProductListModel* model_;
    ProductGrid* grid_;
    CustomTextField* search_;
    QStackedLayout* stack_;
    QWidget* spinner_;
    QWidget* emptyBox_;
    QLabel* emptyLabel_;
    QWidget* gridBox_;
    int page_ = 1;
    bool loading_ = false;
    bool firstPageArrived_ = false;
    bool failed_ = false; // the first page could not be loaded
    QPushButton* addButton_ = nullptr;
    QString searchText_;
    int searchGeneration_ = 0;
};

} // namespace kavrel
