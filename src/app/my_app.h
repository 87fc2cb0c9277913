#pragma once

#include <QWidget>

namespace kavrel {

class Navigator;

// The root window: one navigator whose first route is the splash screen.
class MyApp : public QWidget {
    Q_OBJECT
public:
    explicit MyApp(QWidget* parent = nullptr);
    Navigator* navigator() const { return navigator_; }

private:
    Navigator* navigator_;
};

} // namespace kavrel
