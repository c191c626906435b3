#include "db/connection_string.h"

#include <algorithm>
#include <charconv>
#include <optional>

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

  struct Item {
    std::string key;
    std::string value;
    int number;
  };

  std::vector<Item> ReadAll() {
    std::vector<Item> items;
    int item = 0;
    while (true) {
      SkipBlanks();
      if (pos_ == text_.size()) return items;
      if (text_[pos_] == ';') {
        ++pos_;
        continue;
      }
      ++item;
      std::string key = ReadKey(item);
      std::string value = ReadValue(item);
      items.push_back({std::move(key), std::move(value), item});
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

bool IsPostgresUri(std::string_view text) {
  return AsciiIStartsWith(text, "postgresql://") || AsciiIStartsWith(text, "postgres://");
}

// Keys whose value is a secret, in any letter case.
bool IsSecretKey(std::string_view key) {
  return AsciiIEquals(key, "password") || AsciiIEquals(key, "sslpassword");
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiLower(c);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexDigit(text[i + 1]);
      const int low = HexDigit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// One field of the text a "uri" key holds: its key as the engine reads it
// and where its value lies in the text.
struct UriField {
  std::string key;
  std::size_t begin;
  std::size_t end;
};

// The fields of a URI item: either a `postgresql://user:password@host/db?k=v&...`
// URI (keys percent-decoded, as the engine decodes them) or a `k=v k='v'`
// keyword list. nullopt when the text is neither, so that the caller can
// treat all of it as secret.
std::optional<std::vector<UriField>> UriFields(std::string_view uri) {
  std::vector<UriField> fields;
  // Only a text that starts with the scheme is a URI; "://" anywhere else
  // may sit inside a quoted keyword value.
  if (IsPostgresUri(uri)) {
    const std::size_t authority = uri.find("://") + 3;
    // The last '@' ends the user part even when an unencoded password holds
    // '/', '?' or '@': taking too much as the password is harmless.
    const std::size_t at = uri.rfind('@');
    std::size_t query_from = authority;
    if (at != std::string_view::npos && at >= authority) {
      const std::size_t colon = std::min(uri.find(':', authority), at);
      fields.push_back({"user", authority, colon});
      if (colon < at) fields.push_back({"password", colon + 1, at});
      query_from = at;
    }
    std::size_t pos = uri.find('?', query_from);
    while (pos != std::string_view::npos) {
      const std::size_t begin = pos + 1;
      const std::size_t amp = uri.find('&', begin);
      const std::size_t stop = amp == std::string_view::npos ? uri.size() : amp;
      const std::size_t eq = uri.find('=', begin);
      if (eq < stop) {
        fields.push_back({PercentDecoded(uri.substr(begin, eq - begin)), eq + 1, stop});
      } else {
        fields.push_back({PercentDecoded(uri.substr(begin, stop - begin)), stop, stop});
      }
      pos = amp;
    }
    return fields;
  }
  // key = value pairs apart by blanks; a value in single quotes, '\\'
  // escaping the next character in either form.
  std::size_t pos = 0;
  const auto skip_blanks = [&] {
    while (pos < uri.size() && IsBlank(uri[pos])) ++pos;
  };
  while (true) {
    skip_blanks();
    if (pos == uri.size()) return fields;
    const std::size_t key_begin = pos;
    while (pos < uri.size() && uri[pos] != '=' && !IsBlank(uri[pos])) ++pos;
    std::string key(uri.substr(key_begin, pos - key_begin));
    skip_blanks();
    if (key.empty() || pos == uri.size() || uri[pos] != '=') return std::nullopt;
    ++pos;
    skip_blanks();
    const bool quoted = pos < uri.size() && uri[pos] == '\'';
    if (quoted) ++pos;
    const std::size_t begin = pos;
    while (pos < uri.size() && (quoted ? uri[pos] != '\'' : !IsBlank(uri[pos]))) {
      pos += uri[pos] == '\\' ? 2 : 1;
    }
    if (pos > uri.size() || (quoted && pos == uri.size())) return std::nullopt;
    fields.push_back({std::move(key), begin, pos});
    if (quoted) ++pos;
  }
}

// The URI item with every secret value replaced by the mask; all of it
// masked when it cannot be read.
std::string MaskUri(std::string_view uri) {
  const std::optional<std::vector<UriField>> fields = UriFields(uri);
  if (!fields) return std::string(kMask);
  std::string out(uri);
  for (auto field = fields->rbegin(); field != fields->rend(); ++field) {
    if (IsSecretKey(field->key)) out.replace(field->begin, field->end - field->begin, kMask);
  }
  return out;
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
  } else if (IsPostgresUri(text)) {
    result.Set("provider", "PostgreSQL");
    result.Set("uri", std::string(text));
  } else {
    for (PairReader::Item& item : PairReader(text).ReadAll()) {
      result.SetItem(item.key, std::move(item.value), item.number);
    }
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
  SetItem(key, std::move(value), 0);
}

void ConnectionString::SetItem(std::string_view key, std::string value, int item) {
  std::string normal = NormalizeKey(key);
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    if (pairs_[i].first == normal) {
      pairs_[i].second = std::move(value);
      items_[i] = item;
      return;
    }
  }
  pairs_.emplace_back(std::move(normal), std::move(value));
  items_.push_back(item);
}

long ConnectionString::WholeNumber(std::string_view key, long least, long most,
                                   long fallback) const {
  std::optional<std::string> text = Get(key);
  if (!text) return fallback;
  std::string_view digits = TrimBlanks(*text);
  long n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || n < least ||
      n > most) {
    throw Error::Database(kDbConnectionFailed, "connection string key " + std::string(key) +
                                                   " must be a whole number from " +
                                                   std::to_string(least) + " to " +
                                                   std::to_string(most));
  }
  return n;
}

void ConnectionString::RefuseUnknownKeys(
    const std::function<bool(const std::string&)>& is_known) const {
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    if (is_known(pairs_[i].first)) continue;
    // The key may be the tail of a password that held ';': only its place
    // is named.
    throw Error::Database(kDbConnectionFailed,
                          items_[i] > 0
                              ? "connection string " + ItemText(items_[i]) + " has an unknown key"
                              : std::string("the connection string has an unknown key"));
  }
}

bool ConnectionString::NamesUser() const {
  if (const std::optional<std::string> user = Get("user id")) return !user->empty();
  const std::optional<std::string> uri = Get("uri");
  if (!uri) return false;
  const std::optional<std::vector<UriField>> fields = UriFields(*uri);
  if (!fields) return false;
  return std::any_of(fields->begin(), fields->end(), [](const UriField& field) {
    return field.key == "user" && field.end > field.begin;
  });
}

std::string ConnectionString::Masked() const {
  std::string text;
  for (const auto& [key, value] : pairs_) {
    if (!text.empty()) text += ';';
    text += key + '=';
    if (IsSecretKey(key)) {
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
