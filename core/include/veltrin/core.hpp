// One instance of the core: the host it runs against and the state it keeps
// between calls at the boundary. There is no global instance; the wasm entry
// owns the page's one, tests and the service make their own.
#pragma once

#include <memory>

#include "veltrin/host.hpp"
#include "veltrin/store/store.hpp"
#include "veltrin/sync/engine.hpp"

namespace veltrin {

struct Core {
  explicit Core(const Host& h) : host(h), store(h) {}
  const Host& host;
  store::Store store;
  // The synchroniser of the signed-in session, while one runs.
  std::unique_ptr<sync::ConnectedSync> sync;
};

}  // namespace veltrin
