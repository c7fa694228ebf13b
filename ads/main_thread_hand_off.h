#pragma once
// The ads SDK calls back from a thread of its own. A callback wrapped here posts the call, with
// copies of its arguments, to the main-thread executor instead: it runs on the main thread at
// the start of the next frame, and only while its owner is still alive.
#include <type_traits>
#include <utility>

#include "platform/handle.h"
#include "platform/main_thread.h"

namespace police {

template <class Owner, class F>
auto HandOffToMainThread(MainThreadExecutor& executor, Handle<Owner> owner, F handler) {
  return [&executor, owner = std::move(owner), handler = std::move(handler)](auto&&... args) {
    executor.Post([owner, handler, ... args = std::decay_t<decltype(args)>(args)] {
      if (owner) handler(args...);
    });
  };
}

}  // namespace police
