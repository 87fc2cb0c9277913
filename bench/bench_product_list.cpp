// The product list with 2,000 products arriving page by page: time to decode one page of 20
// from the server's JSON text and append it to the grid (with the layout pass that follows),
// and the client's resident memory afterwards. Goals: under 16 ms a page; under 200 MB.
// The grid is a painted view (one QListView, a delegate paints each card), not widgets per card.
#include "models/product.h"
#include "widgets/product_grid.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kavrel;

namespace {

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return -1;
}

std::string pageText(int page)
{
    Json list = Json::array();
    for (int i = 0; i < 20; ++i) {
        const int n = page * 20 + i;
        list.push_back({{"_id", "66b" + std::to_string(100000 + n)},
                        {"name", "Product number " + std::to_string(n)},
                        {"sellingPrice", 118.0 + n % 50},
                        {"purchasePrice", 90 + n % 40},
                        {"quantity", n % 70},
                        {"barCode", "890" + std::to_string(1000000 + n)},
                        {"image", nullptr},
                        {"batchNumber", n % 3 ? Json("B" + std::to_string(n)) : Json(nullptr)},
                        {"expiryDate", n % 4 ? Json("2027-06-30T00:00:00.000Z") : Json(nullptr)},
                        {"GSTRate", "18"},
                        {"saleSGST", "9.00"},
                        {"saleCGST", "9.00"},
                        {"saleIGST", "18.00"},
                        {"baseSellingPrice", "100.00"},
                        {"purchaseSGST", "6.86"},
                        {"purchaseCGST", "6.86"},
                        {"purchaseIGST", "13.73"},
                        {"basePurchasePrice", "76.27"},
                        {"user", "u1"},
                        {"createdAt", "2026-11-15T04:09:00.000Z"},
                        {"updatedAt", "2026-11-15T04:09:00.000Z"},
                        {"__v", 0}});
    }
    return Json{{"inventories", list}, {"page", page + 1}, {"limit", 20}}.dump();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    theme::apply(app);
    std::vector<std::string> pages;
    for (int p = 0; p < 100; ++p)
        pages.push_back(pageText(p));

    ProductListModel model;
    ProductGrid grid(&model);
    grid.resize(1280, 740);
    grid.show();
    QApplication::processEvents();
    const long before = residentKb();

    std::vector<double> ms;
    double decodeTotal = 0;
    for (const std::string& text : pages) {
        QElapsedTimer t;
        t.start();
        const Json body = Json::parse(text);
        auto products = productsFrom(body["inventories"]);
        decodeTotal += double(t.nsecsElapsed()) / 1e6;
        model.append(products);
        QApplication::processEvents(); // layout and paint of the grid
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        // The user scrolls to the end, as the screen does before asking for a page.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    }
    const long after = residentKb();
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    std::printf("product list: %zu products in %zu pages of 20\n", model.products().size(), pages.size());
    std::printf("decode + append + layout per page: mean %.2f ms, median %.2f ms, max %.2f ms (goal < 16 ms)\n",
                sum / double(ms.size()), sorted[sorted.size() / 2], sorted.back());
    std::printf("of which JSON decoding: mean %.2f ms a page\n", decodeTotal / double(ms.size()));
    std::printf("resident memory: %.1f MB before, %.1f MB after 2,000 products (goal < 200 MB)\n", before / 1024.0,
                after / 1024.0);
    return 0;
}
