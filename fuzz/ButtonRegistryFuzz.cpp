// The button registry file as an edited build may ship it: any bytes are refused with an
// exception the loader logs, or read into a registry that writes back to the same registry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "host/registry/ADList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ADList list;
  try {
    list = ADList::FromJson(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
    return 0;
  }
  if (ADList::FromJson(list.ToJson()).ToJson() != list.ToJson()) std::abort();
  return 0;
}
