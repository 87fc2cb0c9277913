/*
 * Sends product requests to the v1 API. Each request is a path, plus an optional query or
 * multipart body, sent through the shared ApiV1Service. ProductService returns the raw
 * ApiResponse. SearchProductServices decodes the "inventories" array into products. Create and
 * update both send the multipart form built by productFormBody.
 */
#include "services/product.h"

#include "services/api_v1.h"

#include <QDebug>

namespace kavrel {

namespace {

QString pagePath(int page)
{
    // Example: page 3 gives "/inventory/me?page=3&limit=20". The page number is inserted as given.
    return QStringLiteral("/inventory/me?page=%1&limit=%2").arg(page).arg(ProductService::pageSize);
}

std::vector<ProductPtr> inventoriesOf(const ApiResponse& response)
{
    return productsFrom(json::array(response.data, "inventories"));
}

} // namespace

FormData productFormBody(const ProductFormInput& input)
{
    FormData form;
    for (const auto& [key, value] : input.toMap())
        form.fields.emplace_back(key, formText(value));
    // The picture part is added only when a path is present and not empty. A form with no picked
    // image therefore has text parts only.
    if (input.imageFile && !input.imageFile->isEmpty())
        form.files.push_back({QStringLiteral("image"), *input.imageFile, {}});
    return form;
}

QCoro::Task<ApiResponse> ProductService::getProduct(QString id)
{
    const QString path = QStringLiteral("/inventory/") + id;
    co_return co_await ApiV1Service::shared().getRequest(path);
}

QCoro::Task<ApiResponse> ProductService::getProducts(int page)
{
    const QString path = pagePath(page);
    ApiResponse response = co_await ApiV1Service::shared().getRequest(path);
    qInfo().noquote() << "products page" << page << "status" << response.statusOr400();
    co_return response;
}

QCoro::Task<ApiResponse> ProductService::createProduct(ProductFormInput input)
{
    const QString path = QStringLiteral("/inventory/new");
    // std::nullopt means no query parameters; the product travels only in the multipart body.
    ApiResponse response = co_await ApiV1Service::shared().postRequest(path, std::nullopt, productFormBody(input));
    qInfo().noquote() << "product created, status" << response.statusOr400();
    co_return response;
}

QCoro::Task<ApiResponse> ProductService::updateProduct(ProductFormInput input)
{
    // An absent id leaves the path as "/update/inventory/" with nothing after it.
    const QString path = QStringLiteral("/update/inventory/") + input.id.value_or(QString());
    ApiResponse response = co_await ApiV1Service::shared().putRequest(path, std::nullopt, productFormBody(input));
    qInfo().noquote() << "product updated, status" << response.statusOr400();
    co_return response;
}

QCoro::Task<ApiResponse> ProductService::deleteProduct(ProductPtr product)
{
    // product is dereferenced, so it must not be null. An absent id ends the path at the slash.
    const QString path = QStringLiteral("/del/inventory/") + product->id.value_or(QString());
    co_return co_await ApiV1Service::shared().deleteRequest(path);
}

QCoro::Task<std::vector<ProductPtr>> SearchProductServices::allproduct(int page)
{
    const QString path = pagePath(page);
    const ApiResponse response = co_await ApiV1Service::shared().getRequest(path);
    auto list = inventoriesOf(response);
    qInfo().noquote() << "inventory page" << page << ":" << list.size() << "products";
    co_return list;
}

QCoro::Task<std::vector<ProductPtr>> SearchProductServices::searchproduct(QString keyword)
{
    const QString path = QStringLiteral("/inventory/me");
    // The keyword is sent as a query parameter on the inventory path. No page or limit is sent
    // with it.
    QueryParameters query{{QStringLiteral("keyword"), keyword}};
    const ApiResponse response = co_await ApiV1Service::shared().getRequest(path, std::move(query));
    auto list = inventoriesOf(response);
    qInfo().noquote() << "search found" << list.size() << "products";
    co_return list;
}

} // namespace kavrel
