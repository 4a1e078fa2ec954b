#pragma once

// The thread sanitizer sees the locks and atomics of instrumented code only. Qt is built without it, so
// data one thread hands to another through Qt's event loop or thread pool arrives with no ordering the
// sanitizer can see, and every read of it on the far side looks like a race. A hand-over through Qt is
// marked here: the sending thread calls handOverSent(token) once it has written all it hands over, the
// receiving thread handOverReceived(token) before it reads any of it; the token is any address both
// sides know without reading the handed data (the handed object itself, say). Without the sanitizer
// both calls are nothing.

#if defined(__SANITIZE_THREAD__)
#define SLIDOVIA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SLIDOVIA_THREAD_SANITIZER 1
#endif
#endif

#if defined(SLIDOVIA_THREAD_SANITIZER)
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
#endif

namespace platform {

inline void handOverSent([[maybe_unused]] const void *token)
{
#if defined(SLIDOVIA_THREAD_SANITIZER)
    __tsan_release(const_cast<void *>(token));
#endif
}

inline void handOverReceived([[maybe_unused]] const void *token)
{
#if defined(SLIDOVIA_THREAD_SANITIZER)
    __tsan_acquire(const_cast<void *>(token));
#endif
}

} // namespace platform
