/*
 * Maps route names to page builders through one static table built on first use. buildRoute scans
 * the table in order, calls the first entry whose name matches exactly, and falls back to the
 * splash screen; routeNames lists the names in the same order.
 */
#include "app/routes.h"

#include "models/user.h"
#include "pages/change_password.h"
#include "pages/create_product.h"
#include "pages/home.h"
#include "pages/placeholder.h"
#include "pages/product_list.h"
#include "pages/sign_in.h"
#include "pages/splash.h"

#include <functional>
#include <optional>

namespace kavrel {

namespace {

struct Entry {
    const char* name;
    std::function<QWidget*(const std::any&)> build;
};

// Gives the argument only when it holds exactly a T; an empty argument or one of another type
// gives nullopt, so the page opens without it.
template <typename T>
std::optional<T> optionalArgument(const std::any& argument)
{
    if (const T* value = std::any_cast<T>(&argument))
        return *value;
    return std::nullopt;
}

QWidget* placeholder(const char* title, const char* route)
{
    return new PlaceholderPage(QString::fromUtf8(title), QString::fromUtf8(route));
}

const std::vector<Entry>& table()
{
    // "/pdf-preview" is not offered: no screen opens it, so it falls back to the splash.
    static const std::vector<Entry> entries = {
        {"/", [](const std::any&) { return new SplashScreen; }},
        {"/sign-in", [](const std::any&) { return new SignInPage; }},
        {"/home", [](const std::any&) { return new HomePage; }},
        {"/create-product", [](const std::any& a) { return new CreateProduct(optionalArgument<QString>(a)); }},
        {"/party_list", [](const std::any&) { return placeholder("Parties", "/party_list"); }},
        {"/search-product-list-screen", [](const std::any&) { return new SearchProductListScreen; }},
        {"/select-product-screen", [](const std::any&) { return new SelectProductScreen; }},
        {"/reports_page", [](const std::any&) { return placeholder("Reports", "/reports_page"); }},
        {"/expense", [](const std::any&) { return placeholder("Expenses", "/expense"); }},
        {"/onlineorder_list", [](const std::any&) { return placeholder("Online Orders", "/onlineorder_list"); }},
        {"/create_expense", [](const std::any&) { return placeholder("Expense", "/create_expense"); }},
        {"/create_party", [](const std::any&) { return placeholder("Party", "/create_party"); }},
        {"/create_sale", [](const std::any&) { return placeholder("Sales", "/create_sale"); }},
        {"/create_purchase", [](const std::any&) { return placeholder("Purchase", "/create_purchase"); }},
        {"/checkout", [](const std::any&) { return placeholder("Checkout", "/checkout"); }},
        {"/party_credit", [](const std::any&) { return placeholder("Party Credit", "/party_credit"); }},
        {"changepassword", [](const std::any& a) { return new ChangePassword(optionalArgument<User>(a)); }},
        {"/table_page", [](const std::any&) { return placeholder("Report", "/table_page"); }},
    };
    return entries;
}

} // namespace

QWidget* buildRoute(const QString& name, const std::any& argument)
{
    // A linear scan; with duplicate names the earlier entry would win.
    for (const Entry& e : table()) {
        if (name == QLatin1String(e.name))
            return e.build(argument);
    }
    // A new splash is built for each unknown name, the same as for "/".
    return new SplashScreen;
}

QStringList routeNames()
{
    QStringList names;
    for (const Entry& e : table())
        names << QString::fromUtf8(e.name);
    return names;
}

} // namespace kavrel
