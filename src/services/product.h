#pragma once

#include "models/input/product_input.h"
#include "models/product.h"
#include "services/api_response.h"

#include <qcoro/qcorotask.h>
#include <vector>

namespace kavrel {

// The multipart body of a product: one text part per toMap entry, in order, then the picked picture.
FormData productFormBody(const ProductFormInput& input);

// One product, a page of products, create, update and delete.
class ProductService {
public:
    static constexpr int pageSize = 20;
    QCoro::Task<ApiResponse> getProduct(QString id);
    QCoro::Task<ApiResponse> getProducts(int page);
    QCoro::Task<ApiResponse> createProduct(ProductFormInput input);
    QCoro::Task<ApiResponse> updateProduct(ProductFormInput input);
    QCoro::Task<ApiResponse> deleteProduct(ProductPtr product);
};

// The paged inventory and the keyword search, decoded. A body without an "inventories" list,
// or any product that does not decode, fails the whole list.
class SearchProductServices {
public:
    QCoro::Task<std::vector<ProductPtr>> allproduct(int page);
    QCoro::Task<std::vector<ProductPtr>> searchproduct(QString keyword);
};

} // namespace kavrel
