/*
 * Builds the whole failure text in the base constructor as category, colon and message, so what()
 * reads "zip: invalid parameter" for an InvalidParameter.
 */
#include "foundation/Exception.h"

namespace Tarq
{
Exception::Exception(const std::string& message, const std::string& category)
    : std::runtime_error(category + ": " + message)
{
}

InvalidParameter::InvalidParameter() : Exception("invalid parameter", "zip") {}

InvalidOperation::InvalidOperation() : Exception("invalid operation", "zip") {}

IOError::IOError(const std::string& message, const std::string& path) : Exception(message + ": '" + path + "'", "zip") {}
} // namespace Tarq
