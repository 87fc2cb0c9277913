#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class QHBoxLayout;

namespace kavrel {

// A flat title bar: optional leading control (back or menu), a black bold title of size 20,
// then actions on the right. Its colour is the page's.
class AppBar : public QWidget {
    Q_OBJECT
public:
    enum class Leading { None, Back, Menu };
    explicit AppBar(const QString& title, Leading leading = Leading::Back, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const;
    void setBackground(const QColor& color);
    void addAction(QWidget* action);
    QToolButton* leadingButton() const { return leading_; }

Q_SIGNALS:
    // The menu control was pressed (Leading::Menu).
    void menuRequested();

private:
    QLabel* title_;
    QToolButton* leading_ = nullptr;
    QHBoxLayout* row_;
};

// A page's frame: the title bar on top and the body under it.
QWidget* scaffold(QWidget* page, AppBar* bar, QWidget* body);

} // namespace kavrel
