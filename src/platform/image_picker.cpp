/*
 * Offers a picture chooser through a service locator entry, falling back to a desktop file dialog.
 * A camera request is answered with a snack bar and no path. Otherwise the chosen file path is
 * returned once the dialog finishes, or nothing if it is cancelled.
 */
#include "platform/image_picker.h"

#include "services/global.h"
#include "services/locator.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>
#include <qcoro/qcorosignal.h>

namespace kavrel {

ImagePicker& ImagePicker::instance()
{
    // The desktop picker is registered only if no other picker is registered yet, so an
    // implementation registered earlier is the one returned.
    if (!locator().isRegistered<ImagePicker>())
        locator().registerLazySingleton<ImagePicker>([] { return std::make_shared<DesktopImagePicker>(); });
    return locator().get<ImagePicker>();
}

QCoro::Task<std::optional<QString>> DesktopImagePicker::pickImage(ImageSource source)
{
    if (source == ImageSource::camera) {
        GlobalServices::instance().infoSnackBar(QStringLiteral("No camera on this device: choose a picture from the album"));
        co_return std::nullopt;
    }
    QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow(), QStringLiteral("Choose a picture"),
                                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                                   QStringLiteral("Pictures (*.png *.jpg *.jpeg *.gif *.webp)"));
    // The dialog deletes itself on close, which is why it is held by a QPointer and checked after
    // the await.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // open() returns at once; the coroutine resumes on the finished signal and receives the
    // dialog's result code.
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    // A rejected dialog, a dialog already deleted, or an empty selection all give nothing.
    if (result != QDialog::Accepted || !dialog || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return dialog->selectedFiles().front();
}

} // namespace kavrel
