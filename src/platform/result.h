#pragma once
// Results of platform services: a value or an error carrying the system's reason.
// Nothing in the platform layer throws across its callers.

#include <cerrno>
#include <string>
#include <utility>
#include <variant>

namespace k32 {

struct Error {
    int code = 0;        // errno value, or 0 for an error of our own making
    std::string reason;  // human text, e.g. "Permission denied"

    static Error fromErrno(int err);
    static Error custom(std::string text, int err = 0) { return {err, std::move(text)}; }
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T valueOr(T fallback) const { return ok() ? std::get<0>(v_) : std::move(fallback); }

    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error error) : failed_(true), error_(std::move(error)) {}
    static Status success() { return {}; }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return error_; }

private:
    bool failed_ = false;
    Error error_;
};

}  // namespace k32
