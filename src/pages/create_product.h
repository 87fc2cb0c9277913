#pragma once

#include "models/input/product_input.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class QLabel;

namespace kavrel {

class CustomButton;
class CustomDatePicker;
class CustomTextField;
class Form;
class NetworkPicture;
class ProductCubit;
class ToggleSwitch;

// Creates a product, or edits the one whose id is given. The GST section splits the prices at
// the typed rate; the picture comes from the album or the camera.
class CreateProduct : public QWidget {
    Q_OBJECT
public:
    explicit CreateProduct(std::optional<QString> productId, QWidget* parent = nullptr);
    ~CreateProduct() override;

    const ProductFormInput& formInput() const { return formInput_; }
    ProductCubit& cubit() const { return *cubit_; }
    bool gstHidden() const { return hidden_; }
    CustomTextField* field(const QString& objectName) const;
    ToggleSwitch* gstSwitch() const { return switch_; }
    CustomButton* saveButton() const { return save_; }
    CustomDatePicker* expiryPicker() const { return expiry_; }
    NetworkPicture* picture() const { return picture_; }
    QWidget* gstSection() const { return gstSection_; }
    // What a tap on the picture does: the Camera / Album sheet.
    void openPictureSheet();
    void onSave();

private:
    void onState();
    void switchGstSection();
    void rebuild();
    QCoro::Task<> load(QString id);
    QCoro::Task<> pick(int source);
    CustomTextField* addField(const QString& objectName, const QString& label, bool number,
                              std::optional<QString> ProductFormInput::*member, QWidget* parent);

    ProductFormInput formInput_;
    std::shared_ptr<ProductCubit> cubit_;
    std::unique_ptr<Form> form_;
    bool loaderShown_ = false;
    bool hidden_ = false;
    // Fields that show a form value, with how to read it.
    std::vector<std::pair<CustomTextField*, std::function<std::optional<QString>()>>> bound_;
    NetworkPicture* picture_ = nullptr;
    CustomDatePicker* expiry_ = nullptr;
    ToggleSwitch* switch_ = nullptr;
    QLabel* gstLabel_ = nullptr;
    QWidget* gstSection_ = nullptr;
    CustomButton* save_ = nullptr;
};

} // namespace kavrel
