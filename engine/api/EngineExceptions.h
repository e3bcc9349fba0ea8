// The engine's named exceptions.  Thrown by value, caught at the exported boundary by reference to
// std::exception, whose what() text becomes the library's error text.
#pragma once

#include <exception>
#include <stdexcept>

namespace KolvarLib {

// A JSON text that does not fit the expected shape: invalid JSON, a missing key, a value of the wrong kind.
// Carries no message and no position.
class ParseException : public std::exception {
 public:
  ParseException() = default;
  ParseException(const ParseException&) = default;
  ParseException& operator=(const ParseException&) = default;
  ~ParseException() override;
  const char* what() const noexcept override;
};

// A venue item lies behind the column plane.
class OutOfSight : public std::runtime_error {
 public:
  OutOfSight();
  ~OutOfSight() override;
};

// The FIR weight design met a coefficient that is not a whole number.
class FractionalCoefs : public std::runtime_error {
 public:
  FractionalCoefs();
  ~FractionalCoefs() override;
};

// A design without any weighted direction: no venue item with a level target gave samples.
class NoVIs : public std::runtime_error {
 public:
  NoVIs();
  ~NoVIs() override;
};

// Model data that would need more memory than any valid model: refused before the memory is taken.
class ModelTooLarge : public std::runtime_error {
 public:
  ModelTooLarge();
  ~ModelTooLarge() override;
};

}  // namespace KolvarLib
