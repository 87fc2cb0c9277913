#pragma once

#include "widgets/form.h"

#include <QIcon>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QValidator;

namespace kavrel {

enum class KeyboardType { Text, Number, Phone, Email, Decimal };

// A labelled text field.
class CustomTextField : public QWidget, public FormField {
    Q_OBJECT
public:
    struct Params {
        std::function<void(const QString&)> onChanged;
        std::function<void(const QString&)> onSave;
        std::function<std::optional<QString>(const QString&)> validator;
        bool isDisabled = false;
        std::optional<QString> value;
        std::optional<QString> initialValue;
        QIcon prefixIcon;
        QString hintText;
        QString label;
        KeyboardType keyboardType = KeyboardType::Text;
        // Applied to every edit before it reaches the field (an input filter).
        QValidator* inputFormatter = nullptr;
        bool obscureText = false;
        bool readOnly = false;
    };

    explicit CustomTextField(Params params, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Applies initialValue, else value, as a rebuild of the control does.
    void rebuild();
    // A new `value`, then a rebuild.
    void setValue(const std::optional<QString>& value);
    QLineEdit* lineEdit() const { return edit_; }
    QString errorText() const;

    bool validate() override;
    void save() override;
    // Shows a validation message under the field (none clears it).
    void showError(const std::optional<QString>& message);

Q_SIGNALS:
    // A click on the field (read-only fields use it to open a picker).
    void tapped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Params params_;
    QLabel* label_ = nullptr;
    QLineEdit* edit_;
    QLabel* error_;
};

} // namespace kavrel
