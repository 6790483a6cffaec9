// One instance of the core: the host it runs against and the state it keeps
// between calls at the boundary. There is no global instance; the wasm entry
// owns the page's one, tests and the service make their own.
#pragma once

#include "veltrin/host.hpp"
#include "veltrin/store/store.hpp"

namespace veltrin {

struct Core {
  explicit Core(const Host& h) : host(h), store(h) {}
  const Host& host;
  store::Store store;
};

}  // namespace veltrin
