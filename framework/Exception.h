#pragma once
// Exceptions raised by the class library and caught by the windows' steps.
#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// "List index out of bounds (%d)"
class EListError : public Exception {
public:
    using Exception::Exception;
};

// File input/output failures, among them "Unable to create directory". ErrorCode is the
// Windows error of the failed call where one is known (0 otherwise): the thread's last error
// no longer holds it once the exception has been caught.
class EInOutError : public Exception {
public:
    explicit EInOutError(std::string message, unsigned long errorCode = 0)
        : Exception(std::move(message)), errorCode_(errorCode) {}
    unsigned long ErrorCode() const { return errorCode_; }

private:
    unsigned long errorCode_;
};

// A text that does not convert to the number asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Registry failures, such as a value of the wrong type.
class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// A picture that cannot be loaded.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};
