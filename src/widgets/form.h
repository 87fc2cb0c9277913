#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace kavrel {

// A control that takes part in its form's validation and saving.
class FormField {
public:
    virtual ~FormField() = default;
    // Runs the validator, shows its message under the control; true when accepted.
    virtual bool validate() = 0;
    // Hands the current value to the control's onSave.
    virtual void save() = 0;
};

// The fields of one form, validated or saved all at once, in the order they were added.
class Form {
public:
    void add(FormField* field) { fields_.append(field); }
    // Validates every field (each shows its own message); true when all accept.
    bool validate();
    void save();

private:
    QList<FormField*> fields_;
};

} // namespace kavrel
