#pragma once

#include "core/json_read.h"

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace kavrel {

// The product editor's copy of a product: every field as typed (none until set).
struct ProductFormInput {
    std::optional<QString> name;
    std::optional<QString> id;
    std::optional<QString> purchasePrice;
    std::optional<QString> sellingPrice;
    std::optional<QString> GSTRate;
    std::optional<QString> saleSGST, saleCGST, saleIGST;
    std::optional<QString> purchaseSGST, purchaseCGST, purchaseIGST;
    std::optional<QString> baseSellingPrice, basePurchasePrice;
    std::optional<QString> barCode;
    std::optional<QString> quantity;
    std::optional<QString> image;
    std::optional<QDate> expiryDate;
    std::optional<QString> batchNumber;
    bool condition = false;           // the GST figures apply and are sent
    std::optional<QString> imageFile; // a picture picked on the device, to upload

    // Loads a product into the editor (text forms of the server's values).
    static ProductFormInput fromMap(const Json& map);

    using Value = std::variant<std::monostate, QString, bool, QDate>; // monostate: none
    // The entries sent, in order.
    std::vector<std::pair<QString, Value>> toMap() const;
};

// A form value as its part's text: none as "", true as "true", a date as 2025-06-30 00:00:00.000.
QString formText(const ProductFormInput::Value& value);

} // namespace kavrel

namespace kavrel {

// Splits the GST-inclusive prices at the form's rate into base price and SGST, CGST, IGST,
// each as two-decimal text (118 at 18: 100.00, 9.00, 9.00, 18.00). Works only with the GST
// switch on and whole-number rate and prices; stops where a value is not a whole number.
void splitGst(ProductFormInput& input);

} // namespace kavrel
