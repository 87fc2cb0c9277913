/*
 * Reads inventory products from server JSON and wraps each one in a shared pointer for the product
 * lists.
 */
#include "models/product.h"

namespace kavrel {

Product Product::fromMap(const Json& map)
{
    Product p;
    p.name = json::textOrNull(map, "name");
    // Required: a missing or null value fails the product, while "12.5" as text is accepted.
    p.sellingPrice = json::real(map, "sellingPrice");
    p.quantity = json::intOrNull(map, "quantity");
    p.image = json::textOrNull(map, "image");
    p.id = json::textOrNull(map, "_id");
    // Must be whole when present; absent or null gives 0.
    p.purchasePrice = json::intOr(map, "purchasePrice", 0);
    // Missing GST values become the text "null", which hasGst tests for.
    p.GSTRate = json::textFormOf(map, "GSTRate");
    p.saleSGST = json::textFormOf(map, "saleSGST");
    p.saleCGST = json::textFormOf(map, "saleCGST");
    p.saleIGST = json::textFormOf(map, "saleIGST");
    p.baseSellingPrice = json::textFormOf(map, "baseSellingPrice");
    p.purchaseSGST = json::textFormOf(map, "purchaseSGST");
    p.purchaseCGST = json::textFormOf(map, "purchaseCGST");
    p.purchaseIGST = json::textFormOf(map, "purchaseIGST");
    p.basePurchasePrice = json::textFormOf(map, "basePurchasePrice");
    p.expiryDate = json::date10OrNull(map, "expiryDate");
    p.batchNumber = json::textOrNull(map, "batchNumber");
    // These keys are only checked, not kept; a missing or unreadable createdAt fails the product.
    json::textOrNull(map, "barCode");
    json::textOrNull(map, "user");
    json::isoDateTime(map, "createdAt");
    json::intOrNull(map, "__v");
    return p;
}

std::vector<ProductPtr> productsFrom(const Json& list)
{
    return json::listOf(list, "products", [](const Json& e) { return std::make_shared<Product>(Product::fromMap(e)); });
}

} // namespace kavrel
