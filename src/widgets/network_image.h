#pragma once

#include <QCache>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QUrl>
#include <QWidget>

class QNetworkAccessManager;

namespace kavrel {

// Pictures from the network, shared by every screen: kept decoded in memory, kept as
// downloaded on disk, fetched asynchronously; nothing ever waits for one.
class ImageCache : public QObject {
    Q_OBJECT
public:
    static ImageCache& instance();

    // The picture when it is at hand; otherwise starts fetching it and returns a null pixmap.
    QPixmap get(const QUrl& url);
    bool hasFailed(const QUrl& url) const { return failed_.contains(url.toString()); }

Q_SIGNALS:
    // The picture arrived (or failed: hasFailed tells).
    void finished(const QUrl& url);

private:
    ImageCache();
    QNetworkAccessManager* network();

    QNetworkAccessManager* network_ = nullptr;
    QCache<QString, QPixmap> memory_;
    QSet<QString> pending_;
    QSet<QString> failed_;
};

// The product placeholder picture.
const QPixmap& placeholderPicture();

// A picture box: the network picture (cropped to fill or stretched), a local file, or the
// placeholder until and unless a picture arrives.
class NetworkPicture : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Cover, Stretch, Contain };
    explicit NetworkPicture(QWidget* parent = nullptr);
    void setUrl(const QString& url);
    void setFile(const QString& path);
    void setFit(Fit fit) { fit_ = fit; update(); }
    void setPlaceholderSize(QSize size) { placeholderSize_ = size; update(); }
    bool showsPlaceholder() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap current() const;
    QUrl url_;
    QPixmap file_;
    Fit fit_ = Fit::Cover;
    int radius_ = 5;
    QSize placeholderSize_;
};

// Paints pix into box cropped to fill it (Cover) or stretched, with rounded corners.
void paintPicture(class QPainter& p, const QRectF& box, const QPixmap& pix, NetworkPicture::Fit fit, qreal radius);

} // namespace kavrel
