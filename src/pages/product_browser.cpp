/*
 * Drives one paged, searchable product grid on top of a two-level stack: the outer stack switches
 * from a spinner to the grid box once the first page arrives, and the inner stack chooses the grid
 * or an empty state. The grid's reachedEnd signal, the search field and the card signals feed
 * coroutines that append pages, replace rows with search results, or re-read all shown pages after
 * the editor closes. Every path that changes rows ends in showList, which sets the texts and emits
 * listChanged so the inner stack can switch. A QPointer guard in each coroutine stops work if the
 * widget was destroyed while it waited.
 */
#include "pages/product_browser.h"

#include "app/navigator.h"
#include "blocs/product/product_cubit.h"
#include "services/task_util.h"
#include "widgets/custom_text_field.h"
#include "widgets/product_grid.h"
#include "widgets/progress_indicator.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <unordered_map>

namespace kavrel {

ProductBrowser::ProductBrowser(QWidget* parent)
    : QWidget(parent), cubit_(std::make_shared<ProductCubit>()), model_(new ProductListModel(this))
{
    stack_ = new QStackedLayout(this);

    spinner_ = new QWidget(this);
    auto* spinnerLayout = new QVBoxLayout(spinner_);
    auto* spin = new ProgressIndicator(theme::accent(), 4, spinner_);
    spin->setFixedSize(48, 48);
    spinnerLayout->addWidget(spin, 0, Qt::AlignCenter);
    stack_->addWidget(spinner_);

    gridBox_ = new QWidget(this);
    auto* column = new QVBoxLayout(gridBox_);
    column->setContentsMargins(12, 8, 12, 0);
    CustomTextField::Params params;
    params.hintText = tr("Search");
    params.prefixIcon = theme::icon(QStringLiteral("search"), 22, theme::grey());
    params.onChanged = [this](const QString& text) { onSearchChanged(text); };
    search_ = new CustomTextField(params, gridBox_);
    search_->setObjectName(QStringLiteral("searchField"));
    column->addWidget(search_);
    // Under the search field either the grid or the empty state.
    auto* below = new QWidget(gridBox_);
    auto* belowStack = new QStackedLayout(below);
    grid_ = new ProductGrid(model_, below);
    belowStack->addWidget(grid_);
    emptyBox_ = new QWidget(below);
    auto* emptyLayout = new QVBoxLayout(emptyBox_);
    emptyLayout->addStretch();
    auto* emptyIcon = new QLabel(emptyBox_);
    emptyIcon->setPixmap(theme::iconPixmap(QStringLiteral("inventory"), 72, QColor(0xB0, 0xBE, 0xC5)));
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyIcon);
    emptyLabel_ = new QLabel(emptyBox_);
    emptyLabel_->setObjectName(QStringLiteral("emptyText"));
    emptyLabel_->setFont(theme::titleLarge());
    emptyLabel_->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyLabel_);
    auto* addFirst = new QPushButton(tr("Add a product"), emptyBox_);
    addFirst->setObjectName(QStringLiteral("emptyAddButton"));
    addFirst->setCursor(Qt::PointingHandCursor);
    addFirst->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 16px; font-weight: bold; border: none;"
                                           " padding: 8px; background: transparent; }")
                                .arg(theme::accent().name()));
    emptyLayout->addWidget(addFirst, 0, Qt::AlignCenter);
    emptyLayout->addStretch();
    belowStack->addWidget(emptyBox_);
    column->addWidget(below, 1);
    stack_->addWidget(gridBox_);
    // The spinner stays up until showList sees firstPageArrived_, so an empty result can never
    // flash the empty state before anything has loaded.
    stack_->setCurrentWidget(spinner_);
    // The empty-state button has two jobs: it adds a product, or, after a failed first page, it
    // clears the failure flags, brings the spinner back and asks for page 1 again.
    connect(addFirst, &QPushButton::clicked, this, [this] {
        if (!failed_) {
            openEditor(std::nullopt);
            return;
        }
        failed_ = false;
        firstPageArrived_ = false;
        stack_->setCurrentWidget(spinner_);
        startDetached(fetch(1), "first product page, again");
    });
    addButton_ = addFirst;

    connect(grid_, &ProductGrid::reachedEnd, this, &ProductBrowser::loadNextPage);
    connect(grid_->cards(), &ProductCardDelegate::tapped, this, &ProductBrowser::cellTapped);
    connect(grid_->cards(), &ProductCardDelegate::deleteRequested, this, &ProductBrowser::deleteAt);
    connect(grid_->cards(), &ProductCardDelegate::editRequested, this, [this](int row) {
        if (const ProductPtr p = model_->at(row))
            openEditor(p->id);
    });
    connect(this, &ProductBrowser::listChanged, this, [this, belowStack] {
        // Only the row count decides here, so the empty box also appears when a search finds
        // nothing or the last product is deleted.
        belowStack->setCurrentWidget(model_->rowCount() == 0 ? emptyBox_ : static_cast<QWidget*>(grid_));
    });

    // The state holder is asked for a page as the screen opens; its answer shows nowhere.
    startDetached(cubit_->getProducts(1), "product page");
    // page_ starts at 1, so this fetch is also the page that loadNextPage counts up from.
    startDetached(fetch(1), "first product page");
}

ProductBrowser::~ProductBrowser()
{
    // Closes the state holder while the widget still exists, so it stops before its owner goes
    // away.
    cubit_->close();
}

QString ProductBrowser::emptyText() const
{
    // Before the first page arrives this returns an empty string, even with zero rows, because the
    // spinner is still showing.
    return model_->rowCount() == 0 && firstPageArrived_ ? emptyLabel_->text() : QString();
}

void ProductBrowser::showList()
{
    // The spinner shows only until the first page arrives; then the list or its empty state.
    if (firstPageArrived_)
        stack_->setCurrentWidget(gridBox_);
    emptyLabel_->setText(failed_                ? tr("The products could not be loaded")
                         : searchText_.isEmpty() ? tr("No products yet")
                                                 : tr("No products found"));
    addButton_->setText(failed_ ? tr("Try again") : tr("Add a product"));
    Q_EMIT listChanged();
}

QCoro::Task<> ProductBrowser::fetch(int page)
{
    // The widget can be destroyed while the request is pending; every use of members after the
    // co_await checks this guard first.
    QPointer guard(this);
    std::vector<ProductPtr> products;
    try {
        products = co_await services_.allproduct(page);
    } catch (const std::exception& e) {
        // A failed page adds nothing and leaves the loading flag set: no further page is asked for.
        qInfo().noquote() << "product page" << page << "failed:" << e.what();
        // The failure screen is used only when page 1 finds nothing loaded yet; a failed later
        // page, or a failed reload over rows already shown, leaves the list as it is.
        if (guard && page == 1 && !firstPageArrived_ && model_->rowCount() == 0) {
            // Nothing to show at all: say so and offer another try instead of spinning forever.
            failed_ = true;
            firstPageArrived_ = true;
            showList();
        }
        co_return;
    }
    if (!guard)
        co_return;
    // Rows are skipped when they are already in the model by ProductPtr equality, so a page that
    // overlaps earlier pages adds no duplicates.
    std::vector<ProductPtr> fresh;
    for (const ProductPtr& p : products) {
        if (std::find(model_->products().begin(), model_->products().end(), p) == model_->products().end())
            fresh.push_back(p);
    }
    model_->append(fresh);
    firstPageArrived_ = true;
    // Only the answer for the page now awaited clears the loading cell. For example, with page_ at
    // 3 and loading_ set, fetch(3) clears it, but a late answer for page 1 does not.
    if (page == page_ && loading_) {
        loading_ = false;
        model_->setLoadingCell(false);
    }
    showList();
}

void ProductBrowser::loadNextPage()
{
    // Allows one outstanding next page at a time, and none before the first page has arrived.
    if (loading_ || !firstPageArrived_)
        return;
    ++page_;
    loading_ = true;
    model_->setLoadingCell(true);
    startDetached(fetch(page_), "next product page");
}

void ProductBrowser::onSearchChanged(const QString& text)
{
    searchText_ = text;
    // Each keystroke gets a new number, which search uses to decide whether its answer is stale
    // once the text has been cleared.
    const int generation = ++searchGeneration_;
    if (text.isEmpty()) {
        // An empty search brings the whole inventory back, from its first page.
        model_->setLoadingCell(false);
        // Dropping the rows and resetting the page counter makes the inventory rebuild from page
        // 1, as if the screen had just opened.
        model_->setProducts({});
        page_ = 1;
        loading_ = false;
        startDetached(fetch(1), "product page after search");
        return;
    }
    startDetached(search(text, generation), "product search");
}

QCoro::Task<> ProductBrowser::search(QString text, int generation)
{
    QPointer guard(this);
    std::vector<ProductPtr> found;
    try {
        found = co_await services_.searchproduct(text);
    } catch (const std::exception& e) {
        qInfo().noquote() << "search failed:" << e.what();
        co_return; // the shown list stays
    }
    if (!guard)
        co_return;
    // Answers apply in the order they arrive, but none after the search was cleared.
    if (searchText_.isEmpty() && generation < searchGeneration_)
        co_return;
    // The loading cell is switched off around setProducts and then restored, so it keeps its
    // earlier state across the replacement of the rows.
    const bool wasLoading = model_->loadingCell();
    model_->setLoadingCell(false);
    model_->setProducts(std::move(found));
    model_->setLoadingCell(wasLoading);
    firstPageArrived_ = true;
    showList();
}

void ProductBrowser::deleteAt(int row)
{
    const ProductPtr product = model_->at(row);
    if (!product)
        return;
    // The row is removed at once, without waiting for the delete to finish; the current page
    // number goes to the state holder along with the product.
    startDetached(cubit_->deleteProduct(product, page_), "product delete");
    model_->removeAt(row);
    showList();
}

void ProductBrowser::openEditor(const std::optional<QString>& productId)
{
    startDetached(editAndRefresh(productId), "product editor");
}

QCoro::Task<> ProductBrowser::editAndRefresh(std::optional<QString> productId)
{
    QPointer guard(this);
    Navigator* nav = Navigator::of(this);
    // Without a navigator the editor cannot be opened, so nothing is refreshed either.
    if (!nav)
        co_return;
    startDetached(cubit_->getProducts(page_), "product page");
    // (Built before co_await: GCC 12 mis-evaluates a conditional inside a co_await expression.)
    std::any argument;
    // An empty argument opens the editor for a new product; an identifier string opens it for that
    // product.
    if (productId)
        argument = *productId;
    const QString route = QStringLiteral("/create-product");
    auto editor = nav->pushNamed(route, std::move(argument));
    // Resumes when the task returned by pushNamed completes, and only then refreshes the rows.
    co_await std::move(editor);
    if (!guard)
        co_return;
    co_await refresh();
}

QCoro::Task<> ProductBrowser::refresh()
{
    QPointer guard(this);
    // While a search is active, a refresh reruns it with the current generation instead of
    // reloading pages.
    if (!searchText_.isEmpty()) {
        co_await search(searchText_, searchGeneration_);
        co_return;
    }
    // Read again every page shown so far, then merge by identifier: a product still there keeps
    // its record (updated in place, so a selection of it stays), new ones take their place in
    // the server's order, and products gone from the server leave the list.
    const int pages = page_;
    std::vector<ProductPtr> latest;
    try {
        for (int page = 1; page <= pages; ++page) {
            auto part = co_await services_.allproduct(page);
            latest.insert(latest.end(), part.begin(), part.end());
        }
    } catch (const std::exception& e) {
        qInfo().noquote() << "refresh failed:" << e.what();
        co_return;
    }
    // A search started during the reload takes precedence, so the reloaded pages are dropped.
    if (!guard || !searchText_.isEmpty())
        co_return;
    // Products without an identifier cannot be matched, so on refresh they are replaced by the
    // server's records.
    std::unordered_map<QString, ProductPtr> shown;
    for (const ProductPtr& p : model_->products()) {
        if (p->id)
            shown.emplace(*p->id, p);
    }
    std::vector<ProductPtr> merged;
    merged.reserve(latest.size());
    // Example: shown [A#1, B#2] and latest [B'#2, C#3] give [B, C]. B is updated in place from B',
    // C is added, and A is gone.
    for (const ProductPtr& fresh : latest) {
        auto it = fresh->id ? shown.find(*fresh->id) : shown.end();
        if (it != shown.end()) {
            *it->second = *fresh;
            merged.push_back(it->second);
            shown.erase(it);
        } else {
            merged.push_back(fresh);
        }
    }
    const bool wasLoading = model_->loadingCell();
    model_->setLoadingCell(false);
    model_->setProducts(std::move(merged));
    model_->setLoadingCell(wasLoading);
    firstPageArrived_ = true;
    showList();
}

} // namespace kavrel
