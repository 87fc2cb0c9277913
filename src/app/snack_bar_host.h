#pragma once

#include "services/global.h"

#include <QString>
#include <QWidget>
#include <deque>

class QLabel;
class QTimer;

namespace kavrel {

// App-wide notices along the bottom of the window, one at a time, each for a few seconds,
// in the order they were asked for.
class SnackBarHost : public QWidget {
    Q_OBJECT
public:
    explicit SnackBarHost(QWidget* parent);

    void enqueue(SnackKind kind, const QString& message, int durationMs = -1);
    // The notice on screen now, or empty.
    QString current() const;
    SnackKind currentKind() const { return currentKind_; }
    int queued() const { return int(queue_.size()); }
    // Ends the notice on screen now (the next one follows).
    void dismissCurrent();
    void reposition();

    static void setDefaultDuration(int ms); // tests shorten it
    static int defaultDuration();

Q_SIGNALS:
    void shown(const QString& message);

private:
    struct Notice {
        SnackKind kind;
        QString message;
        int durationMs;
    };
    void showNext();

    std::deque<Notice> queue_;
    QLabel* label_;
    QTimer* timer_;
    SnackKind currentKind_ = SnackKind::Info;
    bool showing_ = false;
};

} // namespace kavrel
