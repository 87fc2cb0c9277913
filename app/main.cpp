// Kavrel: point of sale and back office for a small shop.
#include "app/my_app.h"
#include "services/api_v1.h"
#include "services/global.h"
#include "widgets/theme.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavrel"));
    QApplication::setOrganizationName(QStringLiteral("Kavrel"));
    kavrel::registerGlobalServices();
    // KAVREL_API_ORIGIN overrides the built-in server address (a second shop, a test server).
    if (const QByteArray origin = qgetenv("KAVREL_API_ORIGIN"); !origin.isEmpty()) {
        kavrel::ApiV1Service::Options options;
        options.origin = QString::fromUtf8(origin);
        kavrel::ApiV1Service::configureShared(options);
    }
    kavrel::theme::apply(app);
    kavrel::MyApp window;
    window.show();
    return app.exec();
}
