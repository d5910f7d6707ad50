// The coroutine support library under the names the engine uses. Standard libraries that ship
// only the Coroutines TS header (libc++ 13, Emscripten's) carry the same types in
// std::experimental; the compiler accepts either.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine {
template <class Promise = void>
using CoroutineHandle = std::coroutine_handle<Promise>;
using SuspendAlways = std::suspend_always;
using SuspendNever = std::suspend_never;
}  // namespace engine
#else
#include <experimental/coroutine>
// Clang warns at every co_await that its TS lookup will go; until the library has <coroutine>
// that lookup is the only one there is.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
namespace engine {
template <class Promise = void>
using CoroutineHandle = std::experimental::coroutine_handle<Promise>;
using SuspendAlways = std::experimental::suspend_always;
using SuspendNever = std::experimental::suspend_never;
}  // namespace engine
#endif
