/*
 * Loads remote pictures through a single shared ImageCache. It checks a memory cache by URL text,
 * then starts one download per URL, which reads a disk cache first. Decoded pictures are shrunk,
 * stored with a cost in kilobytes, and announced by finished(url), including failures.
 * NetworkPicture widgets and other painters call get() again on repaint, so they show the picture
 * once it arrives. paintPicture draws a pixmap into a rounded box by one of three fits.
 */
#include "widgets/network_image.h"

#include <QDir>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

namespace kavrel {

namespace {
constexpr int kMaxSide = 640; // pictures are shown small; keep memory low
}

ImageCache& ImageCache::instance()
{
    static ImageCache* cache = new ImageCache; // lives for the whole run
    return *cache;
}

ImageCache::ImageCache()
{
    // Costs are in kilobytes, so this caps decoded pictures at 64 MB; the least recently used are
    // evicted first.
    memory_.setMaxCost(64 * 1024); // kilobytes
}

QNetworkAccessManager* ImageCache::network()
{
    // Created on first fetch. The disk cache is owned by the manager, and the manager by this
    // cache.
    if (!network_) {
        network_ = new QNetworkAccessManager(this);
        auto* disk = new QNetworkDiskCache(network_);
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/pictures");
        QDir().mkpath(dir);
        disk->setCacheDirectory(dir);
        // 100 MB of downloaded files on disk.
        disk->setMaximumCacheSize(100 * 1024 * 1024);
        network_->setCache(disk);
    }
    return network_;
}

QPixmap ImageCache::get(const QUrl& url)
{
    const QString key = url.toString();
    // Invalid or empty URLs return null without being marked pending or failed.
    if (!url.isValid() || key.isEmpty())
        return {};
    if (QPixmap* hit = memory_.object(key))
        return *hit;
    // A fetch in flight is not started twice. A failed URL stays in failed_, which nothing here
    // clears, so it is not fetched again.
    if (pending_.contains(key) || failed_.contains(key))
        return {};
    pending_.insert(key);
    QNetworkRequest request(url);
    // PreferCache uses a disk copy when there is one and only goes to the network otherwise.
    // Downloads stop after 30 seconds.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = network()->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, key, url] {
        // deleteLater, because the reply is still emitting the signal this slot runs in.
        reply->deleteLater();
        pending_.remove(key);
        QImage image;
        if (reply->error() == QNetworkReply::NoError)
            image.loadFromData(reply->readAll());
        // A network error and data that will not decode both end here as failed.
        if (image.isNull()) {
            failed_.insert(key);
        } else {
            if (image.width() > kMaxSide || image.height() > kMaxSide)
                image = image.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            auto* pix = new QPixmap(QPixmap::fromImage(image));
            // The cost is width times height times 4 bytes in KB, e.g. 640x480 gives 1200. The
            // minimum of 1 keeps tiny pictures from costing nothing.
            memory_.insert(key, pix, qMax<qsizetype>(1, qsizetype(pix->width()) * pix->height() * 4 / 1024));
        }
        Q_EMIT finished(url);
    });
    return {};
}

const QPixmap& placeholderPicture()
{
    // Loaded once from the Qt resource file and shared by every caller.
    static const QPixmap pix(QStringLiteral(":/assets/images/image_placeholder.png"));
    return pix;
}

void paintPicture(QPainter& p, const QRectF& box, const QPixmap& pix, NetworkPicture::Fit fit, qreal radius)
{
    if (pix.isNull())
        return;
    p.save();
    QPainterPath clip;
    // The rounded clip gives every fit rounded corners.
    clip.addRoundedRect(box, radius, radius);
    p.setClipPath(clip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (fit == NetworkPicture::Fit::Stretch) {
        p.drawPixmap(box, pix, pix.rect());
    } else if (fit == NetworkPicture::Fit::Contain) {
        // For example, a 200x100 picture in a 120x120 box becomes 120x60, centred with 30 free
        // above and below.
        QRectF whole(QPointF(0, 0), QSizeF(pix.size()).scaled(box.size(), Qt::KeepAspectRatio));
        whole.moveCenter(box.center());
        p.drawPixmap(whole, pix, pix.rect());
    } else {
        // Crop the picture's centre to the box's shape.
        const QSizeF src = pix.size();
        // For example, a 200x100 picture in a 120x120 box has scale max(0.6, 1.2) = 1.2, so the
        // part is 100x100 and the source rect is (50, 0, 100, 100).
        const qreal scale = qMax(box.width() / src.width(), box.height() / src.height());
        const QSizeF part(box.width() / scale, box.height() / scale);
        const QRectF from((src.width() - part.width()) / 2, (src.height() - part.height()) / 2, part.width(), part.height());
        p.drawPixmap(box, pix, from);
    }
    p.restore();
}

NetworkPicture::NetworkPicture(QWidget* parent) : QWidget(parent)
{
    // Every arrival is announced to every picture, so each repaints only for its own URL.
    connect(&ImageCache::instance(), &ImageCache::finished, this, [this](const QUrl& url) {
        if (url == url_)
            update();
    });
}

void NetworkPicture::setUrl(const QString& url)
{
    url_ = QUrl(url);
    update();
}

void NetworkPicture::setFile(const QString& path)
{
    file_ = path.isEmpty() ? QPixmap() : QPixmap(path);
    update();
}

QPixmap NetworkPicture::current() const
{
    // A valid URL takes precedence over the file; while it loads this returns null. Calling
    // current(), even from showsPlaceholder(), may start the fetch.
    if (url_.isValid() && !url_.isEmpty())
        return ImageCache::instance().get(url_);
    return file_;
}

bool NetworkPicture::showsPlaceholder() const
{
    return current().isNull();
}

void NetworkPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPixmap pix = current();
    QPainterPath back;
    back.addRoundedRect(rect(), radius_, radius_);
    if (!pix.isNull()) {
        if (fit_ == Fit::Contain)
            p.fillPath(back, QColor(0xEC, 0xEF, 0xF1)); // the area around a whole picture
        paintPicture(p, rect(), pix, fit_, radius_);
        return;
    }
    p.fillPath(back, QColor(0xEC, 0xEF, 0xF1));
    // The placeholder keeps placeholderSize's shape but is scaled to the largest box of that shape
    // inside the widget. For example, 80x80 in a 300x120 widget gives a centred 120x120 box.
    const QSize size = placeholderSize_.isValid() ? placeholderSize_ : rect().size();
    QRectF box(QPointF(0, 0), QSizeF(size).scaled(rect().size(), Qt::KeepAspectRatio));
    box.moveCenter(QRectF(rect()).center());
    paintPicture(p, box, placeholderPicture(), Fit::Stretch, radius_);
}

} // namespace kavrel
