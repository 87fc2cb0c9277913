#pragma once

#include <QPushButton>
#include <functional>

namespace kavrel {

class ProgressIndicator;

enum class ButtonType { normal, outlined };
// "ButtonType.normal", "ButtonType.outlined".
QString toString(ButtonType type);

// A large rounded button, filled in the accent colour or outlined in it. While loading it
// shows a spinner instead of its title and still reports presses.
class CustomButton : public QPushButton {
    Q_OBJECT
public:
    struct Params {
        QString title;
        std::function<void()> onPressed;
        QMargins padding{16, 8, 16, 8};
        bool isLoading = false;
        std::optional<QFont> textStyle;
        ButtonType type = ButtonType::normal;
    };
    explicit CustomButton(Params params, QWidget* parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return params_.isLoading; }
    ButtonType type() const { return params_.type; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Params params_;
    ProgressIndicator* spinner_;
};

// The fixed green "Continue" button.
class CustomContinueButton : public QPushButton {
    Q_OBJECT
public:
    explicit CustomContinueButton(std::function<void()> onPressed, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {300, 60}; }
};

} // namespace kavrel
