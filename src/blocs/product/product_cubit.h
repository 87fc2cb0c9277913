#pragma once

#include "blocs/state_holder.h"
#include "models/input/product_input.h"
#include "models/product.h"

#include <qcoro/qcorotask.h>
#include <variant>

namespace kavrel {

struct ProductInitial {};
struct ProductLoading {};
struct ProductsListRender {};
struct ProductsError {};
struct ProductCreated {};
struct calculateallgst {};        // the editor recomputes its GST figures
struct gstincludeoptionenable {}; // the editor switches its GST section
using ProductState = std::variant<ProductInitial, ProductLoading, ProductsListRender, ProductsError, ProductCreated,
                                  calculateallgst, gstincludeoptionenable>;

class ProductCubit : public StateHolder<ProductCubit, ProductState> {
public:
    ProductCubit() : StateHolder(ProductInitial{}) {}

    QCoro::Task<> getProducts(int page);
    // Creates the product (no id) or updates it.
    QCoro::Task<> createProduct(ProductFormInput input);
    QCoro::Task<> deleteProduct(ProductPtr product, int page);
    void calculategst() { publish(calculateallgst{}); }
    void gst() { publish(gstincludeoptionenable{}); }
};

} // namespace kavrel
