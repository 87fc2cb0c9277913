/*
 * Runs product operations against the product service and reports each outcome as a published
 * state. It covers listing, saving (create or update, chosen by whether an id is set) and
 * deleting, after which the given page is reloaded in a detached task.
 */
#include "blocs/product/product_cubit.h"

#include "services/global.h"
#include "services/product.h"
#include "services/request_error.h"
#include "services/task_util.h"

#include <QDebug>
#include <QFileInfo>

namespace kavrel {

QCoro::Task<> ProductCubit::getProducts(int page)
{
    auto self = shared_from_this();
    publish(ProductLoading{});
    const ApiResponse response = co_await ProductService().getProducts(page);
    // Only a status above 300 counts as failure, so 300 itself is treated as success.
    if (response.statusOr400() <= 300) {
        productsFrom(json::array(response.data, "inventories")); // every element must decode
        publish(ProductsListRender{});
    } else {
        publish(ProductsError{});
    }
}

QCoro::Task<> ProductCubit::createProduct(ProductFormInput input)
{
    auto self = shared_from_this();
    publish(ProductLoading{});
    // A picture that can no longer be read fails here, before anything is sent.
    if (input.imageFile && !input.imageFile->isEmpty() && !QFileInfo(*input.imageFile).isReadable()) {
        GlobalServices::instance().errorSnackBar(
            QStringLiteral("The picture %1 cannot be read; choose it again").arg(QFileInfo(*input.imageFile).fileName()));
        publish(ProductsError{});
        co_return;
    }
    bool failed = false;
    try {
        // The branch picks the call before awaiting it; input is moved into whichever one runs.
        auto request = !input.id ? ProductService().createProduct(std::move(input))
                                 : ProductService().updateProduct(std::move(input));
        const ApiResponse response = co_await std::move(request);
        qInfo().noquote() << "save answered" << response.statusOr400();
        failed = response.statusOr400() > 300;
    } catch (const RequestError&) {
        failed = true;
    }
    publish(failed ? ProductState(ProductsError{}) : ProductState(ProductCreated{}));
}

QCoro::Task<> ProductCubit::deleteProduct(ProductPtr product, int page)
{
    auto self = shared_from_this();
    try {
        const ApiResponse response = co_await ProductService().deleteProduct(product);
        if (response.statusOr400() > 300) {
            publish(ProductsError{});
            co_return;
        }
    } catch (const RequestError&) {
        publish(ProductsError{});
    }
    startDetached(getProducts(page), "product page reload");
}

} // namespace kavrel
