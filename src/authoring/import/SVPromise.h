#pragma once

#include "platform/foundation/DispatchQueue.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A value that is later either fulfilled with a result or rejected with an error. Settling and the
// continuations run on the main queue: a continuation is never called from inside then() or from inside
// the call that settles, so that a caller attaches its continuation after starting the work. The first
// settlement wins; later ones are ignored.
template <class T> class SVPromise {
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        bool settled = false;
        std::vector<std::pair<std::function<void(const T &)>, std::function<void(std::exception_ptr)>>> continuations;
    };

public:
    using ValueHandler = std::function<void(const T &)>;
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    class Resolver {
    public:
        void fulfill(T value) const
        {
            settle([state = m_state, value = std::move(value)]() mutable { state->value = std::move(value); });
        }
        void reject(std::exception_ptr error) const
        {
            settle([state = m_state, error] { state->error = error; });
        }

    private:
        friend class SVPromise;
        explicit Resolver(std::shared_ptr<State> state) : m_state(std::move(state)) {}

        void settle(std::function<void()> store) const
        {
            platform::DispatchQueue::main().async([state = m_state, store = std::move(store)] {
                if (state->settled)
                    return;
                store();
                state->settled = true;
                auto continuations = std::move(state->continuations);
                for (auto &continuation : continuations)
                    deliver(state, continuation.first, continuation.second);
            });
        }

        std::shared_ptr<State> m_state;
    };

    // The body starts on a later turn of the main queue with the promise's resolver.
    static SVPromise make(std::function<void(Resolver)> body)
    {
        SVPromise promise;
        platform::DispatchQueue::main().async(
            [resolver = Resolver(promise.m_state), body = std::move(body)] { body(resolver); });
        return promise;
    }
    // A promise and its resolver, settled by whoever holds the resolver.
    static std::pair<SVPromise, Resolver> pending()
    {
        SVPromise promise;
        return {promise, Resolver(promise.m_state)};
    }

    // Called once on the main queue with the result or the error; a missing handler ignores that outcome.
    void then(ValueHandler onValue, ErrorHandler onError = {}) const
    {
        if (m_state->settled) {
            platform::DispatchQueue::main().async([state = m_state, onValue = std::move(onValue),
                                                   onError = std::move(onError)] { deliver(state, onValue, onError); });
            return;
        }
        m_state->continuations.emplace_back(std::move(onValue), std::move(onError));
    }

    bool isSettled() const { return m_state->settled; }
    bool isFulfilled() const { return m_state->settled && !m_state->error; }
    bool isRejected() const { return m_state->settled && m_state->error; }
    const std::optional<T> &value() const { return m_state->value; }
    std::exception_ptr error() const { return m_state->error; }

private:
    SVPromise() : m_state(std::make_shared<State>()) {}

    static void deliver(const std::shared_ptr<State> &state, const ValueHandler &onValue, const ErrorHandler &onError)
    {
        if (state->error) {
            if (onError)
                onError(state->error);
        } else if (onValue && state->value) {
            onValue(*state->value);
        }
    }

    std::shared_ptr<State> m_state;
};
