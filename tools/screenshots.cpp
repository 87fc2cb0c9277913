// Renders Kavrel's screens to PNG against a demo shop on a private in-process server:
//   kavrel-screenshots OUT_DIR
// Run with QT_QPA_PLATFORM=offscreen (or under xvfb-run) to look at screens without a display.
#include "app/my_app.h"
#include "app/navigator.h"
#include "demo.h"
#include "pages/create_product.h"
#include "pages/home.h"
#include "pages/product_browser.h"
#include "pages/product_list.h"
#include "pages/splash.h"
#include "server.h"
#include "services/api_v1.h"
#include "platform/image_picker.h"
#include "services/global.h"
#include "services/locator.h"
#include "widgets/custom_button.h"
#include "widgets/custom_text_field.h"
#include "widgets/product_grid.h"
#include "widgets/theme.h"
#include "widgets/toggle_switch.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace kavrel;

namespace {

// Polls the predicate while processing events and returns false if it is still not true after ms
// milliseconds (15 s by default); every caller here ignores the result, so a timeout simply lets
// the sequence carry on.
bool waitFor(const std::function<bool()>& ready, int ms = 15000)
{
    return QTest::qWaitFor(ready, ms);
}

void grab(QWidget& window, const QString& dir, const QString& name)
{
    // The pause is a fixed 400 ms that is not tied to any signal, so slower loads may still be
    // mid-change when the grab happens.
    QTest::qWait(400); // let animations and pictures settle
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    // The file format is chosen from the .png extension added to the name.
    window.grab().save(path);
    std::printf("wrote %s\n", qPrintable(path));
}

template <typename T>
T* top(Navigator* nav)
{
    // qobject_cast yields null both when there is no top page and when it is not a T, so the wait
    // predicates can call this before the page has appeared.
    return qobject_cast<T*>(nav->topPage());
}

// A packet of tea, drawn for the screenshots' sample product.
QImage drawTeaPacket()
{
    // Draws on a 480×480 canvas in pixel coordinates: a 220×320 body at (130,80), a darker 40 px
    // band across its top, and a pale ellipse spanning y 170–320 with a 6 px vertical stroke at x
    // 240 from 180 to 310 inside it.
    QImage image(480, 480, QImage::Format_ARGB32);
    image.fill(QColor(0xF1, 0xF8, 0xE9));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x7D, 0x32));
    p.drawRoundedRect(QRectF(130, 80, 220, 320), 18, 18);
    p.setBrush(QColor(0x1B, 0x5E, 0x20));
    p.drawRect(QRectF(130, 80, 220, 40));
    p.setBrush(QColor(0xC5, 0xE1, 0xA5));
    p.drawEllipse(QRectF(185, 170, 110, 150));
    p.setPen(QPen(QColor(0x2E, 0x7D, 0x32), 6));
    p.drawLine(QPointF(240, 180), QPointF(240, 310));
    p.setPen(Qt::white);
    QFont f = theme::font(theme::FontRole::GilroyBold, 34);
    p.setFont(f);
    // The label box spans y 330–390, which keeps it within the body's bottom edge at y 400.
    p.drawText(QRectF(130, 330, 220, 60), Qt::AlignCenter, QStringLiteral("TEA"));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kavrel-screenshots OUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);

    // Both temporary directories are removed when main returns, so server data and cookies never
    // carry over between runs; the cookie directory also holds the sample picture.
    QTemporaryDir data;
    QTemporaryDir cookies;
    server::ServerOptions options;
    options.dataDir = data.path().toStdString();
    // Port 0 lets the system choose a free port, which is read back with server.port() once the
    // server has started.
    options.port = 0;
    server::KavrelServer server(options);
    // The second argument is the same string that is later typed as the sign-in password.
    server::seedDemo(server, "screenshots-demo");
    server.start();

    ApiV1Service::Options api;
    api.origin = QStringLiteral("http://127.0.0.1:%1").arg(server.port());
    api.cookieDirectory = cookies.path();
    ApiV1Service::configureShared(api);
    registerGlobalServices();
    theme::apply(app);
    // The first grab runs right after show and its 400 ms pause falls within this 1.5 s delay, so
    // the splash screen is still visible when it is captured.
    SplashScreen::setDelay(std::chrono::milliseconds(1500));

    MyApp window;
    window.resize(1280, 800);
    window.show();
    Navigator* nav = window.navigator();
    grab(window, out, QStringLiteral("splash"));

    // Matches only when the stack holds the sign-in route alone, which means the splash screen has
    // been replaced.
    waitFor([&] { return nav->routeNames() == QStringList{QStringLiteral("/sign-in")}; });
    grab(window, out, QStringLiteral("sign_in"));

    auto* signIn = nav->topPage();
    signIn->findChild<CustomTextField*>(QStringLiteral("emailField"))->setText(QString::fromLatin1(server::kDemoEmail));
    signIn->findChild<CustomTextField*>(QStringLiteral("passwordField"))->setText(QStringLiteral("screenshots-demo"));
    signIn->findChild<CustomButton*>(QStringLiteral("loginButton"))->click();
    waitFor([&] {
        auto* home = top<HomePage>(nav);
        return home && home->findChild<QWidget*>(QStringLiteral("dashboard"));
    });
    grab(window, out, QStringLiteral("dashboard"));

    top<HomePage>(nav)->openMenu();
    grab(window, out, QStringLiteral("dashboard_menu"));

    top<HomePage>(nav)->menu()->findChild<QPushButton*>(QStringLiteral("menuChangePassword"))->click();
    waitFor([&] { return nav->routeNames().back() == QLatin1String("changepassword"); });
    grab(window, out, QStringLiteral("change_password"));

    // Inventory: a new product with a picture and GST, then the list showing it, then the picker.
    nav->pop();
    waitFor([&] { return top<HomePage>(nav) != nullptr; });
    const QString picture = cookies.filePath(QStringLiteral("green-tea.png"));
    drawTeaPacket().save(picture);
    auto picker = std::make_shared<RecordingImagePicker>();
    picker->next = picture;
    // The picture file is written before the picker is given it, and the factory returns the same
    // shared instance on every call.
    locator().registerLazySingleton<ImagePicker>([picker] { return picker; });

    nav->pushNamed(QStringLiteral("/search-product-list-screen"));
    waitFor([&] {
        auto* list = top<SearchProductListScreen>(nav);
        // The wait requires at least one loaded row before Add is pressed.
        return list && list->browser()->model()->rowCount() > 0;
    });
    top<SearchProductListScreen>(nav)->addButton()->click();
    // The page is read immediately after the click with no wait, so this relies on the click
    // pushing the editor synchronously.
    auto* editor = top<CreateProduct>(nav);
    editor->openPictureSheet();
    grab(window, out, QStringLiteral("product_picture_sheet"));
    // The album button is looked up on the top widget rather than on the editor, because the
    // picture sheet is shown there.
    nav->topWidget()->findChild<QPushButton*>(QStringLiteral("albumChoice"))->click();
    waitFor([&] { return editor->formInput().imageFile.has_value(); });
    editor->gstSwitch()->click();
    QTest::keyClicks(editor->field(QStringLiteral("name"))->lineEdit(), QStringLiteral("Green Tea 250 g"));
    QTest::keyClicks(editor->field(QStringLiteral("sellingPrice"))->lineEdit(), QStringLiteral("118"));
    QTest::keyClicks(editor->field(QStringLiteral("purchasePrice"))->lineEdit(), QStringLiteral("59"));
    QTest::keyClicks(editor->field(QStringLiteral("GSTRate"))->lineEdit(), QStringLiteral("18"));
    QTest::keyClicks(editor->field(QStringLiteral("quantity"))->lineEdit(), QStringLiteral("24"));
    QTest::keyClicks(editor->field(QStringLiteral("batchNumber"))->lineEdit(), QStringLiteral("GT-1207"));
    grab(window, out, QStringLiteral("product_editor"));
    editor->saveButton()->click();
    waitFor([&] {
        auto* list = top<SearchProductListScreen>(nav);
        // at(0) may be null while the list reloads, so it is checked before its name is compared.
        return list && list->browser()->model()->at(0) &&
               list->browser()->model()->at(0)->name == QStringLiteral("Green Tea 250 g");
    });
    QTest::qWait(800); // the picture arrives
    grab(window, out, QStringLiteral("product_list"));
    nav->pop();

    nav->pushNamed(QStringLiteral("/select-product-screen"));
    waitFor([&] {
        // This local picker shadows the shared image picker declared above.
        auto* picker = top<SelectProductScreen>(nav);
        // More than 3 rows are needed because rows 0 and 3 are toggled next.
        return picker && picker->browser()->model()->rowCount() > 3;
    });
    top<SelectProductScreen>(nav)->toggle(0);
    top<SelectProductScreen>(nav)->toggle(3);
    grab(window, out, QStringLiteral("product_picker"));

    // Locals are destroyed in reverse order, so the window goes first, then the server, then the
    // cookie and data directories, which means the server never outlives its data directory.
    server.stop();
    return 0;
}
