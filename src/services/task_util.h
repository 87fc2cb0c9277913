#pragma once

#include <QDebug>
#include <exception>
#include <qcoro/qcorotask.h>

namespace kavrel {

// Starts a task without waiting for it. Its failure is logged, never fatal.
template <typename T>
void startDetached(QCoro::Task<T>&& task, const char* what)
{
    [](QCoro::Task<T> t, const char* label) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (const std::exception& e) {
            qInfo().noquote() << label << "ended:" << e.what();
        } catch (...) {
            qInfo().noquote() << label << "ended with an unknown failure";
        }
    }(std::move(task), what);
}

} // namespace kavrel
