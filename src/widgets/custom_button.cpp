/*
 * Two styled push buttons. CustomButton takes its fill, text colour, border and pressed colour
 * from its type. It keeps its parameters as state and shows a centred spinner in place of its
 * title while loading. CustomContinueButton is a fixed green button with the text "Continue" and
 * its own press callback.
 */
#include "widgets/custom_button.h"

#include "widgets/progress_indicator.h"
#include "widgets/theme.h"

namespace kavrel {

QString toString(ButtonType type)
{
    // Any type other than normal yields the outlined name.
    return type == ButtonType::normal ? QStringLiteral("ButtonType.normal") : QStringLiteral("ButtonType.outlined");
}

CustomButton::CustomButton(Params params, QWidget* parent) : QPushButton(parent), params_(std::move(params))
{
    setObjectName(QStringLiteral("customButton"));
    setCursor(Qt::PointingHandCursor);
    // Without a textStyle, the button uses theme::font at size 30, made bold. A given textStyle is
    // used unchanged.
    QFont f = params_.textStyle.value_or(theme::font(theme::FontRole::Body, 30));
    if (!params_.textStyle)
        f.setWeight(QFont::Bold);
    setFont(f);
    const QString fill = params_.type == ButtonType::normal ? theme::accent().name() : QStringLiteral("transparent");
    const QString text = params_.type == ButtonType::normal ? QStringLiteral("white") : theme::accent().name();
    const QString border = params_.type == ButtonType::normal ? QStringLiteral("none")
                                                              : QStringLiteral("2px solid ") + theme::accent().name();
    // The first arg call fills %1 to %3. Each later single-value arg fills the lowest remaining
    // placeholder. So the paddings land in top, right, bottom, left order, and the pressed colour
    // lands in %8.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: %3; border-radius: 10px;"
                                 " padding: %4px %5px %6px %7px; }"
                                 "QPushButton:pressed { background: %8; }")
                      .arg(fill, text, border)
                      .arg(params_.padding.top())
                      .arg(params_.padding.right())
                      .arg(params_.padding.bottom())
                      .arg(params_.padding.left())
                      .arg(params_.type == ButtonType::normal ? theme::accent().darker(120).name()
                                                              : QStringLiteral("rgba(0,71,255,30)")));
    spinner_ = new ProgressIndicator(params_.type == ButtonType::normal ? QColor(Qt::white) : theme::accent(), 4, this);
    setLoading(params_.isLoading);
    connect(this, &QPushButton::clicked, this, [this] {
        if (params_.onPressed)
            params_.onPressed();
    });
}

void CustomButton::setLoading(bool loading)
{
    params_.isLoading = loading;
    // The title stays in params_ and returns when loading ends; only the shown text is cleared.
    setText(loading ? QString() : params_.title);
    spinner_->setVisible(loading);
}

QSize CustomButton::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextSingleLine, params_.title);
    // Example: a title 100 pixels wide with the default padding needs 100+16+16+24=156, so the
    // width is held at 300. A title 36 pixels high needs 36+8+8=52, so the height is held at 60.
    return {qMax(300, text.width() + params_.padding.left() + params_.padding.right() + 24),
            qMax(60, text.height() + params_.padding.top() + params_.padding.bottom())};
}

void CustomButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    // At height 60 the side is min(36, 44)=36, centred at y=12. At height 40 the side is 24.
    const int side = qMin(36, height() - 16);
    spinner_->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
}

CustomContinueButton::CustomContinueButton(std::function<void()> onPressed, QWidget* parent)
    : QPushButton(QStringLiteral("Continue"), parent)
{
    setObjectName(QStringLiteral("continueButton"));
    setCursor(Qt::PointingHandCursor);
    QFont f = theme::font(theme::FontRole::Body, 30);
    f.setWeight(QFont::Bold);
    setFont(f);
    setMinimumSize(300, 60);
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px; }"
                                 "QPushButton:pressed { background: %2; }")
                      .arg(theme::success().name(), theme::success().darker(120).name()));
    // The callback is moved into the lambda. An empty callback makes a press do nothing.
    connect(this, &QPushButton::clicked, this, [cb = std::move(onPressed)] {
        if (cb)
            cb();
    });
}

} // namespace kavrel
