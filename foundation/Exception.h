#pragma once

#include <stdexcept>
#include <string>

namespace Tarq
{
// The archive layer's failures; callers catch std::runtime_error and show its text.
class Exception : public std::runtime_error
{
public:
    Exception(const std::string& message, const std::string& category);
};

class InvalidParameter : public Exception
{
public:
    InvalidParameter();
};

class InvalidOperation : public Exception
{
public:
    InvalidOperation();
};

class IOError : public Exception
{
public:
    IOError(const std::string& message, const std::string& path);
};
} // namespace Tarq
