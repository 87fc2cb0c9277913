#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QApplication;

namespace kavrel::theme {

// Meaningful colours.
QColor accent();       // 0xFF0047FF: buttons, progress, links
QColor error();        // red: errors, amounts due
QColor success();      // green: success, amounts received
QColor info();         // 0xFFF57C00: information notices
QColor scaffold();     // page background
QColor splash();       // 0xFF51A3FB
QColor grey();

// The screens' font roles, drawn with freely licensed fonts (Noto Sans) that hold "₹".
enum class FontRole { GilroyBold, GilroyMedium, PoppinsRegular, Body };
QFont font(FontRole role, qreal pixelSize);
// Material text styles the screens name.
QFont titleLarge();   // 22, normal weight
QFont displaySmall(); // 36
QFont bodyMedium();   // 14

// Icons drawn from the Material icon font by name ("storefront", "logout", ...), and the
// "CustomIcons" roles of the dashboard by code point (0xE801 to 0xE808).
QPixmap iconPixmap(const QString& name, int size, const QColor& color);
QIcon icon(const QString& name, int size, const QColor& color = Qt::black);
QString customIconName(char16_t codePoint);

// Loads the fonts and sets the application-wide look. Safe to call more than once.
void apply(QApplication& app);

} // namespace kavrel::theme
