/*
 * Frames an overlay route. The constructor wraps the content in a white card, paintEvent dims the
 * whole area, and mousePressEvent swallows every click, turning one outside the card into
 * dismissRequested when dismissible. resizeEvent places the card centred or along the bottom edge
 * each time the overlay is resized.
 */
#include "app/overlay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kavrel {

ModalOverlay::ModalOverlay(QWidget* content, bool bottomSheet, bool dismissible, QWidget* parent)
    : QWidget(parent), content_(content), bottomSheet_(bottomSheet), dismissible_(dismissible)
{
    setObjectName(bottomSheet ? QStringLiteral("bottomSheet") : QStringLiteral("dialog"));
    card_ = new QWidget(this);
    card_->setObjectName(QStringLiteral("overlayCard"));
    card_->setAttribute(Qt::WA_StyledBackground);
    // Only a bottom sheet rounds just its top corners, since its bottom edge sits on the window
    // edge.
    card_->setStyleSheet(bottomSheet ? QStringLiteral("#overlayCard { background: white; border-top-left-radius: 10px;"
                                                      " border-top-right-radius: 10px; }")
                                     : QStringLiteral("#overlayCard { background: white; border-radius: 12px; }"));
    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(bottomSheet ? 16 : 24, 16, bottomSheet ? 16 : 24, 16);
    column->addWidget(content);
}

void ModalOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 0x8A));
}

void ModalOverlay::mousePressEvent(QMouseEvent* event)
{
    // Clicks on the card's own children reach them first; only clicks on the backdrop, or on card
    // space no child takes, arrive here, so the geometry test tells backdrop from card.
    if (!card_->geometry().contains(event->position().toPoint()) && dismissible_)
        Q_EMIT dismissRequested();
    event->accept(); // nothing under the overlay is reached
}

void ModalOverlay::resizeEvent(QResizeEvent*)
{
    const QSize hint = card_->sizeHint().expandedTo(card_->minimumSizeHint());
    if (bottomSheet_) {
        // A sheet is at least 120 high and at most nine tenths of the overlay: at height 800 a
        // hint of 100 gives 120, and a hint of 900 gives 720.
        const int h = qMin(height() * 9 / 10, qMax(hint.height(), 120));
        card_->setGeometry(0, height() - h, width(), h);
    } else {
        // A dialog keeps a 16 margin on each side and is at least 320 wide when room allows: in a
        // 400-wide overlay the width is capped at 368.
        const int w = qMin(width() - 32, qMax(hint.width(), 320));
        const int h = qMin(height() - 32, hint.height());
        card_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    }
}

} // namespace kavrel
