#pragma once

#include "models/product.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <vector>

class QTimer;

namespace kavrel {

// The products on screen, in order, plus a spinner cell while a further page loads.
class ProductListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const std::vector<ProductPtr>& products() const { return products_; }
    ProductPtr at(int row) const;
    bool isLoadingCell(int row) const { return loading_ && row == int(products_.size()); }
    void setProducts(std::vector<ProductPtr> products);
    void append(const std::vector<ProductPtr>& products);
    void removeAt(int row);
    void setLoadingCell(bool on);
    bool loadingCell() const { return loading_; }
    // Marks the cells whose product (by identity) is in `selection`.
    void setSelection(const std::vector<ProductPtr>* selection);
    bool isSelected(int row) const;

private:
    std::vector<ProductPtr> products_;
    const std::vector<ProductPtr>* selection_ = nullptr;
    bool loading_ = false;
};

// Paints ProductCardHorizontal cards and the spinner cell; the card's menu offers Edit and Delete.
class ProductCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    static QRect cardRect(const QRect& cell);
    void setSpinAngle(int angle) { angle_ = angle; }

Q_SIGNALS:
    void editRequested(int row);
    void deleteRequested(int row);
    void tapped(int row);

private:
    int angle_ = 0;
};

// A two-column grid of product cards, 230 units a row, that says when its end is reached.
class ProductGrid : public QListView {
    Q_OBJECT
public:
    explicit ProductGrid(ProductListModel* model, QWidget* parent = nullptr);
    ProductListModel* products() const { return model_; }
    ProductCardDelegate* cards() const { return delegate_; }
    static constexpr int rowHeight = 230;

Q_SIGNALS:
    // The view is scrolled to the very end (or is asked to scroll on while there).
    void reachedEnd();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    ProductListModel* model_;
    ProductCardDelegate* delegate_;
    QTimer* spin_;
};

} // namespace kavrel
