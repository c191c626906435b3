#include "db/connection_string.h"

#include <algorithm>

#include "db/ascii.h"
#include "zebevi/error.h"

namespace zebevi::db {
namespace {

constexpr std::string_view kMask = "***";

[[noreturn]] void Malformed(std::string_view problem) {
  throw Error::Database(kDbConnectionFailed,
                        "malformed connection string: " + std::string(problem));
}

std::string ItemText(int item) { return "item " + std::to_string(item); }

// Reads the pairs of a `key=value;...` string. Errors name the item by its
// position only: the item's text may hold part of a password.
class PairReader {
 public:
  explicit PairReader(std::string_view text) : text_(text) {}

  void ReadInto(ConnectionString& out) {
    int item = 0;
    while (true) {
      SkipBlanks();
      if (pos_ == text_.size()) return;
      if (text_[pos_] == ';') {
        ++pos_;
        continue;
      }
      ++item;
      std::string key = ReadKey(item);
      out.Set(key, ReadValue(item));
    }
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  }

  std::string ReadKey(int item) {
    std::size_t end = text_.find_first_of("=;", pos_);
    if (end == std::string_view::npos || text_[end] == ';') {
      Malformed(ItemText(item) + " has no '='");
    }
    std::string_view key = TrimBlanks(text_.substr(pos_, end - pos_));
    if (key.empty()) Malformed(ItemText(item) + " has an empty key");
    pos_ = end + 1;
    return std::string(key);
  }

  std::string ReadValue(int item) {
    SkipBlanks();
    if (pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '\'')) {
      return ReadQuoted(item);
    }
    std::size_t end = std::min(text_.find(';', pos_), text_.size());
    std::string_view value = TrimBlanks(text_.substr(pos_, end - pos_));
    pos_ = end;
    return std::string(value);
  }

  std::string ReadQuoted(int item) {
    const char quote = text_[pos_++];
    std::string value;
    while (true) {
      if (pos_ == text_.size()) Malformed(ItemText(item) + " has an unterminated quote");
      char c = text_[pos_++];
      if (c != quote) {
        value += c;
      } else if (pos_ < text_.size() && text_[pos_] == quote) {
        value += quote;
        ++pos_;
      } else {
        break;
      }
    }
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] != ';') {
      Malformed(ItemText(item) + " has text after its closing quote");
    }
    return value;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Masks the password of `scheme://user:password@host/...?password=...`.
std::string MaskUri(std::string_view uri) {
  std::string out(uri);
  std::size_t authority = out.find("://");
  authority = authority == std::string::npos ? 0 : authority + 3;
  // The last '@' ends the user part even when an unencoded password holds
  // '/', '?' or '@': masking too much is harmless, too little is not.
  std::size_t at = out.rfind('@');
  if (at != std::string::npos && at >= authority) {
    std::size_t colon = out.find(':', authority);
    if (colon < at) out.replace(colon + 1, at - colon - 1, kMask);
  }
  std::size_t query = out.find('?');
  if (query == std::string::npos) return out;
  std::string masked = out.substr(0, query + 1);
  std::string_view params = std::string_view(out).substr(query + 1);
  while (true) {
    std::size_t amp = params.find('&');
    std::string_view param = params.substr(0, amp);
    std::size_t eq = param.find('=');
    if (eq != std::string_view::npos && AsciiIEquals(param.substr(0, eq), "password")) {
      masked.append(param.substr(0, eq + 1)).append(kMask);
    } else {
      masked.append(param);
    }
    if (amp == std::string_view::npos) break;
    masked += '&';
    params.remove_prefix(amp + 1);
  }
  return masked;
}

std::string QuoteIfNeeded(std::string_view value) {
  if (value.find_first_of(";\"'") == std::string_view::npos && TrimBlanks(value) == value) {
    return std::string(value);
  }
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

ConnectionString ConnectionString::Parse(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty()) {
    throw Error::Database(kDbConnectionFailed, "the connection string is empty");
  }
  ConnectionString result;
  if (AsciiIStartsWith(text, "sqlite:")) {
    result.Set("provider", "SQLite");
    result.Set("data source", std::string(text.substr(7)));
  } else if (AsciiIStartsWith(text, "postgresql://") || AsciiIStartsWith(text, "postgres://")) {
    result.Set("provider", "PostgreSQL");
    result.Set("uri", std::string(text));
  } else {
    PairReader(text).ReadInto(result);
  }
  return result;
}

std::string ConnectionString::NormalizeKey(std::string_view key) {
  std::string normal;
  for (char c : TrimBlanks(key)) {
    if (!IsBlank(c)) {
      normal += AsciiLower(c);
    } else if (normal.back() != ' ') {
      normal += ' ';
    }
  }
  if (normal == "server" || normal == "host") return "data source";
  if (normal == "initial catalog") return "database";
  if (normal == "uid" || normal == "user" || normal == "username") return "user id";
  if (normal == "pwd") return "password";
  return normal;
}

std::optional<std::string> ConnectionString::Get(std::string_view key) const {
  std::string normal = NormalizeKey(key);
  for (const auto& [k, v] : pairs_) {
    if (k == normal) return v;
  }
  return std::nullopt;
}

void ConnectionString::Set(std::string_view key, std::string value) {
  std::string normal = NormalizeKey(key);
  for (auto& [k, v] : pairs_) {
    if (k == normal) {
      v = std::move(value);
      return;
    }
  }
  pairs_.emplace_back(std::move(normal), std::move(value));
}

std::string ConnectionString::Masked() const {
  std::string text;
  for (const auto& [key, value] : pairs_) {
    if (!text.empty()) text += ';';
    text += key + '=';
    if (key == "password") {
      text += kMask;
    } else if (key == "uri") {
      text += QuoteIfNeeded(MaskUri(value));
    } else {
      text += QuoteIfNeeded(value);
    }
  }
  return text;
}

}  // namespace zebevi::db
