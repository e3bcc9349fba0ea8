// Fuzzes the model JSON reading: any byte string either builds a model or throws an exception derived from
// std::exception; it never crashes, reads out of bounds or exhausts the stack.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "ModelParameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // c_str() adds the zero byte
  try {
    KolvarLib::ModelParameters model(text.c_str());
  } catch (const std::exception&) {
  }
  return 0;
}
