/*
 * Builds the product form page: a scrolling column of text fields, an expiry date picker, a
 * tappable picture and a switch that shows or hides the GST fields. All entered data lives in
 * formInput_. Each text field writes back to it on change, and rebuild() copies it into every
 * widget, so the model, not the widgets, holds the truth. The ProductCubit drives the page through
 * stateChanged, and onState reacts to it: it opens and closes the loader, pops the page once the
 * product is created, flips the GST section and re-splits prices. Loading an existing product and
 * picking a picture run as detached coroutines that refill formInput_ and then call rebuild().
 */
#include "pages/create_product.h"

#include "app/navigator.h"
#include "blocs/product/product_cubit.h"
#include "platform/image_picker.h"
#include "services/global.h"
#include "services/product.h"
#include "services/request_error.h"
#include "services/task_util.h"
#include "widgets/app_bar.h"
#include "widgets/custom_button.h"
#include "widgets/custom_date_picker.h"
#include "widgets/custom_text_field.h"
#include "widgets/form.h"
#include "widgets/network_image.h"
#include "widgets/theme.h"
#include "widgets/toggle_switch.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace kavrel {

namespace {

// "null" from the server shows as an empty field.
std::optional<QString> blankNull(const std::optional<QString>& v)
{
    // Only the literal text "null" is blanked; a missing value stays nullopt and any other text
    // passes through unchanged.
    if (v && *v == QLatin1String("null"))
        return QString();
    return v;
}

// Validator that never reports an error: validators here return nullopt for valid input and a
// message otherwise, as the GSTRate validator below shows.
std::optional<QString> acceptAll(const QString&)
{
    return std::nullopt;
}

// Runs `onTap` when the widget is clicked.
class TapFilter : public QObject {
public:
    // Parented to the target, so the filter is deleted with the widget it watches; constructing
    // one both installs it and sets the cursor, so nothing else is needed from the caller.
    TapFilter(QWidget* target, std::function<void()> onTap) : QObject(target), onTap_(std::move(onTap))
    {
        target->installEventFilter(this);
        target->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Only a left-button release counts as a tap; returning true swallows that release so the
        // target never sees it, while every other event goes on untouched.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            onTap_();
            return true;
        }
        return false;
    }

private:
    std::function<void()> onTap_;
};

// Puts two widgets side by side with equal stretch; with b null, a stretch of the same weight
// takes the right half, so a lone field keeps half the width like its paired neighbours.
QHBoxLayout* pair(QWidget* a, QWidget* b)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    row->addWidget(a, 1);
    if (b)
        row->addWidget(b, 1);
    else
        row->addStretch(1);
    return row;
}

} // namespace

CreateProduct::CreateProduct(std::optional<QString> productId, QWidget* parent)
    : QWidget(parent), cubit_(std::make_shared<ProductCubit>()), form_(std::make_unique<Form>())
{
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("productForm"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 12, 24, 24);
    column->setSpacing(14);

    auto* addImage = new QLabel(tr("Add Image"), body);
    addImage->setFont(theme::titleLarge());
    column->addWidget(addImage);
    picture_ = new NetworkPicture(body);
    picture_->setObjectName(QStringLiteral("pictureArea"));
    picture_->setFixedHeight(140);
    picture_->setMaximumWidth(824);
    picture_->setFit(NetworkPicture::Fit::Stretch);
    picture_->setPlaceholderSize(QSize(80, 80));
    // The filter owns this lambda and dies with picture_, a child of this page, so the captured
    // this is used only while the page exists.
    new TapFilter(picture_, [this] { openPictureSheet(); });
    auto* editBadge = new QLabel(picture_);
    editBadge->setFixedSize(24, 24);
    editBadge->move(6, 6);
    editBadge->setAlignment(Qt::AlignCenter);
    editBadge->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(theme::success().name()));
    editBadge->setPixmap(theme::iconPixmap(QStringLiteral("edit"), 13, Qt::white));
    // Lets clicks on the badge fall through to picture_, where the TapFilter opens the picture
    // sheet.
    editBadge->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(picture_);

    // Each addField call creates the widget and also registers it in form_ and bound_, so the
    // order of calls here only sets the layout order.
    column->addLayout(pair(addField(QStringLiteral("name"), tr("Name"), false, &ProductFormInput::name, body),
                           addField(QStringLiteral("sellingPrice"), tr("Selling Price"), true, &ProductFormInput::sellingPrice, body)));
    column->addLayout(pair(addField(QStringLiteral("batchNumber"), tr("Batch Number"), false, &ProductFormInput::batchNumber, body), nullptr));

    auto* purchase = addField(QStringLiteral("purchasePrice"), tr("Purchase Price"), true, &ProductFormInput::purchasePrice, body);
    CustomDatePicker::Params expiry;
    expiry.label = tr("Expiry Date");
    expiry.hintText = tr("Select expiry date");
    // Expiry can be picked from now up to 1825 days ahead, both ends fixed at construction time.
    expiry.firstDate = QDateTime::currentDateTime();
    expiry.lastDate = QDateTime::currentDateTime().addDays(1825);
    // Stores only the date part and rebuilds, which sets the picker back to that date at midnight.
    expiry.onChanged = [this](const QDateTime& d) {
        formInput_.expiryDate = d.date();
        qInfo().noquote() << "expiry date" << d.date().toString(Qt::ISODate);
        rebuild();
    };
    // Save and validation are no-ops for the picker; the date reaches formInput_ only through
    // onChanged.
    expiry.onSave = [](const std::optional<QDateTime>&) {};
    expiry.validator = [](const std::optional<QDateTime>&) { return std::optional<QString>(); };
    expiry_ = new CustomDatePicker(expiry, body);
    expiry_->setObjectName(QStringLiteral("expiryDate"));
    // Registered in form_ so form-wide save and validate reach the picker too.
    form_->add(expiry_);
    column->addLayout(pair(purchase, expiry_));

    auto* switchRow = new QHBoxLayout;
    switch_ = new ToggleSwitch(body);
    switch_->setObjectName(QStringLiteral("gstSwitch"));
    gstLabel_ = new QLabel(tr("GST Details"), body);
    gstLabel_->setFont(theme::titleLarge());
    switchRow->addWidget(switch_);
    switchRow->addWidget(gstLabel_);
    switchRow->addStretch();
    column->addLayout(switchRow);

    gstSection_ = new QWidget(body);
    auto* gstColumn = new QVBoxLayout(gstSection_);
    gstColumn->setContentsMargins(0, 0, 0, 0);
    gstColumn->setSpacing(14);
    // The GST fields are parented to gstSection_, so hiding that one widget hides all three.
    auto* rate = addField(QStringLiteral("GSTRate"), tr("GST Rate (%)"), true, &ProductFormInput::GSTRate, gstSection_);
    auto* baseSelling = addField(QStringLiteral("baseSellingPrice"), tr("Base Selling Price"), false,
                                 &ProductFormInput::baseSellingPrice, gstSection_);
    auto* basePurchase = addField(QStringLiteral("basePurchasePrice"), tr("Base Purchase Price"), false,
                                  &ProductFormInput::basePurchasePrice, gstSection_);
    gstColumn->addLayout(pair(rate, nullptr));
    gstColumn->addLayout(pair(baseSelling, basePurchase));
    column->addWidget(gstSection_);

    column->addLayout(pair(addField(QStringLiteral("quantity"), tr("Quantity"), true, &ProductFormInput::quantity, body),
                           addField(QStringLiteral("barCode"), tr("Barcode"), false, &ProductFormInput::barCode, body)));

    auto* scan = new QToolButton(body);
    scan->setObjectName(QStringLiteral("scanButton"));
    scan->setIcon(theme::icon(theme::customIconName(0xE808), 32, theme::accent()));
    scan->setIconSize(QSize(32, 32));
    scan->setToolTip(tr("Barcode scanning needs a camera"));
    column->addWidget(scan, 0, Qt::AlignLeft);

    CustomButton::Params save;
    save.title = tr("Save");
    save.type = ButtonType::normal;
    // Validation happens in onSave, not in the button.
    save.onPressed = [this] { onSave(); };
    save_ = new CustomButton(save, body);
    save_->setObjectName(QStringLiteral("saveButton"));
    column->addWidget(save_, 0, Qt::AlignLeft);
    column->addStretch();
    scroll->setWidget(body);
    scaffold(this, new AppBar(tr("Create Product"), AppBar::Leading::Back, this), scroll);

    // Every cubit state change lands in onState, which checks the state's type and reacts.
    connect(cubit_.get(), &StateHolderSignals::stateChanged, this, &CreateProduct::onState);
    // A toggle only asks the cubit; hidden_ and the section change later, when onState sees the
    // gstincludeoptionenable state. rebuild() sets the switch under a QSignalBlocker, so that sync
    // does not come back here.
    connect(switch_, &QAbstractButton::toggled, this, [this] { cubit_->gst(); });
    // The switch reports its starting (off) position once, which hides the GST section.
    cubit_->gst();
    // With an id the stored product is fetched in the background; without one the form starts from
    // a default ProductFormInput.
    if (productId)
        startDetached(load(*productId), "product load");
}

CreateProduct::~CreateProduct()
{
    // Closes the cubit before the page's members are destroyed.
    cubit_->close();
}

// Binds one text field to one optional string member of ProductFormInput through a
// pointer-to-member. The field starts from the member's value, writes each edit back into it, and
// is re-read by rebuild() through the stored read function. The objectName picks the behaviour:
// names starting with "base" are read-only and get no onChanged, so only rebuild() changes them;
// "purchasePrice" and "barCode" show "null" as empty; "GSTRate" asks the cubit to recalculate on
// every edit.
CustomTextField* CreateProduct::addField(const QString& objectName, const QString& label, bool number,
                                         std::optional<QString> ProductFormInput::*member, QWidget* parent)
{
    CustomTextField::Params p;
    p.label = label;
    p.keyboardType = number ? KeyboardType::Number : KeyboardType::Text;
    const bool readOnly = objectName.startsWith(QLatin1String("base"));
    p.readOnly = readOnly;
    const bool showsNullAsEmpty = objectName == QLatin1String("purchasePrice") || objectName == QLatin1String("barCode");
    // Kept in bound_ and called on each rebuild, so it reads formInput_ at call time, not a copied
    // value.
    auto read = [this, member, showsNullAsEmpty]() {
        return showsNullAsEmpty ? blankNull(formInput_.*member) : formInput_.*member;
    };
    p.value = read();
    if (!readOnly) {
        const bool isRate = objectName == QLatin1String("GSTRate");
        p.onChanged = [this, member, isRate](const QString& text) {
            // Writes the raw text even when empty, so clearing a field leaves an empty string
            // rather than nullopt.
            formInput_.*member = text;
            if (isRate)
                cubit_->calculategst();
        };
    }
    if (objectName == QLatin1String("GSTRate")) {
        // The rate is required only while the GST section is shown: text "" yields "Enter Rate"
        // when hidden_ is false and no error when it is true.
        p.validator = [this](const QString& text) -> std::optional<QString> {
            if (!hidden_ && text.isEmpty())
                return QStringLiteral("Enter Rate");
            return std::nullopt;
        };
    } else if (showsNullAsEmpty || readOnly) {
        // Fields given no validator here keep whatever default CustomTextField::Params holds.
        p.validator = acceptAll;
    }
    auto* field = new CustomTextField(p, parent);
    field->setObjectName(objectName);
    form_->add(field);
    // Each entry pairs the widget with the read function that fills it, so rebuild() and field()
    // can find it.
    bound_.emplace_back(field, read);
    return field;
}

// Linear search over bound_ by objectName; returns nullptr for unknown names and for the expiry
// picker, which is not in bound_.
CustomTextField* CreateProduct::field(const QString& objectName) const
{
    for (const auto& [f, read] : bound_) {
        if (f->objectName() == objectName)
            return f;
    }
    return nullptr;
}

// Copies the whole model into the widgets in one pass; every path that changes formInput_ outside
// a field's own edit calls this afterwards.
void CreateProduct::rebuild()
{
    for (const auto& [f, read] : bound_)
        f->setValue(read());
    // The stored date is shown at midnight; a nullopt date clears the picker.
    expiry_->setValue(formInput_.expiryDate ? std::optional(QDateTime(*formInput_.expiryDate, QTime(0, 0))) : std::nullopt);
    // The network picture wins; else the picked file; else the placeholder.
    const bool hasUrl = formInput_.image && *formInput_.image != QLatin1String("null") && !formInput_.image->isEmpty();
    // Example: image "null" or "" gives hasUrl false, so the URL is cleared and a picked
    // imageFile, if any, is shown contained; with neither, the picture shows its placeholder.
    picture_->setUrl(hasUrl ? *formInput_.image : QString());
    // The product's own picture fills the area; a picked file shows whole.
    picture_->setFit(hasUrl ? NetworkPicture::Fit::Stretch : NetworkPicture::Fit::Contain);
    picture_->setFile(!hasUrl && formInput_.imageFile ? *formInput_.imageFile : QString());
    gstSection_->setVisible(!hidden_);
    gstLabel_->setStyleSheet(hidden_ ? QStringLiteral("color: #bdbdbd;") : QStringLiteral("color: black;"));
    {
        // Blocks toggled while syncing the switch, since the signal would call cubit_->gst() again
        // and start another flip.
        const QSignalBlocker block(switch_);
        switch_->setChecked(!hidden_);
    }
}

// Flips the section and keeps formInput_.condition equal to !hidden_. Hiding also clears the rate,
// the sale GST values and the base selling price, so reopening starts from empty fields.
void CreateProduct::switchGstSection()
{
    if (hidden_) {
        hidden_ = false;
        formInput_.condition = true;
    } else {
        hidden_ = true;
        formInput_.condition = false;
        formInput_.GSTRate.reset();
        formInput_.saleSGST.reset();
        formInput_.saleCGST.reset();
        formInput_.saleIGST.reset();
        formInput_.baseSellingPrice.reset();
    }
    rebuild();
}

// Handles each state in a set order. The loader is closed first, whenever the state has left
// ProductLoading, so that on ProductCreated the next pop removes the page and not the loader.
// loaderShown_ makes the loader appear once per loading spell and be popped once. The GST states
// then either flip the section or recompute the split through splitGst and rebuild.
void CreateProduct::onState()
{
    Navigator* nav = Navigator::of(this);
    if (!cubit_->is<ProductLoading>() && loaderShown_) {
        loaderShown_ = false;
        // Without a navigator nothing is popped, but the flag is still cleared.
        if (nav)
            nav->pop(); // closes the loader
    }
    if (cubit_->is<ProductCreated>()) {
        if (nav)
            nav->pop();
        return;
    }
    if (cubit_->is<ProductLoading>() && !loaderShown_) {
        loaderShown_ = true;
        GlobalServices::instance().showBottomSheetLoader();
    }
    if (cubit_->is<gstincludeoptionenable>())
        switchGstSection();
    if (cubit_->is<calculateallgst>()) {
        splitGst(formInput_);
        rebuild();
    }
}

void CreateProduct::onSave()
{
    // save() runs before validate(), and the log reads formInput_ in between; an invalid form
    // stops here and nothing goes to the cubit.
    form_->save();
    qInfo().noquote() << "purchase price" << formInput_.purchasePrice.value_or(QStringLiteral("none"));
    if (!form_->validate())
        return;
    // The cubit runs the create in the background; its states come back through onState, ending
    // with a pop on ProductCreated.
    startDetached(cubit_->createProduct(formInput_), "product save");
}

QCoro::Task<> CreateProduct::load(QString id)
{
    // The page may be destroyed while the request is in flight; the QPointer is then null and the
    // result is dropped.
    QPointer guard(this);
    try {
        const ApiResponse response = co_await ProductService().getProduct(id);
        // Logged before the guard check, so it prints even when the page is already gone.
        qInfo().noquote() << "product loaded, status" << response.statusOr400();
        if (!guard)
            co_return;
        // Replaces the whole model with the response's "inventory" object, then shows it.
        formInput_ = ProductFormInput::fromMap(json::object(response.data, "inventory"));
        rebuild();
    } catch (const RequestError& e) {
        qInfo().noquote() << "product load failed:" << e.message.value_or(QStringLiteral("null"));
    }
}

// Shows a bottom overlay with two equal buttons, Camera and Album; does nothing when the page has
// no navigator.
void CreateProduct::openPictureSheet()
{
    Navigator* nav = Navigator::of(this);
    if (!nav)
        return;
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("pictureSheet"));
    sheet->setMinimumHeight(150);
    auto* row = new QHBoxLayout(sheet);
    // Captures by reference but runs only during this call, twice; source is the ImageSource value
    // as an int, copied into the click handler.
    auto half = [&](const QString& icon, const QString& text, int source) {
        auto* b = new QPushButton(sheet);
        b->setObjectName(text == QLatin1String("Camera") ? QStringLiteral("cameraChoice") : QStringLiteral("albumChoice"));
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 12px; }"
                                        "QPushButton:hover { background: #f5f5f5; border-radius: 8px; }"));
        auto* column = new QVBoxLayout(b);
        auto* i = new QLabel(b);
        i->setPixmap(theme::iconPixmap(icon, 60, theme::accent()));
        i->setAlignment(Qt::AlignCenter);
        auto* t = new QLabel(text, b);
        t->setAlignment(Qt::AlignCenter);
        t->setFont(theme::titleLarge());
        column->addWidget(i);
        column->addWidget(t);
        b->setMinimumHeight(120);
        // Pops the sheet before picking so the overlay is gone while the picker is open; with the
        // page as context, a click after the page is destroyed runs nothing.
        connect(b, &QPushButton::clicked, this, [this, nav, source] {
            nav->pop();
            startDetached(pick(source), "picture");
        });
        row->addWidget(b, 1);
    };
    half(QStringLiteral("photo_camera"), QStringLiteral("Camera"), int(ImageSource::camera));
    half(QStringLiteral("photo"), QStringLiteral("Album"), int(ImageSource::gallery));
    nav->pushOverlay(sheet, Navigator::OverlayPlacement::Bottom, true, QStringLiteral("pictureSheet"));
}

// Awaits the platform image picker; a cancelled pick (nullopt) or a destroyed page leaves
// formInput_ as it was. The chosen path becomes imageFile, which rebuild() shows only when the
// product has no usable image URL.
QCoro::Task<> CreateProduct::pick(int source)
{
    QPointer guard(this);
    const std::optional<QString> file = co_await ImagePicker::instance().pickImage(ImageSource(source));
    if (!guard || !file)
        co_return;
    formInput_.imageFile = *file;
    rebuild();
}

} // namespace kavrel
