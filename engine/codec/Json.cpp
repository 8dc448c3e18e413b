#include "engine/codec/Json.h"

#include <fmt/format.h>

namespace engine::codec {
namespace {

using nlohmann::json;

// The library's own tree builder, with the place and kind of the first fault kept.
class Reader {
 public:
  explicit Reader(json& out) : dom_(out, false) {}
  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) {
    return dom_.number_float(v, s);
  }
  bool string(json::string_t& v) { return dom_.string(v); }
  bool binary(json::binary_t& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return dom_.start_object(n); }
  bool key(json::string_t& v) { return dom_.key(v); }
  bool end_object() { return dom_.end_object(); }
  bool start_array(std::size_t n) { return dom_.start_array(n); }
  bool end_array() { return dom_.end_array(); }
  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& ex) {
    position_ = position;
    token_ = token;
    id_ = ex.id;
    what_ = ex.what();
    return false;
  }

  std::size_t position_ = 0;
  std::string token_, what_;
  int id_ = 0;

 private:
  nlohmann::detail::json_sax_dom_parser<json> dom_;
};

// Bytes a terminal shows as they are; the rest as \xNN.
std::string Shown(std::string_view text) {
  std::string out;
  for (const unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f)
      out += static_cast<char>(c);
    else
      out += fmt::format("\\x{:02X}", c);
  }
  return out;
}

std::string Fault(const Reader& r, FaultQuote quote) {
  // 406: a number beyond what a double holds.
  if (r.id_ == 406)
    return quote == FaultQuote::Near ? fmt::format("the number {} is out of range", Shown(r.token_))
                                     : "a number is out of range";
  // The library's explanation follows its prefixes: "...: syntax error while parsing X - why".
  std::string why = r.what_;
  if (const size_t dash = why.find(" - "); dash != std::string::npos)
    why = why.substr(dash + 3);
  else if (const size_t colon = why.rfind(": "); colon != std::string::npos)
    why = why.substr(colon + 2);
  if (const size_t last = why.find("; last read: "); last != std::string::npos)
    why =
        quote == FaultQuote::None
            ? why.substr(0, last)
            : fmt::format("{} (near {})", why.substr(0, last),
                          r.token_.size() > 16 ? r.token_.substr(r.token_.size() - 16) : r.token_);
  return "not valid JSON: " + Shown(why);
}

}  // namespace

std::optional<json> ParseJson(std::string_view text, std::string& error, FaultQuote quote) {
  json out;
  Reader reader(out);
  json::sax_parse(text, &reader, json::input_format_t::json, true);
  if (reader.what_.empty()) return out;
  // The fault lies at the last byte read; lines and columns count from 1, columns in characters.
  const size_t at = std::min(reader.position_ > 0 ? reader.position_ - 1 : 0, text.size());
  size_t line = 1, column = 1;
  for (size_t i = 0; i < at; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  error = fmt::format("line {}, column {}: {}", line, column, Fault(reader, quote));
  return std::nullopt;
}

std::string DumpJsonLine(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace engine::codec
