/*
 * Builds the two product cards. ProductCardHorizontal holds static helpers that a list delegate
 * uses to paint a card and hit-test its menu. lines() turns a product into label/value rows, and
 * paint() draws the shadow, picture or placeholder, name, rows, menu dots and a selection tick.
 * ProductCardPurchase is a real widget for one order line. figures() computes its subtotal, tax
 * and total texts for a sale or a purchase, and refresh() rebuilds its labels. The plus and minus
 * buttons only call the given callbacks; the shown quantity changes when setQuantity() is called.
 */
#include "widgets/product_cards.h"

#include "core/number_text.h"
#include "widgets/network_image.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace kavrel {

namespace {

// Currency prefix, followed by a space, put before every amount.
const QString rupee = QStringLiteral("₹ ");

// Rounded to cents: two-decimal text read back as a number.
double cents(double value)
{
    // If the two-decimal text does not parse back, the unrounded value is used.
    return parseDecimal(twoDecimals(value)).value_or(value);
}

} // namespace

QString ProductCardHorizontal::title(const Product& product)
{
    return product.name.value_or(QString());
}

std::vector<CardLine> ProductCardHorizontal::lines(const Product& product)
{
    std::vector<CardLine> out;
    out.push_back({QStringLiteral("Available"), product.quantity ? QString::number(*product.quantity) : QStringLiteral("null")});
    // The GST rows appear only for GST products. Their values are the product's stored texts,
    // shown as they are.
    if (product.hasGst()) {
        out.push_back({QStringLiteral("Price"), rupee + product.baseSellingPrice});
        out.push_back({QStringLiteral("GST @") + product.GSTRate + QLatin1Char('%'), rupee + product.saleIGST});
    }
    out.push_back({QStringLiteral("Net Sell Price"), rupee + numberText(product.sellingPrice)});
    if (product.batchNumber)
        out.push_back({QStringLiteral("Batch no"), *product.batchNumber});
    if (product.expiryDate)
        out.push_back({QStringLiteral("Expiry date"),
                       QDateTime(*product.expiryDate, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))});
    return out;
}

QRect ProductCardHorizontal::menuButton(const QRect& card)
{
    // A 36x36 square, 4 in from the top and right edges. The delegate uses the same rect for
    // hit-testing, so paint and clicks stay aligned.
    return QRect(card.right() - 40, card.top() + 4, 36, 36);
}

void ProductCardHorizontal::paint(QPainter& p, const QRect& card, const Product& product, const QPixmap& picture,
                                  bool selected)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A soft shadow under a white card.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 18));
    // Two translucent rounded rects, slightly larger and lower than the card, are painted first so
    // the white card sits on top of them.
    p.drawRoundedRect(QRectF(card).adjusted(-1, 1, 1, 3), 11, 11);
    p.setBrush(QColor(0, 0, 0, 14));
    p.drawRoundedRect(QRectF(card).adjusted(0, 0, 0, 1.5), 10, 10);
    p.setBrush(Qt::white);
    p.drawRoundedRect(card, 10, 10);

    const QRect menu = menuButton(card);
    const int usable = card.width() - menu.width() - 16;
    // For example, a 400-wide card: 400 - 36 - 16 leaves 348 usable, and the picture takes 2/5 of
    // it, 139 wide.
    const QRect pictureBox(card.left() + 10, card.top() + 10, usable * 2 / 5, card.height() - 20);
    if (!picture.isNull()) {
        paintPicture(p, pictureBox, picture, NetworkPicture::Fit::Cover, 5);
    } else {
        QPainterPath back;
        back.addRoundedRect(pictureBox, 5, 5);
        p.fillPath(back, QColor(0xEC, 0xEF, 0xF1));
        // The placeholder, scaled once and reused by every card.
        static const QPixmap small = placeholderPicture().scaled(80, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QRect icon(QPoint(0, 0), small.size());
        icon.moveCenter(pictureBox.center());
        p.drawPixmap(icon.topLeft(), small);
    }

    // The text column runs from 12 past the picture to the menu button's width short of the right
    // edge.
    const QRect text(pictureBox.right() + 12, card.top() + 10, card.right() - pictureBox.right() - 12 - menu.width(),
                     card.height() - 20);
    QFont nameFont = theme::font(theme::FontRole::GilroyBold, 16);
    p.setFont(nameFont);
    p.setPen(Qt::black);
    const QFontMetrics nameMetrics(nameFont);
    const QRect nameBox(text.left(), text.top(), text.width(), nameMetrics.height() + 4);
    p.drawText(nameBox, Qt::AlignCenter, nameMetrics.elidedText(title(product), Qt::ElideRight, nameBox.width()));
    p.setPen(QColor(0xBD, 0xBD, 0xBD));
    p.drawLine(text.left(), nameBox.bottom() + 4, text.right(), nameBox.bottom() + 4);

    const QFont lineFont = theme::font(theme::FontRole::PoppinsRegular, 13);
    const QFontMetrics lm(lineFont);
    p.setFont(lineFont);
    int y = nameBox.bottom() + 10;
    for (const CardLine& line : lines(product)) {
        // Rows that would pass the bottom are dropped, so batch and expiry go first on a short
        // card.
        if (y + lm.height() > text.bottom())
            break;
        p.setPen(theme::grey());
        p.drawText(QRect(text.left(), y, text.width(), lm.height()), Qt::AlignLeft | Qt::AlignVCenter, line.label);
        p.setPen(Qt::black);
        // The value is right-aligned in the space after the label plus 8. Eliding from the left
        // keeps its end visible.
        const int labelWidth = lm.horizontalAdvance(line.label) + 8;
        p.drawText(QRect(text.left() + labelWidth, y, text.width() - labelWidth, lm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   lm.elidedText(line.value, Qt::ElideLeft, text.width() - labelWidth));
        y += lm.height() + 6;
    }

    // The menu button: three vertical dots.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x42, 0x42, 0x42));
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(menu.center().x() + 0.5, menu.center().y() + i * 6 + 0.5), 2.2, 2.2);

    if (selected) {
        // The tick badge is centred near the card's top-right corner, so it overhangs the edge.
        const QPointF c(card.right() - 2, card.top() + 2);
        p.setBrush(theme::success());
        p.drawEllipse(c, 15, 15);
        QPen tick(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(tick);
        p.setBrush(Qt::NoBrush);
        QPainterPath check;
        check.moveTo(c + QPointF(-7, 0));
        check.lineTo(c + QPointF(-2, 5));
        check.lineTo(c + QPointF(7, -5));
        p.drawPath(check);
    }
    p.restore();
}

ProductCardPurchase::Figures ProductCardPurchase::figures(const Product& product, qint64 quantity, const QString& type)
{
    const double q = double(quantity);
    Figures f;
    // Without GST the rate reads "0", whatever GSTRate holds.
    f.rate = product.hasGst() ? product.GSTRate : QStringLiteral("0");
    if (type == QLatin1String("sale")) {
        const auto base = parseDecimal(product.baseSellingPrice);
        const auto igst = parseDecimal(product.saleIGST);
        // A GST product whose figures are not numbers is billed at its price with GST, tax 0.
        if (product.hasGst() && base && igst) {
            f.subtotal = numberText(cents(*base * q));
            f.tax = numberText(cents(*igst * q));
        } else {
            f.subtotal = numberText(cents(product.sellingPrice * q));
            f.tax = numberText(0.0);
        }
        f.total = numberText(product.sellingPrice * q);
        return f;
    }
    const auto base = parseDecimal(product.basePurchasePrice);
    const auto igst = parseDecimal(product.purchaseIGST);
    // Purchases also need a non-zero purchasePrice before they use the base and IGST split.
    if (product.purchasePrice != 0 && product.hasGst() && base && igst) {
        f.subtotal = numberText(cents(*base * q));
        f.tax = numberText(cents(*igst * q));
    } else {
        f.subtotal = numberText(cents(double(product.purchasePrice) * q));
        f.tax = numberText(0.0);
    }
    // Unlike the sale total, this one goes through QString::number and not numberText.
    f.total = QString::number(product.purchasePrice * quantity);
    return f;
}

ProductCardPurchase::ProductCardPurchase(ProductPtr product, qint64 quantity, std::function<void()> onAdd,
                                         std::function<void()> onRemove, QString type, QWidget* parent)
    : QWidget(parent), product_(std::move(product)), quantity_(quantity), type_(std::move(type))
{
    setObjectName(QStringLiteral("productCardPurchase"));
    setFixedHeight(200);
    // WA_StyledBackground lets the style sheet's white rounded background paint on this plain
    // QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#productCardPurchase { background: white; border-radius: 10px; }"));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 45));
    setGraphicsEffect(shadow);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    auto* left = new QVBoxLayout;
    auto* picture = new NetworkPicture(this);
    picture->setFixedSize(120, 120);
    picture->setPlaceholderSize(QSize(80, 80));
    // Without an image URL the picture box shows the placeholder.
    if (product_->image)
        picture->setUrl(*product_->image);
    left->addWidget(picture);
    auto* controls = new QHBoxLayout;
    // Each button owns its callback by move. A null callback makes a click do nothing.
    auto button = [this](const QString& icon, const QString& name, std::function<void()> action) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setIcon(theme::icon(icon, 28, theme::accent()));
        b->setIconSize(QSize(28, 28));
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QToolButton::clicked, this, [action = std::move(action)] {
            if (action)
                action();
        });
        return b;
    };
    controls->addWidget(button(QStringLiteral("add_circle_outline"), QStringLiteral("addButton"), std::move(onAdd)));
    quantityLabel_ = new QLabel(this);
    quantityLabel_->setObjectName(QStringLiteral("quantity"));
    QFont bold = theme::font(theme::FontRole::GilroyBold, 16);
    quantityLabel_->setFont(bold);
    quantityLabel_->setAlignment(Qt::AlignCenter);
    controls->addWidget(quantityLabel_);
    controls->addWidget(button(QStringLiteral("remove_circle_outline"), QStringLiteral("removeButton"), std::move(onRemove)));
    left->addLayout(controls);
    row->addLayout(left);

    linesBox_ = new QWidget(this);
    // The grid becomes linesBox_'s layout; refresh() reaches it again through layout().
    new QGridLayout(linesBox_);
    row->addWidget(linesBox_, 1);
    refresh();
}

void ProductCardPurchase::setQuantity(qint64 quantity)
{
    quantity_ = quantity;
    refresh();
}

std::vector<CardLine> ProductCardPurchase::lines() const
{
    const Figures f = figures(*product_, quantity_, type_);
    return {{QStringLiteral("Item Subtotal"), rupee + f.subtotal},
            {QStringLiteral("Tax GST @") + f.rate + QLatin1Char('%'), rupee + f.tax},
            {QStringLiteral("Discount @0%"), QStringLiteral("₹ 0")},
            {QStringLiteral("Item Total"), rupee + f.total}};
}

void ProductCardPurchase::refresh()
{
    quantityLabel_->setText(QString::number(quantity_));
    auto* grid = static_cast<QGridLayout*>(linesBox_->layout());
    // Taking item 0 until none is left empties the grid. Both each child widget and its layout
    // item are deleted before the rows are rebuilt.
    while (QLayoutItem* item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* name = new QLabel(product_->name.value_or(QString()), linesBox_);
    name->setObjectName(QStringLiteral("name"));
    name->setFont(theme::font(theme::FontRole::GilroyBold, 16));
    name->setAlignment(Qt::AlignCenter);
    grid->addWidget(name, 0, 0, 1, 2);
    auto divider = [this](QGridLayout* g, int r) {
        auto* line = new QFrame(linesBox_);
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: #bdbdbd;"));
        g->addWidget(line, r, 0, 1, 2);
    };
    divider(grid, 1);
    int r = 2;
    const auto all = lines();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i == 3)
            divider(grid, r++);
        auto* label = new QLabel(all[i].label, linesBox_);
        auto* value = new QLabel(all[i].value, linesBox_);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (i == 3) {
            QFont bold = theme::font(theme::FontRole::GilroyBold, 14);
            label->setFont(bold);
            value->setFont(bold);
        }
        grid->addWidget(label, r, 0);
        grid->addWidget(value, r, 1);
        ++r;
    }
}

} // namespace kavrel
