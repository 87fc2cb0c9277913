/*
 * Declares the dashboard page and its drawer. HomePage owns a HomeCubit through a shared_ptr and
 * creates one SideMenu child; SideMenu keeps a pointer back to the page to reach its cubit,
 * navigator and size.
 */
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace kavrel {

class AppBar;
class HomeCubit;
class SideMenu;

// The dashboard: the business's name, the side menu and a tile for every feature.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);
    ~HomePage() override;

    HomeCubit& cubit() const { return *cubit_; }
    SideMenu* menu() const { return menu_; }
    void openMenu();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onState();
    QWidget* buildBody();
    void updateTileSizes();

    std::shared_ptr<HomeCubit> cubit_;
    // Holds the spinner first and, once built, the dashboard body.
    QStackedLayout* stack_;
    AppBar* bar_ = nullptr;
    SideMenu* menu_ = nullptr;
    // Null until the first HomeRender state; updateTileSizes does nothing while it is null.
    QWidget* content_ = nullptr;
};

// The dashboard's drawer: profile header, password change, web pages, logout.
class SideMenu : public QWidget {
    Q_OBJECT
public:
    explicit SideMenu(HomePage* home);
    void setProfile(const QString& businessName, const QString& email);
    void reveal();
    void dismiss();
    // Open means visible: reveal() shows the menu and dismiss() hides it.
    bool isOpen() const { return isVisible(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addEntry(const QString& objectName, const QString& icon, const QString& text, std::function<void()> action);
    HomePage* home_;
    QWidget* panel_;
    QLabel* name_;
    QLabel* email_;
    QVBoxLayout* entries_;
};

} // namespace kavrel
