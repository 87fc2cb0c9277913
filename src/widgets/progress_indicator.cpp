/*
 * Draws a three-quarter ring that keeps turning while the widget is shown. A child
 * QVariantAnimation runs from 0 to 360 over 1100 ms and loops without end. Each value it emits is
 * stored in angle_ and triggers a repaint. showEvent starts the animation and hideEvent stops it,
 * so a hidden indicator does no animation work.
 */
#include "widgets/progress_indicator.h"

#include <QPainter>
#include <QVariantAnimation>

namespace kavrel {

ProgressIndicator::ProgressIndicator(QColor color, qreal strokeWidth, QWidget* parent)
    : QWidget(parent), color_(std::move(color)), stroke_(strokeWidth), spin_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("progressIndicator"));
    // Clicks pass through to whatever lies beneath the spinner.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    spin_->setStartValue(0.0);
    spin_->setEndValue(360.0);
    spin_->setDuration(1100);
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        angle_ = v.toReal();
        update();
    });
}

void ProgressIndicator::setColor(const QColor& color)
{
    color_ = color;
    update();
}

void ProgressIndicator::showEvent(QShowEvent*)
{
    spin_->start();
}

void ProgressIndicator::hideEvent(QHideEvent*)
{
    spin_->stop();
}

void ProgressIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring is square and inset by the stroke so the pen's outer half stays inside. For the
    // 36x36 size hint with stroke 4, side = 36 - 4 - 2 = 30 and the box starts at (3, 3).
    const qreal side = qMin(width(), height()) - stroke_ - 2;
    const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
    QPen pen(color_, stroke_);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // QPainter angles are in sixteenths of a degree. Negating angle_ makes the arc turn clockwise
    // as the animation value grows, and the 270-degree span leaves a quarter-circle gap.
    p.drawArc(box, int(-angle_ * 16), 270 * 16);
}

} // namespace kavrel
