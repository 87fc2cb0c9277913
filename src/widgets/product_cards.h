#pragma once

#include "models/product.h"

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;

namespace kavrel {

class NetworkPicture;

// One line of a card: a label on the left, a value on the right.
struct CardLine {
    QString label;
    QString value;
    bool operator==(const CardLine& o) const { return label == o.label && value == o.value; }
};

// The card of one product in the product list and the picker, painted by the grid's delegate.
class ProductCardHorizontal {
public:
    static constexpr int height = 200;
    // The name, then the labelled lines, as the card shows them.
    static QString title(const Product& product);
    static std::vector<CardLine> lines(const Product& product);
    // Paints the card into `card`; `picture` may be null (the placeholder shows).
    static void paint(QPainter& p, const QRect& card, const Product& product, const QPixmap& picture, bool selected);
    // Where the card's menu button (three dots) sits.
    static QRect menuButton(const QRect& card);
};

// The card of one order line: picture, quantity with plus and minus, subtotal, tax and total.
class ProductCardPurchase : public QWidget {
    Q_OBJECT
public:
    struct Figures {
        QString subtotal; // after "₹ "
        QString rate;     // "18", or "0" without GST
        QString tax;
        QString total;
    };
    // The line's figures for type "sale" or "purchase".
    static Figures figures(const Product& product, qint64 quantity, const QString& type);

    ProductCardPurchase(ProductPtr product, qint64 quantity, std::function<void()> onAdd, std::function<void()> onRemove,
                        QString type, QWidget* parent = nullptr);
    void setQuantity(qint64 quantity);
    std::vector<CardLine> lines() const;

private:
    void refresh();
    ProductPtr product_;
    qint64 quantity_;
    QString type_;
    QLabel* quantityLabel_;
    QWidget* linesBox_;
};

} // namespace kavrel
