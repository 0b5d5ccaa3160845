// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small writer of JSON text, for what the web page reads from the calculator.

#include <string>
#include <string_view>
#include <type_traits>

namespace vx::web {

class Json {
public:
    Json& beginObject() {
        separate();
        text_ += '{';
        first_ = true;
        return *this;
    }
    Json& endObject() {
        text_ += '}';
        first_ = false;
        return *this;
    }
    Json& beginArray() {
        separate();
        text_ += '[';
        first_ = true;
        return *this;
    }
    Json& endArray() {
        text_ += ']';
        first_ = false;
        return *this;
    }
    // The name of the next member; the value follows.
    Json& key(std::string_view name) {
        separate();
        quote(name);
        text_ += ':';
        first_ = true;
        return *this;
    }
    Json& string(std::string_view value) {
        separate();
        quote(value);
        return *this;
    }
    Json& number(long long value) {
        separate();
        text_ += std::to_string(value);
        return *this;
    }
    Json& boolean(bool value) {
        separate();
        text_ += value ? "true" : "false";
        return *this;
    }
    Json& null() {
        separate();
        text_ += "null";
        return *this;
    }
    // Already JSON text.
    Json& raw(std::string_view json) {
        separate();
        text_ += json;
        return *this;
    }
    template <typename T>
    Json& member(std::string_view name, const T& value) {
        key(name);
        if constexpr (std::is_same_v<T, bool>) {
            return boolean(value);
        } else if constexpr (std::is_integral_v<T>) {
            return number(static_cast<long long>(value));
        } else {
            return string(value);
        }
    }

    const std::string& text() const { return text_; }

private:
    void separate() {
        if (!first_) text_ += ',';
        first_ = false;
    }
    void quote(std::string_view value) {
        static constexpr char kHex[] = "0123456789abcdef";
        text_ += '"';
        for (char c : value) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                text_ += '\\';
                text_ += c;
            } else if (c == '\n') {
                text_ += "\\n";
            } else if (u < 0x20) {
                text_ += "\\u00";
                text_ += kHex[u >> 4];
                text_ += kHex[u & 0xF];
            } else {
                text_ += c;
            }
        }
        text_ += '"';
    }

    std::string text_;
    bool first_ = true;
};

}  // namespace vx::web
