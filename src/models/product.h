#pragma once

#include "core/json_read.h"

#include <memory>
#include <optional>
#include <vector>

namespace kavrel {

// One inventory item as the server sends it. Products have no equality of their own: lists
// hold shared pointers and two products are the same only when they are the same object.
struct Product {
    std::optional<QString> name;
    double sellingPrice = 0;
    std::optional<qint64> quantity;
    std::optional<QString> image;
    std::optional<QString> id;
    qint64 purchasePrice = 0;
    QString GSTRate;
    QString saleSGST;
    QString saleCGST;
    QString saleIGST;
    QString baseSellingPrice;
    QString purchaseSGST;
    QString purchaseCGST;
    QString purchaseIGST;
    QString basePurchasePrice;
    std::optional<QDate> expiryDate;
    std::optional<QString> batchNumber;

    static Product fromMap(const Json& map);
    bool hasGst() const { return GSTRate != QLatin1String("null"); }
};

using ProductPtr = std::shared_ptr<Product>;

// Reads every element of a JSON list with Product::fromMap; one bad element fails the list.
std::vector<ProductPtr> productsFrom(const Json& list);

} // namespace kavrel
