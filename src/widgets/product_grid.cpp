/*
 * Shows products as a two-column wrapping list of painted cards. ProductListModel holds the
 * products plus an optional trailing loading row. It also points at a selection list kept
 * elsewhere, which it compares against. ProductCardDelegate paints each row as a product card or a
 * spinner and turns clicks into tapped, editRequested or deleteRequested with the row number.
 * ProductGrid lays out the cells and emits reachedEnd at the bottom so more can be loaded. It also
 * drives the spinner with a timer and repaints when any picture arrives.
 */
#include "widgets/product_grid.h"

#include "widgets/network_image.h"
#include "widgets/product_cards.h"
#include "widgets/theme.h"

#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace kavrel {

int ProductListModel::rowCount(const QModelIndex& parent) const
{
    // The loading row, when present, is counted after all products.
    return parent.isValid() ? 0 : int(products_.size()) + (loading_ ? 1 : 0);
}

QVariant ProductListModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        // at() returns null for the loading row, so that row has no text.
        if (const ProductPtr p = at(index.row()))
            return p->name.value_or(QString());
    }
    return {};
}

ProductPtr ProductListModel::at(int row) const
{
    return row >= 0 && row < int(products_.size()) ? products_[std::size_t(row)] : nullptr;
}

void ProductListModel::setProducts(std::vector<ProductPtr> products)
{
    beginResetModel();
    products_ = std::move(products);
    endResetModel();
}

void ProductListModel::append(const std::vector<ProductPtr>& products)
{
    if (products.empty())
        return;
    const int first = int(products_.size());
    // For example, 10 products plus 5 new ones inserts rows 10 to 14. A loading row sitting at row
    // 10 moves to 15, so it stays last.
    beginInsertRows({}, first, first + int(products.size()) - 1);
    products_.insert(products_.end(), products.begin(), products.end());
    endInsertRows();
}

void ProductListModel::removeAt(int row)
{
    if (row < 0 || row >= int(products_.size()))
        return;
    beginRemoveRows({}, row, row);
    products_.erase(products_.begin() + row);
    endRemoveRows();
}

void ProductListModel::setLoadingCell(bool on)
{
    // Returning early avoids announcing an insert or removal of a row that is already in that
    // state.
    if (on == loading_)
        return;
    const int row = int(products_.size());
    if (on) {
        beginInsertRows({}, row, row);
        loading_ = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, row, row);
        loading_ = false;
        endRemoveRows();
    }
}

void ProductListModel::setSelection(const std::vector<ProductPtr>* selection)
{
    // Only the pointer is kept and read on every paint, so the vector has to stay alive while it
    // is set, or be replaced by null.
    selection_ = selection;
    // Repainting every product row refreshes the tick marks.
    if (!products_.empty())
        Q_EMIT dataChanged(index(0), index(int(products_.size()) - 1));
}

bool ProductListModel::isSelected(int row) const
{
    const ProductPtr p = at(row);
    return p && selection_ && std::find(selection_->begin(), selection_->end(), p) != selection_->end();
}

QRect ProductCardDelegate::cardRect(const QRect& cell)
{
    // The card is 200 tall, centred in its 230-unit cell, with a little room at the sides.
    return QRect(cell.left() + 8, cell.top() + (cell.height() - ProductCardHorizontal::height) / 2, cell.width() - 16,
                 ProductCardHorizontal::height);
}

void ProductCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = static_cast<const ProductListModel*>(index.model());
    if (model->isLoadingCell(index.row())) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPen pen(theme::accent(), 4, Qt::SolidLine, Qt::RoundCap);
        painter->setPen(pen);
        QRect spinner(0, 0, 36, 36);
        spinner.moveCenter(option.rect.center());
        // Angles are in 1/16 degree. Negating angle_ moves the arc's start clockwise as the angle
        // grows; the arc covers 270 degrees.
        painter->drawArc(spinner, -angle_ * 16, 270 * 16);
        painter->restore();
        return;
    }
    const ProductPtr product = model->at(index.row());
    if (!product)
        return;
    // A picture not yet loaded paints as the placeholder. The fetch started here ends in
    // ImageCache::finished, which repaints the viewport.
    const QPixmap picture = product->image ? ImageCache::instance().get(QUrl(*product->image)) : QPixmap();
    ProductCardHorizontal::paint(*painter, cardRect(option.rect), *product, picture, model->isSelected(index.row()));
}

QSize ProductCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // 300 is used when the option carries no width yet.
    return QSize(option.rect.width() > 0 ? option.rect.width() : 300, ProductGrid::rowHeight);
}

bool ProductCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    // Events other than a release are not handled here and go to the view's default handling.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* products = static_cast<const ProductListModel*>(model);
    if (products->isLoadingCell(index.row()))
        return true;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QRect card = cardRect(option.rect);
    const int row = index.row();
    if (ProductCardHorizontal::menuButton(card).contains(mouse->position().toPoint())) {
        // The menu is parented to the view and deletes itself on close.
        auto* menu = new QMenu(const_cast<QWidget*>(option.widget));
        menu->setObjectName(QStringLiteral("cardMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setStyleSheet(QStringLiteral("QMenu { background: white; padding: 4px; border: 1px solid #e0e0e0; }"
                                           "QMenu::item { padding: 8px 28px; font-size: 15px; }"
                                           "QMenu::item:selected { background: #eeeeee; color: black; }"));
        QAction* edit = menu->addAction(tr("Edit"));
        edit->setData(0);
        // The Delete entry is red.
        auto* remove = new QWidgetAction(menu);
        remove->setData(1);
        auto* red = new QPushButton(tr("Delete"));
        red->setObjectName(QStringLiteral("deleteEntry"));
        red->setFlat(true);
        red->setCursor(Qt::PointingHandCursor);
        red->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; padding: 8px 28px; font-size: 15px;"
                                          " border: none; background: transparent; }"
                                          "QPushButton:hover { background: #eeeeee; }")
                               .arg(theme::error().name()));
        remove->setDefaultWidget(red);
        menu->addAction(remove);
        connect(red, &QPushButton::clicked, menu, [remove, menu] {
            remove->trigger();
            menu->close();
        });
        // The row is captured when the menu opens, so a later choice reports that row number even
        // if the rows have changed meanwhile.
        connect(edit, &QAction::triggered, this, [this, row] { Q_EMIT editRequested(row); });
        connect(remove, &QAction::triggered, this, [this, row] { Q_EMIT deleteRequested(row); });
        const QWidget* view = option.widget;
        menu->popup(view ? view->mapToGlobal(mouse->position().toPoint()) : mouse->globalPosition().toPoint());
        return true;
    }
    // Clicks in the cell margin outside the card are consumed without a tap.
    if (card.contains(mouse->position().toPoint()))
        Q_EMIT tapped(row);
    return true;
}

ProductGrid::ProductGrid(ProductListModel* model, QWidget* parent)
    : QListView(parent), model_(model), delegate_(new ProductCardDelegate(this)), spin_(new QTimer(this))
{
    setObjectName(QStringLiteral("productGrid"));
    setModel(model_);
    setItemDelegate(delegate_);
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    // Qt's own selection is off; the ticks come from the model's selection list.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    verticalScrollBar()->setSingleStep(40);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Requiring value > 0 keeps a list with no scroll range from emitting here; wheelEvent
        // covers that case.
        if (value > 0 && value == verticalScrollBar()->maximum())
            Q_EMIT reachedEnd();
    });
    // The spinner cell turns while it is there.
    spin_->setInterval(30);
    connect(spin_, &QTimer::timeout, this, [this] {
        // Each 30 ms tick adds 12 degrees, so one full turn takes 30 ticks, 900 ms.
        static int angle = 0;
        angle = (angle + 12) % 360;
        delegate_->setSpinAngle(angle);
        if (model_->loadingCell())
            viewport()->update();
    });
    // After any row change the timer runs only while the loading row exists.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { model_->loadingCell() ? spin_->start() : spin_->stop(); });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { model_->loadingCell() ? spin_->start() : spin_->stop(); });
    // Any picture arriving repaints the whole viewport. The connection ends with the viewport.
    connect(&ImageCache::instance(), &ImageCache::finished, viewport(), [this] { viewport()->update(); });
}

void ProductGrid::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // Two columns that always fit side by side (the scroll bar is always there).
    setGridSize(QSize(qMax(200, (viewport()->width() - 2) / 2), rowHeight));
}

void ProductGrid::wheelEvent(QWheelEvent* event)
{
    // A grid shorter than the screen can still be "scrolled" to its end.
    if (event->angleDelta().y() < 0 && verticalScrollBar()->value() == verticalScrollBar()->maximum())
        Q_EMIT reachedEnd();
    QListView::wheelEvent(event);
}

} // namespace kavrel
