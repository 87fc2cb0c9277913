/*
 * Tests the custom form controls one by one: text field, drop-down, date picker, button and Form.
 * Each test builds its widget from a Params struct, drives it the way a screen would (typing,
 * choosing, clicking, rebuild, validate, save), and checks both the widget's own text and which
 * callbacks fired with what values. The date-picker test needs a shown Navigator, because opening
 * the picker pushes a route onto it.
 */
#include "app/navigator.h"
#include "widgets/custom_button.h"
#include "widgets/custom_date_picker.h"
#include "widgets/custom_drop_down_field.h"
#include "widgets/custom_text_field.h"
#include "widgets/form.h"
#include "widgets/progress_indicator.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kavrel;

class TestFormControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textFieldInitialValueWinsOnRebuild();
    void textFieldCallbacksAndValidation();
    void dropDownDefaultValidation_data();
    void dropDownDefaultValidation();
    void dropDownRemembersChoice();
    void datePickerText_data();
    void datePickerText();
    void datePickerDefaultsAndChoice();
    void datePickerValidatesTheDate();
    void buttonLoadingStillReportsPresses();
    void buttonTypeText();
    void formValidatesEveryField();
};

// When both are given, initialValue wins over value, and rebuild resets the text to initialValue,
// discarding the typed " bar". With neither set, rebuild leaves the typed text alone.
void TestFormControls::textFieldInitialValueWinsOnRebuild()
{
    CustomTextField::Params p;
    p.initialValue = QStringLiteral("Soap");
    p.value = QStringLiteral("ignored");
    CustomTextField field(p);
    QCOMPARE(field.text(), QStringLiteral("Soap"));
    QTest::keyClicks(field.lineEdit(), QStringLiteral(" bar"));
    QCOMPARE(field.text(), QStringLiteral("Soap bar"));
    field.rebuild(); // the screen rebuilt without storing the edit
    QCOMPARE(field.text(), QStringLiteral("Soap"));
    // Without either value the field keeps what was typed.
    CustomTextField free({});
    QTest::keyClicks(free.lineEdit(), QStringLiteral("typed"));
    free.rebuild();
    QCOMPARE(free.text(), QStringLiteral("typed"));
}

// onChanged fires once per keystroke, so typing "Ab" yields "A" then "Ab". validate runs the
// validator on the current text and sets or clears errorText. save passes the current text to
// onSave.
void TestFormControls::textFieldCallbacksAndValidation()
{
    QStringList changes;
    QString saved;
    CustomTextField::Params p;
    p.label = QStringLiteral("Name");
    p.onChanged = [&](const QString& t) { changes << t; };
    p.onSave = [&](const QString& t) { saved = t; };
    p.validator = [](const QString& t) -> std::optional<QString> {
        if (t.isEmpty())
            return QStringLiteral("Enter a name");
        return std::nullopt;
    };
    CustomTextField field(p);
    // The field starts empty, so the validator refuses and its message becomes the error text.
    QVERIFY(!field.validate());
    QCOMPARE(field.errorText(), QStringLiteral("Enter a name"));
    QTest::keyClicks(field.lineEdit(), QStringLiteral("Ab"));
    QCOMPARE(changes, (QStringList{QStringLiteral("A"), QStringLiteral("Ab")}));
    QVERIFY(field.validate());
    QVERIFY(field.errorText().isEmpty());
    field.save();
    QCOMPARE(saved, QStringLiteral("Ab"));
    // isDisabled disables the line edit and obscureText switches it to password echo. With no
    // validator, validate accepts any text.
    CustomTextField::Params disabled;
    disabled.isDisabled = true;
    disabled.obscureText = true;
    CustomTextField d(disabled);
    QVERIFY(!d.lineEdit()->isEnabled());
    QCOMPARE(d.lineEdit()->echoMode(), QLineEdit::Password);
    QVERIFY(d.validate()); // no validator accepts everything
}

// No validator is set, so the control's default check applies. It fails only when nothing is
// chosen, and its message is fixed text that does not follow hintText.
void TestFormControls::dropDownDefaultValidation_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("valid");
    QTest::newRow("nothing chosen") << "" << false;
    QTest::newRow("mode of payment chosen") << "Cash" << true;
}

void TestFormControls::dropDownDefaultValidation()
{
    QFETCH(QString, choice);
    QFETCH(bool, valid);
    CustomDropDownField::Params p;
    p.items = {QStringLiteral("Cash"), QStringLiteral("Credit"), QStringLiteral("Bank Transfer")};
    p.hintText = QStringLiteral("Mode of payment");
    p.onChanged = [](const QString&) {};
    CustomDropDownField field(p);
    if (!choice.isEmpty())
        field.choose(choice);
    QCOMPARE(field.validate(), valid);
    QCOMPARE(field.errorText(), valid ? QString() : QStringLiteral("Please select a Business Type"));
}

// value preselects Retail in both current() and the combo box without calling onChanged. choose
// then calls it once, with Wholesale.
void TestFormControls::dropDownRemembersChoice()
{
    QStringList chosen;
    CustomDropDownField::Params p;
    p.items = {QStringLiteral("Retail"), QStringLiteral("Wholesale")};
    p.value = QStringLiteral("Retail");
    p.onChanged = [&](const QString& t) { chosen << t; };
    CustomDropDownField field(p);
    QCOMPARE(field.current().value_or(QString()), QStringLiteral("Retail"));
    QCOMPARE(field.comboBox()->currentText(), QStringLiteral("Retail"));
    field.choose(QStringLiteral("Wholesale"));
    QCOMPARE(field.current().value_or(QString()), QStringLiteral("Wholesale"));
    QCOMPARE(chosen, QStringList{QStringLiteral("Wholesale")});
    // The combo box is expected to be exactly 400 pixels wide.
    QCOMPARE(field.comboBox()->width(), 400);
}

// Dates are shown as day/month/year with no leading zeros, and the time of day is ignored, as the
// 15:00 row shows. No value gives empty text.
void TestFormControls::datePickerText_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("1 January 2024") << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << "1/1/2024";
    QTest::newRow("5 March 2023") << QDateTime(QDate(2023, 3, 5), QTime(15, 0)) << "5/3/2023";
    QTest::newRow("31 December") << QDateTime(QDate(2023, 12, 31), QTime(0, 0)) << "31/12/2023";
    QTest::newRow("none") << QDateTime() << "";
}

void TestFormControls::datePickerText()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, text);
    CustomDatePicker::Params p;
    if (value.isValid())
        p.value = value;
    CustomDatePicker picker(p);
    QCOMPARE(picker.text(), text);
}

void TestFormControls::datePickerDefaultsAndChoice()
{
    // The factory turns every named route into a QLabel. Only the navigator's stack matters here,
    // since openPicker pushes a "datePicker" route onto it.
    Navigator nav([](const QString& name, const std::any&) { return new QLabel(name); });
    nav.resize(800, 600);
    nav.show();
    nav.pushNamed(QStringLiteral("/form"));
    std::optional<QDateTime> changed;
    CustomDatePicker::Params p;
    p.label = QStringLiteral("Start date");
    p.onChanged = [&](const QDateTime& d) { changed = d; };
    auto* picker = new CustomDatePicker(p, nav.topPage());
    // No value: the picker opens on today and offers the last 365 days.
    const QDate today = QDate::currentDate();
    QCOMPARE(picker->initialDate(), today);
    QCOMPARE(picker->lastDate(), today);
    QCOMPARE(picker->firstDate(), QDateTime::currentDateTime().addDays(-365).date());

    picker->openPicker();
    QCOMPARE(nav.routeNames().back(), QStringLiteral("datePicker"));
    auto* calendar = nav.topWidget()->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    QCOMPARE(calendar->selectedDate(), today);
    QCOMPARE(calendar->minimumDate(), picker->firstDate());
    // Cancelling changes nothing.
    nav.topWidget()->findChild<QPushButton*>(QStringLiteral("pickerCancel"))->click();
    // The short wait lets a cancel-triggered onChanged run if there were one. None may fire.
    QTest::qWait(20);
    QVERIFY(!changed);

    picker->openPicker();
    calendar = nav.topWidget()->findChild<QCalendarWidget*>(QStringLiteral("calendar"));
    calendar->setSelectedDate(today.addDays(-3));
    nav.topWidget()->findChild<QPushButton*>(QStringLiteral("pickerOk"))->click();
    // Pressing OK delivers onChanged asynchronously, hence the wait, with the date selected on the
    // calendar.
    QVERIFY(QTest::qWaitFor([&] { return changed.has_value(); }, 2000));
    QCOMPARE(changed->date(), today.addDays(-3));
    // The control does not keep the date itself: the screen passes it back.
    QVERIFY(picker->text().isEmpty());
    // Passing the chosen value back in is what makes the picker show shortDateText for it.
    picker->setValue(changed);
    QCOMPARE(picker->text(), shortDateText(today.addDays(-3)));
}

void TestFormControls::datePickerValidatesTheDate()
{
    // seen starts out holding an invalid QDateTime. The later check that it is empty therefore
    // proves the validator ran and received nullopt.
    std::optional<QDateTime> seen = QDateTime();
    std::optional<QDateTime> saved;
    CustomDatePicker::Params p;
    p.validator = [&](const std::optional<QDateTime>& d) -> std::optional<QString> {
        seen = d;
        if (!d)
            return QStringLiteral("Choose a date");
        return std::nullopt;
    };
    p.onSave = [&](const std::optional<QDateTime>& d) { saved = d; };
    CustomDatePicker picker(p);
    QVERIFY(!picker.validate());
    QVERIFY(!seen.has_value());
    QCOMPARE(picker.field()->errorText(), QStringLiteral("Choose a date"));
    // A leap day is accepted, and save passes the current value to onSave.
    picker.setValue(QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    QVERIFY(picker.validate());
    picker.save();
    QCOMPARE(saved->date(), QDate(2024, 2, 29));
}

// While loading, the title is hidden and the ProgressIndicator shown, yet a click still calls
// onPressed. setLoading(false) restores the title and hides the indicator.
void TestFormControls::buttonLoadingStillReportsPresses()
{
    int presses = 0;
    CustomButton::Params p;
    p.title = QStringLiteral("Save");
    p.isLoading = true;
    p.onPressed = [&] { ++presses; };
    CustomButton button(p);
    button.show();
    QVERIFY(button.text().isEmpty());
    QVERIFY(button.findChild<ProgressIndicator*>()->isVisible());
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(presses, 1);
    button.setLoading(false);
    QCOMPARE(button.text(), QStringLiteral("Save"));
    QVERIFY(!button.findChild<ProgressIndicator*>()->isVisible());
    // The size hint must be at least 300 by 60.
    QVERIFY(button.sizeHint().width() >= 300 && button.sizeHint().height() >= 60);
}

void TestFormControls::buttonTypeText()
{
    // toString yields the enum's name prefixed with "ButtonType.".
    QCOMPARE(toString(ButtonType::normal), QStringLiteral("ButtonType.normal"));
    QCOMPARE(toString(ButtonType::outlined), QStringLiteral("ButtonType.outlined"));
}

// Both fields refuse everything, so the form as a whole fails.
void TestFormControls::formValidatesEveryField()
{
    auto refuse = [](const QString&) -> std::optional<QString> { return QStringLiteral("no"); };
    CustomTextField::Params a;
    a.validator = refuse;
    CustomTextField::Params b;
    b.validator = refuse;
    CustomTextField first(a);
    CustomTextField second(b);
    Form form;
    form.add(&first);
    form.add(&second);
    QVERIFY(!form.validate());
    // Every field shows its message, not just the first.
    QCOMPARE(first.errorText(), QStringLiteral("no"));
    QCOMPARE(second.errorText(), QStringLiteral("no"));
}

QTEST_MAIN(TestFormControls)
#include "test_form_controls.moc"
