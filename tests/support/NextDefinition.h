#pragma once

// For the tests' own definitions of C library calls (a program that exports its symbols serves them to
// every library it loads): how each passes its call on, and the descriptor ends that must pass through
// them too.

#include <cstdio>
#include <dlfcn.h>
#include <string>

namespace nextdefinition {

// The definition that a call of `name` would reach without ours: a sanitizer's own stand-in where its
// runtime has one (it keeps it under "__interceptor_<name>" too, whether linked into the program or loaded
// before the C library), else the next library's. Past the sanitizer's stand-in, the call and the
// descriptor it makes or ends would be hidden from it.
template <class Function> Function find(const char *name)
{
    const std::string interceptor = std::string("__interceptor_") + name;
    if (void *stand = ::dlsym(RTLD_DEFAULT, interceptor.c_str()))
        return reinterpret_cast<Function>(stand);
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace nextdefinition

// A stand-in that makes descriptors hands them to the sanitizer as the program's, whoever called it. The
// thread sanitizer leaves out the calls that libraries built without it make (Qt's close() among them),
// so without these ends a descriptor that Qt had closed stayed open in its eyes, and the next holder of
// the number, made where it does not look (mkostemp()), seemed to race the first. Defined once in each
// program whose stand-ins make descriptors.
#define SLIDOVIA_PASS_ON_DESCRIPTOR_ENDS                                                                               \
    extern "C" int close(int descriptor)                                                                               \
    {                                                                                                                  \
        static const auto next = nextdefinition::find<int (*)(int)>("close");                                          \
        return next(descriptor);                                                                                       \
    }                                                                                                                  \
    extern "C" int fclose(FILE *stream)                                                                                \
    {                                                                                                                  \
        static const auto next = nextdefinition::find<int (*)(FILE *)>("fclose");                                      \
        return next(stream);                                                                                           \
    }
