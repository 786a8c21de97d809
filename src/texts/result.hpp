// The one way a step says how it went: a value, or an error with its kind and its message.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

#include "texts/messages.hpp"

namespace replypad {

enum class ErrorKind {
  failed,       // the step could not be done
  missing,      // the file, or a directory on its way, does not exist
  denied,       // a permission or a read-only file system stood in the way
  exists,       // a new file's name is taken
  interrupted,  // Ctrl-C or a termination request cut it short
};

struct Error {
  ErrorKind kind = ErrorKind::failed;
  Message message;

  static Error failure(Message message) { return {ErrorKind::failed, std::move(message)}; }
  bool denied() const { return kind == ErrorKind::denied; }
  bool operator==(const Error&) const = default;
};

// The same error told with more words around it: the kind stays.
inline Error reworded(const Error& error, Message message) {
  return {error.kind, std::move(message)};
}

template <typename T>
class [[nodiscard]] Result {
 public:
  // A value, or anything a value is made from (a Question for an optional one).
  template <typename U = T>
  requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Error> &&
           !std::is_same_v<std::remove_cvref_t<U>, Result>) Result(U&& value)
      : outcome_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Error error) : outcome_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return outcome_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(outcome_); }
  const T& value() const& { return std::get<0>(outcome_); }
  T&& value() && { return std::get<0>(std::move(outcome_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const { return std::get<1>(outcome_); }

 private:
  std::variant<T, Error> outcome_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

// A step that gives nothing back but may fail.
using Status = Result<void>;

}  // namespace replypad
