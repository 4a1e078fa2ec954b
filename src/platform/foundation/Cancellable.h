#pragma once

#include <memory>
#include <utility>

namespace platform {

class CancellableSet;

// A subscription token: cancelling or destroying it ends the subscription. Move-only, so that exactly
// one owner decides when a subscription ends. An empty token holds nothing.
class Cancellable {
public:
    // What a token owns; its destructor ends the subscription.
    class Handle {
    public:
        virtual ~Handle() = default;
    };

    Cancellable() noexcept = default;
    explicit Cancellable(std::unique_ptr<Handle> handle) noexcept : m_handle(std::move(handle)) {}

    // Wraps any move-only token (an observation, another library's subscription) so that lists of
    // tokens of any kind can hold it; cancelling destroys the wrapped token.
    template <class Token> static Cancellable holding(Token token)
    {
        struct Box final : Handle {
            explicit Box(Token &&t) : token(std::move(t)) {}
            Token token;
        };
        return Cancellable(std::make_unique<Box>(std::move(token)));
    }

    Cancellable(Cancellable &&) noexcept = default;
    Cancellable &operator=(Cancellable &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_handle = std::move(other.m_handle);
        }
        return *this;
    }
    ~Cancellable() = default;

    Cancellable(const Cancellable &) = delete;
    Cancellable &operator=(const Cancellable &) = delete;

    void cancel() noexcept { m_handle.reset(); }
    bool isEmpty() const noexcept { return m_handle == nullptr; }

    // Moves the token into a set that keeps it until the set is cleared or destroyed.
    void store(CancellableSet &set) &&;

private:
    std::unique_ptr<Handle> m_handle;
};

} // namespace platform
