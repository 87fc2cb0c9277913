/*
 * App-wide notices go through one GlobalServices instance held by a function-static locator.
 * instance() registers the type the first time it is needed, and the locator builds the object on
 * the first get. Each notice method then forwards to the attached NoticeHost only while the
 * navigator object is alive.
 */
#include "services/global.h"

#include "services/locator.h"

namespace kavrel {

Locator& locator()
{
    static Locator registry;
    return registry;
}

void registerGlobalServices()
{
    // Registering replaces any earlier entry for the type, so calling this again discards an
    // already built instance.
    locator().registerLazySingleton<GlobalServices>([] { return std::make_shared<GlobalServices>(); });
}

GlobalServices& GlobalServices::instance()
{
    if (!locator().isRegistered<GlobalServices>())
        registerGlobalServices();
    return locator().get<GlobalServices>();
}

void GlobalServices::attachNavigator(QObject* navigator, NoticeHost* host)
{
    navigator_ = navigator;
    host_ = host;
}

NoticeHost* GlobalServices::host() const
{
    // navigator_ is a QPointer, so once the navigator is destroyed this returns null and every
    // notice call does nothing.
    return navigator_ ? host_ : nullptr;
}

void GlobalServices::errorSnackBar(const QString& message)
{
    if (auto* h = host())
        h->showSnackBar(SnackKind::Error, message);
}

void GlobalServices::infoSnackBar(const QString& message)
{
    if (auto* h = host())
        h->showSnackBar(SnackKind::Info, message);
}

void GlobalServices::successSnackBar()
{
    if (auto* h = host())
        h->showSnackBar(SnackKind::Success, QStringLiteral("Party created"));
}

void GlobalServices::showSnackBar(SnackKind kind, const QString& message)
{
    if (auto* h = host())
        h->showSnackBar(kind, message);
}

void GlobalServices::showBottomSheetLoader()
{
    if (auto* h = host())
        h->showBottomSheetLoader();
}

} // namespace kavrel
