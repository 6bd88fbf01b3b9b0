// Included first in every file of the web build (emscripten 3.1.6, libc++ 13): what that
// library lacks of C++20 and the desktop code uses. Nothing here is seen by the desktop build.
#pragma once

// Emscripten's OpenAL headers name no calling convention, which OpenAL Soft's extension
// header (alext.h, for the names of the extensions the engine asks about) expects.
#ifndef AL_APIENTRY
#define AL_APIENTRY
#endif
#ifndef ALC_APIENTRY
#define ALC_APIENTRY
#endif

#ifdef __cplusplus
#include <cstring>
#include <type_traits>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif
#endif
