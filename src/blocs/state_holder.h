#pragma once

#include <QObject>
#include <memory>
#include <utility>

namespace kavrel {

// The signal side of every state holder (templates cannot carry Q_OBJECT).
class StateHolderSignals : public QObject {
    Q_OBJECT
public:
    bool isClosed() const { return closed_; }
    // After close() nothing more is published; running operations finish quietly.
    void close() { closed_ = true; }

Q_SIGNALS:
    // Every new state, even one equal to the last.
    void stateChanged();

protected:
    bool closed_ = false;
};

// A feature's current state, one of a closed set (a std::variant), published to listeners.
// Holders are made with std::make_shared; an operation keeps shared_from_this() alive until it
// ends, so a page may close and drop its holder at any time.
template <typename Derived, typename State>
class StateHolder : public StateHolderSignals, public std::enable_shared_from_this<Derived> {
public:
    using StateType = State;

    explicit StateHolder(State initial) : state_(std::move(initial)) {}
    const State& state() const { return state_; }

    template <typename T>
    bool is() const
    {
        return std::holds_alternative<T>(state_);
    }
    template <typename T>
    const T* as() const
    {
        return std::get_if<T>(&state_);
    }

protected:
    void publish(State next)
    {
        if (closed_)
            return;
        state_ = std::move(next);
        Q_EMIT stateChanged();
    }

private:
    State state_;
};

} // namespace kavrel
