#pragma once

#include <QWidget>

namespace kavrel {

// The frame of an overlay route: a dimmed backdrop that takes every click, with the content
// centred (a dialog) or along the bottom edge with its top corners rounded (a bottom sheet).
class ModalOverlay : public QWidget {
    Q_OBJECT
public:
    ModalOverlay(QWidget* content, bool bottomSheet, bool dismissible, QWidget* parent = nullptr);
    bool isDismissible() const { return dismissible_; }
    QWidget* content() const { return content_; }

Q_SIGNALS:
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* card_;
    QWidget* content_;
    bool bottomSheet_;
    bool dismissible_;
};

} // namespace kavrel
