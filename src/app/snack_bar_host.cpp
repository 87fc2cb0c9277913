/*
 * Queues notices and shows them one at a time along the bottom of the parent. enqueue appends and
 * starts showNext when nothing is showing, the single-shot timer ends each notice through
 * dismissCurrent, and dismissCurrent chains to the next queued notice.
 */
#include "app/snack_bar_host.h"

#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace kavrel {

namespace {
// Process-wide and read at enqueue time, so a change affects only notices queued afterwards.
int gDefaultDuration = 4000;
}

void SnackBarHost::setDefaultDuration(int ms)
{
    gDefaultDuration = ms;
}

int SnackBarHost::defaultDuration()
{
    return gDefaultDuration;
}

SnackBarHost::SnackBarHost(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 14, 24, 14);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("snackBarText"));
    label_->setWordWrap(true);
    label_->setFont(theme::font(theme::FontRole::Body, 15));
    row->addWidget(label_);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &SnackBarHost::dismissCurrent);
    hide();
}

void SnackBarHost::enqueue(SnackKind kind, const QString& message, int durationMs)
{
    // A negative duration, which is the default argument, takes the current default.
    queue_.push_back({kind, message, durationMs < 0 ? gDefaultDuration : durationMs});
    if (!showing_)
        showNext();
}

QString SnackBarHost::current() const
{
    return showing_ ? label_->text() : QString();
}

void SnackBarHost::dismissCurrent()
{
    timer_->stop();
    showing_ = false;
    hide();
    if (!queue_.empty())
        showNext();
}

void SnackBarHost::showNext()
{
    // Both callers check that the queue is not empty first; front() on an empty deque is
    // undefined.
    const Notice n = queue_.front();
    queue_.pop_front();
    currentKind_ = n.kind;
    const QColor background = n.kind == SnackKind::Error     ? theme::error()
                              : n.kind == SnackKind::Success ? theme::success()
                                                             : theme::info();
    setStyleSheet(QStringLiteral("#snackBar { background: %1; } #snackBarText { color: white; }").arg(background.name()));
    label_->setText(n.message);
    showing_ = true;
    reposition();
    show();
    raise();
    timer_->start(n.durationMs);
    Q_EMIT shown(n.message);
}

void SnackBarHost::reposition()
{
    if (!parentWidget())
        return;
    const int w = parentWidget()->width();
    // The 48 left off matches the layout's 24 + 24 side margins, and the 28 added matches its 14 +
    // 14 vertical margins: a 400-wide parent gives a 352-wide label and a bar at least 48 high.
    label_->setFixedWidth(qMax(100, w - 48));
    const int h = qMax(48, label_->heightForWidth(label_->width()) + 28);
    setGeometry(0, parentWidget()->height() - h, w, h);
}

} // namespace kavrel
