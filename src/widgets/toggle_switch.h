#pragma once

#include <QAbstractButton>

namespace kavrel {

// A two-state switch: a rounded track with a round thumb.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {52, 32}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace kavrel
