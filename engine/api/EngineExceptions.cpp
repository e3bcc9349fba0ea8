#include "EngineExceptions.h"

namespace KolvarLib {

// The destructors are defined here so that each class has one home for its vtable and type information.
ParseException::~ParseException() = default;

const char* ParseException::what() const noexcept { return "Error parsing JSON."; }

OutOfSight::OutOfSight() : std::runtime_error("At least one VI is out of sight.") {}
OutOfSight::~OutOfSight() = default;

FractionalCoefs::FractionalCoefs() : std::runtime_error("Fractional coefficient(s) during filter design") {}
FractionalCoefs::~FractionalCoefs() = default;

NoVIs::NoVIs() : std::runtime_error("No venue item with a level target is large enough.") {}
NoVIs::~NoVIs() = default;

ModelTooLarge::ModelTooLarge() : std::runtime_error("Model data exceed the memory budget.") {}
ModelTooLarge::~ModelTooLarge() = default;

}  // namespace KolvarLib
