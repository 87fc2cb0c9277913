// Renders one of our SVG drawings to a raster file: render_asset IN.svg OUT.(jpg|png) WIDTH HEIGHT
// Used to make assets/images/image.jpg and image_placeholder.png from assets/src.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 5)
        return 2;
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    QImage image(QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p);
    p.end();
    const QString out = QString::fromLocal8Bit(argv[2]);
    return image.save(out, nullptr, out.endsWith(QLatin1String(".jpg")) ? 90 : -1) ? 0 : 1;
}
