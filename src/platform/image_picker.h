#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace kavrel {

enum class ImageSource { camera, gallery };

// Lets the user pick a picture; completes with the file's path, or none when cancelled.
class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    virtual QCoro::Task<std::optional<QString>> pickImage(ImageSource source) = 0;
    static ImagePicker& instance();
};

// Gallery: a file dialog for pictures. Camera: this desktop has none, so it says so.
class DesktopImagePicker : public ImagePicker {
public:
    QCoro::Task<std::optional<QString>> pickImage(ImageSource source) override;
};

// Answers with `next`; for tests.
class RecordingImagePicker : public ImagePicker {
public:
    QCoro::Task<std::optional<QString>> pickImage(ImageSource source) override
    {
        asked.append(source);
        co_return next;
    }
    std::optional<QString> next;
    QList<ImageSource> asked;
};

} // namespace kavrel
