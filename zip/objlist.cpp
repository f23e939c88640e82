#include "zip/objlist.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace zip::detail {

void ListIndexError(long index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void ListError(const std::string& message) {
  throw EListError(message);
}

std::string ClassNameOf(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace zip::detail
