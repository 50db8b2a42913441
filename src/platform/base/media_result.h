#pragma once

#include <utility>
#include <variant>

#include <QString>

namespace qv::platform {

// A value or the text of the error that prevented it. The media code reads
// outside files, so failures are ordinary results rather than exceptions.
template <class T>
class MediaResult {
  public:
    MediaResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
    static MediaResult failure(QString text) {
        return MediaResult(std::in_place_index<1>, std::move(text));
    }

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    // Empty when ok().
    QString error() const { return ok() ? QString() : std::get<1>(v_); }

  private:
    template <size_t I>
    MediaResult(std::in_place_index_t<I> tag, auto&& arg)
        : v_(tag, std::forward<decltype(arg)>(arg)) {}

    std::variant<T, QString> v_;
};

}  // namespace qv::platform
