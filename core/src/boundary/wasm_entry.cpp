// The module's exports. The page owns one Core; it writes the method name and
// the argument into memory it allocated here, calls `veltrin_call`, reads the
// answer (a 4-byte little-endian length, then UTF-8 JSON) and frees it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "veltrin/boundary.hpp"

namespace {

veltrin::Core& pageCore() {
  static veltrin::Core core(veltrin::defaultHost());
  return core;
}

}  // namespace

extern "C" {

__attribute__((export_name("veltrin_alloc"))) void* veltrin_alloc(std::uint32_t size) {
  return std::malloc(size == 0 ? 1 : size);
}

__attribute__((export_name("veltrin_free"))) void veltrin_free(void* p) { std::free(p); }

__attribute__((export_name("veltrin_call"))) std::uint8_t* veltrin_call(const char* method,
                                                                        std::uint32_t methodLen,
                                                                        const char* arg,
                                                                        std::uint32_t argLen) {
  std::string answer = veltrin::call(pageCore(), std::string_view(method, methodLen),
                                     std::string_view(arg, argLen));
  auto size = static_cast<std::uint32_t>(answer.size());
  auto* out = static_cast<std::uint8_t*>(std::malloc(size + 4));
  if (!out) return nullptr;
  std::memcpy(out, &size, 4);
  std::memcpy(out + 4, answer.data(), size);
  return out;
}

// The compiler-rt builtins shipped for wasm32 refer to these; the core never
// uses stack protection, so a constant guard and a trap are enough.
std::uintptr_t __stack_chk_guard = 0x5eb1a2c3;
__attribute__((noreturn)) void __stack_chk_fail(void) { __builtin_trap(); }
}
