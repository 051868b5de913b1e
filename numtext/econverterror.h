#pragma once

#include <stdexcept>

// A text that could not be converted to a number. The message is UTF-8.
class EConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
