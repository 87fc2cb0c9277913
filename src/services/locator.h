#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

namespace kavrel {

// The app-wide registry: hands out single instances by type, created on first request.
class Locator {
public:
    template <class T>
    void registerLazySingleton(std::function<std::shared_ptr<T>()> factory)
    {
        entries_[std::type_index(typeid(T))] = Entry{[f = std::move(factory)] { return std::shared_ptr<void>(f()); }, {}};
    }

    template <class T>
    bool isRegistered() const
    {
        return entries_.count(std::type_index(typeid(T))) != 0;
    }

    template <class T>
    T& get()
    {
        auto it = entries_.find(std::type_index(typeid(T)));
        if (it == entries_.end())
            throw std::logic_error(std::string("locator: type not registered: ") + typeid(T).name());
        if (!it->second.instance)
            it->second.instance = it->second.factory();
        return *static_cast<T*>(it->second.instance.get());
    }

    // Forgets every registration and instance (tests).
    void reset() { entries_.clear(); }

private:
    struct Entry {
        std::function<std::shared_ptr<void>()> factory;
        std::shared_ptr<void> instance;
    };
    std::unordered_map<std::type_index, Entry> entries_;
};

// The one process-wide registry.
Locator& locator();

} // namespace kavrel
