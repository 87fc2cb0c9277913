/*
 * Supplies the application's look: fixed colours, a text font and an icon font, icons rendered
 * from the icon font, and apply(). apply() registers the bundled resources and sets the
 * application font, palette and a style sheet built from the colours. textFamily and iconFamily
 * cache their answer in function-local statics, so each font file is added at most once per
 * process however often font(), icon() or apply() run.
 */
#include "widgets/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPalette>

// Pictures and fonts live in a resource compiled into this static library; it must be
// registered by hand (outside any namespace).
static void initAssets()
{
    Q_INIT_RESOURCE(assets);
}

namespace kavrel::theme {

QColor accent() { return QColor(0x00, 0x47, 0xFF); }
QColor error() { return QColor(0xD3, 0x2F, 0x2F); }
QColor success() { return QColor(0x2E, 0x7D, 0x32); }
QColor info() { return QColor(0xF5, 0x7C, 0x00); }
QColor scaffold() { return QColor(0xFA, 0xFA, 0xFA); }
QColor splash() { return QColor(0x51, 0xA3, 0xFB); }
QColor grey() { return QColor(0x75, 0x75, 0x75); }

namespace {

QString textFamily()
{
    // The lambda runs once, on the first call, and its result is reused on every later call.
    static const QString family = [] {
        // Both files are added whether or not they exist; a missing file only fails to register,
        // and the family check below decides what is used.
        for (const char* path : {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                 "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"})
            QFontDatabase::addApplicationFont(QString::fromLatin1(path));
        // Falls back to DejaVu Sans when no "Noto Sans" family is known, whether from these files
        // or already installed.
        return QFontDatabase::families().contains(QStringLiteral("Noto Sans")) ? QStringLiteral("Noto Sans")
                                                                                : QStringLiteral("DejaVu Sans");
    }();
    return family;
}

QString iconFamily()
{
    static const QString family = [] {
        // If the file cannot be loaded, the id is -1 and no families come back, so the plain name
        // "Material Icons" is used instead.
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.front();
    }();
    return family;
}

} // namespace

QFont font(FontRole role, qreal pixelSize)
{
    QFont f(textFamily());
    // The size is rounded and kept at least 1 pixel, because setPixelSize rejects sizes of zero or
    // less; a request of 0.4 rounds to 0 and becomes 1.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    // Every role uses the same text family; the role only picks the weight. GilroyBold is bold,
    // GilroyMedium is demi-bold, and the rest are normal.
    switch (role) {
    case FontRole::GilroyBold:
        f.setWeight(QFont::Bold);
        break;
    case FontRole::GilroyMedium:
        f.setWeight(QFont::DemiBold);
        break;
    case FontRole::PoppinsRegular:
    case FontRole::Body:
        f.setWeight(QFont::Normal);
        break;
    }
    return f;
}

QFont titleLarge() { return font(FontRole::Body, 22); }
QFont displaySmall() { return font(FontRole::Body, 36); }
QFont bodyMedium() { return font(FontRole::Body, 14); }

QString customIconName(char16_t codePoint)
{
    // Any code point outside 0xE801 to 0xE808 maps to the "help_outline" icon.
    switch (codePoint) {
    case 0xE801:
        return QStringLiteral("assessment");
    case 0xE802:
        return QStringLiteral("groups");
    case 0xE803:
        return QStringLiteral("shopping_cart");
    case 0xE804:
        return QStringLiteral("point_of_sale");
    case 0xE805:
        return QStringLiteral("receipt_long");
    case 0xE806:
        return QStringLiteral("inventory");
    case 0xE807:
        return QStringLiteral("account_balance_wallet");
    case 0xE808:
        return QStringLiteral("qr_code_scanner");
    default:
        return QStringLiteral("help_outline");
    }
}

QPixmap iconPixmap(const QString& name, int size, const QColor& color)
{
    // qApp is null before a QApplication exists, so a ratio of 1 is used then. The pixmap is
    // allocated in device pixels but painted in logical units; size 24 at ratio 2 gives a 48x48
    // buffer drawn as 24x24.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new QPixmap's contents are undefined, so it is cleared before the glyph is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(iconFamily());
    f.setPixelSize(size);
    p.setFont(f);
    p.setPen(color);
    // The icon font turns the icon's name into its glyph (a ligature).
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    return pm;
}

QIcon icon(const QString& name, int size, const QColor& color)
{
    // The icon holds one pixmap at the requested size; QIcon scales it when another size is asked
    // for.
    return QIcon(iconPixmap(name, size, color));
}

void apply(QApplication& app)
{
    // Resources are registered first so that the checkbox image URL in the style sheet below can
    // be found.
    initAssets();
    QFont base = font(FontRole::Body, 14);
    app.setFont(base);
    QPalette pal = app.palette();
    pal.setColor(QPalette::Window, scaffold());
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Highlight, accent());
    pal.setColor(QPalette::Link, accent());
    app.setPalette(pal);
    // %1, %2 and %3 become the scaffold, accent and error colours as "#rrggbb" names. The
    // [error="true"] and [readOnly="true"] selectors match dynamic properties that widgets set on
    // themselves.
    app.setStyleSheet(QStringLiteral(R"(
QWidget#page { background: %1; }
QLineEdit, QComboBox, QTextEdit, QPlainTextEdit {
  border: 1px solid #9e9e9e; border-radius: 10px; padding: 10px 12px; background: white;
  selection-background-color: %2; font-size: 16px; min-height: 24px;
}
QLineEdit:focus, QComboBox:focus { border: 2px solid %2; }
QLineEdit:disabled { color: #9e9e9e; background: #f0f0f0; }
QLineEdit[readOnly="true"] { background: #f5f5f5; }
QToolButton { border: none; border-radius: 20px; background: transparent; }
QToolButton:hover { background: rgba(0, 0, 0, 20); }
QToolButton:pressed { background: rgba(0, 0, 0, 40); }
QLineEdit[error="true"], QComboBox[error="true"] { border: 1px solid %3; }
QComboBox::drop-down { border: none; width: 28px; }
QLabel#fieldError { color: %3; font-size: 12px; padding-left: 12px; }
QScrollArea { border: none; background: transparent; }
QScrollArea > QWidget > QWidget { background: transparent; }
QCheckBox::indicator { width: 18px; height: 18px; border: 1px solid black; border-radius: 4px; background: white; }
QCheckBox::indicator:checked { background: %2; border: 1px solid %2; image: url(:/kavrel/check.svg); }
QToolTip { color: white; background: #424242; border: none; padding: 4px; }
)")
                          .arg(scaffold().name(), accent().name(), error().name()));
}

} // namespace kavrel::theme
