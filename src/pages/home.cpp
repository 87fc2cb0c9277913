/*
 * Builds the dashboard page and its side drawer. HomePage opens on a spinner inside a stacked
 * layout and starts the cubit's currentUser request. On the first HomeRender state it builds the
 * tile grid once, fills the app bar title and the drawer header, and switches the stack to the
 * grid; later renders only refresh the title and header. Tiles push named routes through the
 * navigator found from the page, and resizeEvent keeps tile sizes and the drawer overlay in step
 * with the page width. SideMenu is a full-page child overlay that paints a dark veil and holds a
 * narrower panel of entries.
 */
#include "pages/home.h"

#include "app/navigator.h"
#include "blocs/home/home_cubit.h"
#include "core/build_config.h"
#include "platform/url_launcher.h"
#include "services/api_v1.h"
#include "services/task_util.h"
#include "widgets/app_bar.h"
#include "widgets/progress_indicator.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kavrel {

namespace {

// A raised card with rounded corners that runs `action` when tapped.
class Tile : public QPushButton {
public:
    // A white rounded card with hover and pressed tints; Expanding lets the grid stretch it, and
    // HomePage then fixes heights to keep the shape.
    Tile(const QString& objectName, QWidget* parent) : QPushButton(parent)
    {
        setObjectName(objectName);
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral("QPushButton { background: white; border: none; border-radius: 12px; }"
                                     "QPushButton:hover { background: #f3f6ff; }"
                                     "QPushButton:pressed { background: #e3eaff; }"));
        // The shadow effect is owned by the tile and deleted with it.
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(14);
        shadow->setOffset(0, 2);
        shadow->setColor(QColor(0, 0, 0, 50));
        setGraphicsEffect(shadow);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
};

// Transparent for mouse events, so a press on the icon reaches the tile underneath and counts as a
// click on it.
QLabel* iconLabel(const QString& icon, int size, const QColor& color, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setPixmap(theme::iconPixmap(icon, size, color));
    l->setAlignment(Qt::AlignCenter);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// Like iconLabel, mouse events pass through to the tile, so the whole card stays clickable.
QLabel* titleLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setFont(theme::titleLarge());
    l->setAlignment(Qt::AlignCenter);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// Icon above title: a dashboard card.
Tile* homeCard(const QString& objectName, const QString& title, const QString& icon, int iconSize, const QColor& color,
               QWidget* parent)
{
    // The stretches above and below keep icon and title centred vertically at any tile height.
    auto* tile = new Tile(objectName, parent);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(8, 12, 8, 12);
    column->addStretch();
    column->addWidget(iconLabel(icon, iconSize, color, tile));
    column->addWidget(titleLabel(title, tile));
    column->addStretch();
    return tile;
}

// Pushes the route only when a navigator is found above from; otherwise the tap does nothing.
void go(QWidget* from, const QString& route)
{
    if (auto* nav = Navigator::of(from))
        nav->pushNamed(route);
}

} // namespace

HomePage::HomePage(QWidget* parent) : QWidget(parent), cubit_(std::make_shared<HomeCubit>())
{
    auto* body = new QWidget(this);
    // Index 0 is the spinner; the dashboard body joins the stack only once the profile arrives.
    stack_ = new QStackedLayout(body);
    auto* waiting = new QWidget(body);
    auto* waitingLayout = new QVBoxLayout(waiting);
    auto* spinner = new ProgressIndicator(theme::accent(), 4, waiting);
    spinner->setFixedSize(48, 48);
    waitingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    stack_->addWidget(waiting);
    bar_ = new AppBar(QString(), AppBar::Leading::Menu, this);
    bar_->hide(); // the title bar comes with the profile
    scaffold(this, bar_, body);
    // SideMenu hides itself until reveal(), and resizeEvent keeps it covering the page.
    menu_ = new SideMenu(this);
    connect(bar_, &AppBar::menuRequested, this, &HomePage::openMenu);
    connect(cubit_.get(), &StateHolderSignals::stateChanged, this, &HomePage::onState);
    // The answer comes back as a state change handled by onState; only then does the page leave
    // the spinner.
    startDetached(cubit_->currentUser(), "profile");
}

HomePage::~HomePage()
{
    cubit_->close();
}

void HomePage::onState()
{
    // States other than HomeRender are ignored, so the spinner stays up until a render arrives.
    const auto* render = cubit_->as<HomeRender>();
    if (!render)
        return;
    // A missing business name or email shows as empty text.
    const QString name = render->user.businessName.value_or(QString());
    bar_->setTitle(name);
    bar_->show();
    menu_->setProfile(name, render->user.email.value_or(QString()));
    // content_ makes the body get built on the first render only; the tiles are sized at once for
    // the current width instead of waiting for the next resize.
    if (!content_) {
        content_ = buildBody();
        stack_->addWidget(content_);
        updateTileSizes();
    }
    stack_->setCurrentWidget(content_);
}

// Builds the dashboard widget: a four-column grid of feature tiles, four on the first row and
// Online Orders alone on the second, and below a stretch a row of two invoice tiles. Clicks are
// wired after creation by looking tiles up by object name, so each name in routes must match a
// tile created above.
QWidget* HomePage::buildBody()
{
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("dashboard"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 24);

    // Four columns, each tile twice as wide as high.
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    const QColor accent = theme::accent();
    grid->addWidget(homeCard(QStringLiteral("tileProducts"), tr("Products"), theme::customIconName(0xE806), 50, accent, body), 0, 0);
    grid->addWidget(homeCard(QStringLiteral("tileParty"), tr("Party"), theme::customIconName(0xE802), 50, accent, body), 0, 1);
    grid->addWidget(homeCard(QStringLiteral("tileExpense"), tr("Expense"), theme::customIconName(0xE807), 50, accent, body), 0, 2);
    grid->addWidget(homeCard(QStringLiteral("tileReports"), tr("Reports"), theme::customIconName(0xE801), 50, accent, body), 0, 3);
    auto* online = new Tile(QStringLiteral("tileOnlineOrders"), body);
    auto* onlineRow = new QHBoxLayout(online);
    onlineRow->addStretch();
    onlineRow->addWidget(iconLabel(QStringLiteral("storefront"), 50, accent, online));
    onlineRow->addSpacing(8);
    onlineRow->addWidget(titleLabel(tr("Online Orders"), online));
    onlineRow->addStretch();
    grid->addWidget(online, 1, 0);
    // Equal stretch on all four columns gives every tile the same width, which updateTileSizes
    // assumes.
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    auto* gridBox = new QWidget(body);
    gridBox->setLayout(grid);
    gridBox->setObjectName(QStringLiteral("tileGrid"));
    column->addWidget(gridBox);

    const std::pair<QString, QString> routes[] = {{QStringLiteral("tileProducts"), QStringLiteral("/search-product-list-screen")},
                                                  {QStringLiteral("tileParty"), QStringLiteral("/party_list")},
                                                  {QStringLiteral("tileExpense"), QStringLiteral("/expense")},
                                                  {QStringLiteral("tileReports"), QStringLiteral("/reports_page")},
                                                  {QStringLiteral("tileOnlineOrders"), QStringLiteral("/onlineorder_list")}};
    for (const auto& [tileName, route] : routes) {
        auto* tile = body->findChild<QPushButton*>(tileName);
        // route is copied into the lambda because the routes array is local to this function.
        connect(tile, &QPushButton::clicked, this, [this, route = route] { go(this, route); });
    }

    column->addStretch();
    auto* invoiceTitle = new QLabel(tr("Create Invoice"), body);
    invoiceTitle->setFont(theme::titleLarge());
    column->addWidget(invoiceTitle);
    column->addSpacing(8);
    auto* invoices = new QHBoxLayout;
    invoices->setSpacing(12);
    auto* purchase = homeCard(QStringLiteral("tilePurchase"), tr("Purchase"), theme::customIconName(0xE803), 40, theme::error(), body);
    auto* sale = homeCard(QStringLiteral("tileSale"), tr("Sale"), theme::customIconName(0xE804), 40, accent, body);
    // A floor for the invoice tiles; updateTileSizes later fixes their size from the page width.
    for (Tile* t : {purchase, sale})
        t->setMinimumHeight(120);
    connect(purchase, &QPushButton::clicked, this, [this] { go(this, QStringLiteral("/create_purchase")); });
    connect(sale, &QPushButton::clicked, this, [this] { go(this, QStringLiteral("/create_sale")); });
    invoices->addWidget(purchase);
    invoices->addWidget(sale);
    invoices->addStretch();
    column->addLayout(invoices);
    return body;
}

void HomePage::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first; then tiles follow the new width and the menu is stretched over
    // the whole page.
    QWidget::resizeEvent(event);
    updateTileSizes();
    menu_->setGeometry(rect());
}

void HomePage::updateTileSizes()
{
    if (!content_)
        return;
    // Grid tiles keep their 2:1 shape at any width; the invoice tiles are 15% of the width.
    if (auto* grid = content_->findChild<QWidget*>(QStringLiteral("tileGrid"))) {
        // Subtracts the 16+16 side margins and three 12-pixel gaps and splits the rest over four
        // columns; each row is half a tile width high, plus one gap. Example: width 800 gives
        // tileWidth (800-68)/4 = 183 and a grid height of 2*91+12 = 194.
        const int tileWidth = (width() - 32 - 36) / 4;
        grid->setFixedHeight(2 * (tileWidth / 2) + 12);
    }
    // Invoice tiles get 15% of the page width and three quarters of that as height, never below
    // 110: width 800 gives 120 wide by max(110, 90) = 110.
    for (const char* n : {"tilePurchase", "tileSale"}) {
        if (auto* t = content_->findChild<QWidget*>(QLatin1String(n)))
            t->setFixedSize(width() * 15 / 100, qMax(110, width() * 15 / 100 * 3 / 4));
    }
}

void HomePage::openMenu()
{
    menu_->reveal();
}

// home_ is also the parent, so the menu is destroyed with the page; it starts hidden and covers
// nothing until reveal().
SideMenu::SideMenu(HomePage* home) : QWidget(home), home_(home)
{
    setObjectName(QStringLiteral("sideMenu"));
    hide();
    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("sideMenuPanel"));
    panel_->setAttribute(Qt::WA_StyledBackground);
    // The rules are scoped by the panel's object name, so flat, left-aligned buttons appear only
    // inside this panel.
    panel_->setStyleSheet(QStringLiteral("#sideMenuPanel { background: white; }"
                                         "#sideMenuPanel QPushButton { text-align: left; border: none; padding: 12px 16px;"
                                         " font-size: 16px; color: black; background: transparent; }"
                                         "#sideMenuPanel QPushButton:hover { background: #f0f0f0; }"));
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(0, 24, 0, 12);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 12);
    header->addWidget(iconLabel(QStringLiteral("business"), 40, Qt::black, panel_), 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    name_ = new QLabel(panel_);
    name_->setObjectName(QStringLiteral("menuBusinessName"));
    // Bold body font at 14 * 1.4 = 19.6 for the business name.
    QFont bold = theme::font(theme::FontRole::Body, 14 * 1.4);
    bold.setWeight(QFont::Bold);
    name_->setFont(bold);
    email_ = new QLabel(panel_);
    email_->setObjectName(QStringLiteral("menuEmail"));
    names->addWidget(name_);
    names->addWidget(email_);
    header->addLayout(names, 1);
    column->addLayout(header);
    auto* divider = new QFrame(panel_);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #e0e0e0;"));
    column->addWidget(divider);
    // Entries are added here in call order, which is the order they appear under the divider.
    entries_ = new QVBoxLayout;
    entries_->setSpacing(0);
    column->addLayout(entries_);
    column->addStretch();

    // Pushes the change-password route with a copy of the current user wrapped in std::any, then
    // waits in a detached coroutine until that screen finishes and closes the menu. Without a
    // navigator or a rendered user nothing happens and the menu stays open.
    addEntry(QStringLiteral("menuChangePassword"), QStringLiteral("security"), tr("Change Password"), [this] {
        Navigator* nav = Navigator::of(home_);
        const auto* render = home_->cubit().as<HomeRender>();
        if (!nav || !render)
            return;
        // The QPointer turns null if the menu is destroyed while the screen is open, so dismiss()
        // is skipped then.
        QPointer<SideMenu> self(this);
        startDetached(
            [](QCoro::Task<std::any> screen, QPointer<SideMenu> menu) -> QCoro::Task<> {
                co_await std::move(screen);
                if (menu)
                    menu->dismiss();
            }(nav->pushNamed(QStringLiteral("changepassword"), std::any(render->user)), self),
            "change password");
    });
    // Joins build::webOrigin with the path, opens it only if the launcher says it can, and closes
    // the menu either way.
    auto openPage = [this](const char* path) {
        const QUrl url(QString::fromUtf8(build::webOrigin) + QLatin1String(path));
        UrlLauncher& launcher = UrlLauncher::instance();
        if (launcher.canLaunch(url))
            launcher.launch(url);
        dismiss();
    };
    addEntry(QStringLiteral("menuPrivacy"), QStringLiteral("policy"), tr("Privacy Policy"),
             [openPage] { openPage("/privacy-policy"); });
    addEntry(QStringLiteral("menuTerms"), QStringLiteral("control_point"), tr("Terms and Conditions"),
             [openPage] { openPage("/terms-and-condition"); });
    addEntry(QStringLiteral("menuLogout"), QStringLiteral("logout"), tr("Logout"), [this] {
        // Signing out ends the session on this device: the stored cookies go too.
        ApiV1Service::shared().getCookieJar()->deleteAll();
        // The cookies are cleared even when no navigator is found and no navigation happens.
        if (auto* nav = Navigator::of(home_))
            nav->pushNamedAndRemoveUntil(QStringLiteral("/sign-in"), {});
    });
}

void SideMenu::addEntry(const QString& objectName, const QString& icon, const QString& text, std::function<void()> action)
{
    // The two leading spaces set the text apart from the icon.
    auto* entry = new QPushButton(theme::icon(icon, 24), QStringLiteral("  ") + text, panel_);
    entry->setObjectName(objectName);
    entry->setIconSize(QSize(24, 24));
    entry->setCursor(Qt::PointingHandCursor);
    // With the menu as connection context, actions stop firing once the menu is destroyed.
    connect(entry, &QPushButton::clicked, this, std::move(action));
    entries_->addWidget(entry);
}

void SideMenu::setProfile(const QString& businessName, const QString& email)
{
    name_->setText(businessName);
    email_->setText(email);
}

void SideMenu::reveal()
{
    // Takes the page's full rectangle before showing; raise() puts the veil above the page's other
    // children.
    setGeometry(home_->rect());
    show();
    raise();
}

void SideMenu::dismiss()
{
    hide();
}

void SideMenu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Fills the whole overlay with translucent black, dimming the page around the panel.
    p.fillRect(rect(), QColor(0, 0, 0, 0x8A));
}

void SideMenu::mousePressEvent(QMouseEvent* event)
{
    // Presses outside the panel close the menu; presses inside it that miss a button do nothing.
    if (!panel_->geometry().contains(event->position().toPoint()))
        dismiss();
}

void SideMenu::resizeEvent(QResizeEvent*)
{
    // The panel takes three quarters of the width, capped at 320, at full height: width 400 gives
    // 300, width 800 gives 320.
    panel_->setGeometry(0, 0, qMin(width() * 3 / 4, 320), height());
}

} // namespace kavrel
