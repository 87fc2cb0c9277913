/*
 * Paints a two-state switch as a pill-shaped track with a round thumb. The thumb's side and both
 * colours follow isChecked(), and QAbstractButton's checkable behaviour does the toggling on
 * click.
 */
#include "widgets/toggle_switch.h"

#include "widgets/theme.h"

#include <QPainter>

namespace kavrel {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // The switch is fixed at its 52x32 hint, and the geometry in paintEvent assumes that size.
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(2, 6, width() - 4, height() - 12);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? theme::accent().lighter(170) : QColor(0xBD, 0xBD, 0xBD));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // For the fixed 32-unit height, r = 13 and the track runs from y 6 to 26. The thumb centre
    // sits at x = 16 when unchecked and at 52 - 13 - 3 = 36 when checked, so the thumb overhangs
    // the track.
    const qreal r = height() / 2.0 - 3;
    const QPointF c(isChecked() ? width() - r - 3 : r + 3, height() / 2.0);
    p.setBrush(isChecked() ? theme::accent() : QColor(0xFA, 0xFA, 0xFA));
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    p.drawEllipse(c, r, r);
}

} // namespace kavrel
