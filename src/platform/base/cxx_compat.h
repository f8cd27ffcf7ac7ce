#pragma once
// The few C++20 library pieces the browser build's standard library (libc++ 13) lacks, bridged
// here once: coroutines from its experimental header, bit_cast, and from_chars for floats.
// Elsewhere the standard's own are used.
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace coro
#else
#include <experimental/coroutine>
namespace coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace coro
#endif

#if __has_include(<bit>)
#include <bit>
#endif

namespace compat {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To bit_cast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
#endif
}

// std::from_chars for whole numbers, and for floating point where the library has it; else the
// same contract (no leading space or '+', the C locale) over strtod.
template <class T>
std::from_chars_result from_chars(const char* first, const char* last, T& value) {
    if constexpr (!std::is_floating_point_v<T>) {
        return std::from_chars(first, last, value);
    } else {
#if defined(__cpp_lib_to_chars)
        return std::from_chars(first, last, value);
#else
        if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n')
            return {first, std::errc::invalid_argument};
        const std::string text(first, last);
        char* end = nullptr;
        errno = 0;
        const T d = std::is_same_v<T, float> ? static_cast<T>(std::strtof(text.c_str(), &end)) : static_cast<T>(std::strtod(text.c_str(), &end));
        const std::size_t used = static_cast<std::size_t>(end - text.c_str());
        if (used == 0) return {first, std::errc::invalid_argument};
        // strtod reads hexadecimal floats and "0x..."; from_chars in its general form does not.
        if (text.find_first_of("xX") < used) return {first, std::errc::invalid_argument};
        if (errno == ERANGE) return {first + used, std::errc::result_out_of_range};
        value = d;
        return {first + used, std::errc{}};
#endif
    }
}
}  // namespace compat
