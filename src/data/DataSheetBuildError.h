#pragma once
// Raised while a sheet is built from its document when a table breaks a rule (a repeated key, a
// text that names no value); the build catches it and the whole sheet is refused.

#include <stdexcept>
#include <string>

class DataSheetBuildError : public std::runtime_error {
public:
    explicit DataSheetBuildError(const std::string& what) : std::runtime_error(what) {}
};
