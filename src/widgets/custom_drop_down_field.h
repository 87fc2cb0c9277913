#pragma once

#include "widgets/form.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;

namespace kavrel {

// A drop-down of texts that remembers the user's last choice.
class CustomDropDownField : public QWidget, public FormField {
    Q_OBJECT
public:
    struct Params {
        QStringList items;
        QString hintText;
        std::function<void(const QString&)> onChanged;
        // Without one, an empty choice is refused with "Please select a Business Type".
        std::function<std::optional<QString>(const std::optional<QString>&)> validator;
        std::optional<QString> value;
    };

    explicit CustomDropDownField(Params params, QWidget* parent = nullptr);

    // The user's last choice, or the given value until there is one.
    std::optional<QString> current() const;
    void choose(const QString& item); // as the user would
    QComboBox* comboBox() const { return combo_; }
    QString errorText() const;

    bool validate() override;
    void save() override {}

private:
    Params params_;
    std::optional<QString> chosen_;
    QComboBox* combo_;
    QLabel* error_;
};

} // namespace kavrel
