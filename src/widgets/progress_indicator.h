/*
 * Declares the spinning ring widget. The stroke is fixed at construction, the colour can be
 * changed later, angle_ holds the current rotation in degrees, and spin_ is the animation that
 * drives it.
 */
#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace kavrel {

// A spinning circular progress indicator.
class ProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ProgressIndicator(QColor color = Qt::white, qreal strokeWidth = 4, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QColor color_;
    qreal stroke_;
    qreal angle_ = 0;
    QVariantAnimation* spin_;
};

} // namespace kavrel
