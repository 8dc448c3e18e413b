/*
 * Finds the calls that read, write or delete a preference key in C++ sources and works out which
 * key texts each call can receive. Every source is first split into tokens; Uses then looks for
 * the call pattern, and Resolve follows the key argument back through literals, locals,
 * parameters, tables and constants, calling itself for each expression it reaches. It judges by
 * the shape of nearby tokens and knows no scopes or types. A key it cannot follow is reported with
 * a reason, so the call still appears in the result.
 */
#include "tests/progress/KeyUses.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string_view>

namespace keyuses {

namespace {

// ---- tokens ----------------------------------------------------------------------------------

enum class Kind { Name, Text, Number, Mark };

struct Token {
  Kind kind;
  std::string text;  // a Text token holds the literal's characters without quotes
  // Counted from 1. Joined texts keep the line recorded for the first piece.
  int line;
};

// Bytes from 0x80 up count as letters, which keeps UTF-8 names in one token. The cast is needed
// because isalpha is undefined for negative values.
bool NameStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool NamePart(char c) { return NameStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

// Comments and preprocessor lines are dropped; adjacent texts are joined as the compiler does.
std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  int line = 1;
  // True until something other than white space is met on the line, so a '#' further along is an
  // ordinary mark and not a directive.
  bool lineStart = true;
  size_t i = 0;
  // Joining lets "BGM_" "TYPE" arrive as the single token BGM_TYPE, which Resolve and Texts
  // require of an exact key.
  auto text = [&](std::string value) {
    if (!out.empty() && out.back().kind == Kind::Text)
      out.back().text += value;
    else
      out.push_back({Kind::Text, std::move(value), line});
  };
  while (i < s.size()) {
    char c = s[i];
    if (c == '\n') {
      ++line;
      lineStart = true;
      ++i;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c == '#' && lineStart) {
      while (i < s.size() && s[i] != '\n') {
        // A backslash at the end of a line continues the directive. The newline skipped here has
        // to be counted here, while the last one is left to the main loop.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n') ++line, ++i;
        ++i;
      }
      continue;
    }
    lineStart = false;
    if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\n') ++i;
      continue;
    }
    if (s.compare(i, 2, "/*") == 0) {
      size_t end = s.find("*/", i + 2);
      // A comment that is never closed runs to the end of the source.
      end = end == std::string_view::npos ? s.size() : end + 2;
      line += static_cast<int>(
          std::count(s.begin() + static_cast<long>(i), s.begin() + static_cast<long>(end), '\n'));
      i = end;
      continue;
    }
    // Raw texts: R"delim( ... )delim", with an optional encoding prefix.
    size_t raw = s.compare(i, 2, "R\"") == 0 ? i + 1 : s.compare(i, 4, "u8R\"") == 0 ? i + 3 : 0;
    // raw is the index of the opening quote, and 0 can mean "none" because a prefix always stands
    // before that quote. The text ends at the delimiter, so R"x(a)x" is closed by )x" and gives a.
    // This has to come before the name branch, which would take the R as a name.
    if (raw) {
      size_t open = s.find('(', raw);
      std::string close = ")" + std::string(s.substr(raw + 1, open - raw - 1)) + "\"";
      size_t end = s.find(close, open);
      std::string value(s.substr(open + 1, end - open - 1));
      line += static_cast<int>(std::count(value.begin(), value.end(), '\n'));
      text(std::move(value));
      i = end + close.size();
      continue;
    }
    if (c == '"' || (s.compare(i, 3, "u8\"") == 0)) {
      // Searching for the quote also skips a u8 prefix.
      i = s.find('"', i) + 1;
      std::string value;
      while (i < s.size() && s[i] != '"') {
        // The character after a backslash is taken as it is, so an escaped quote does not end the
        // text.
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        value += s[i++];
      }
      ++i;
      text(std::move(value));
      continue;
    }
    // Character literals are swallowed whole, so a quote or bracket inside one cannot open a text
    // or upset the bracket counts. Their value is not kept.
    if (c == '\'') {
      ++i;
      while (i < s.size() && s[i] != '\'') i += s[i] == '\\' ? 2 : 1;
      out.push_back({Kind::Number, "'c'", line});
      ++i;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t start = i;
      // Suffixes, hex digits, digit separators and signed exponents stay in one token, as in
      // 1e-5f. A separator left over, as in 1'000, would otherwise start a character literal.
      while (i < s.size() &&
             (NamePart(s[i]) || s[i] == '.' || s[i] == '\'' ||
              ((s[i] == '+' || s[i] == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E'))))
        ++i;
      out.push_back({Kind::Number, std::string(s.substr(start, i - start)), line});
      continue;
    }
    if (NameStart(c)) {
      size_t start = i;
      while (i < s.size() && NamePart(s[i])) ++i;
      out.push_back({Kind::Name, std::string(s.substr(start, i - start)), line});
      continue;
    }
    // These two pairs are kept whole because the reader tests for them. Other operators come out
    // one character at a time, so the >> that closes nested templates counts as two brackets.
    if (s.compare(i, 2, "::") == 0 || s.compare(i, 2, "->") == 0) {
      out.push_back({Kind::Mark, std::string(s.substr(i, 2)), line});
      i += 2;
      continue;
    }
    out.push_back({Kind::Mark, std::string(1, c), line});
    ++i;
  }
  return out;
}

// The kind is compared too, so a text that consists of "(" is not taken for a bracket.
bool Is(const Token& t, std::string_view mark) { return t.kind == Kind::Mark && t.text == mark; }

// These words can stand before a call or a used name, while another name there is read as a type.
// That tells "return Load(" from "void Load(".
bool Keyword(const std::string& name) {
  static const std::set<std::string> k = {"return", "else",  "case",     "throw", "co_return",
                                          "delete", "new",   "co_await", "do",    "sizeof",
                                          "if",     "while", "for",      "switch"};
  return k.count(name) != 0;
}

// ---- the reader ------------------------------------------------------------------------------

using Tokens = std::vector<Token>;
using Range = std::pair<size_t, size_t>;  // [first, last) in a file's tokens

struct File {
  std::string path;
  Tokens tokens;
};

// Holds keys or a reason, never both: a non-empty unresolved means that nothing could be given. A
// key ending in * is a known beginning with an unknown rest.
struct Found {
  std::vector<std::string> keys;
  std::string unresolved;
};

std::string Join(const Tokens& t, Range r) {
  std::string out;
  for (size_t i = r.first; i < r.second; ++i) {
    if (!out.empty()) out += ' ';
    out += t[i].kind == Kind::Text ? "\"" + t[i].text + "\"" : t[i].text;
  }
  return out;
}

// The index just past the bracket that closes the one at `open`.
size_t Closing(const Tokens& t, size_t open) {
  // One counter serves all three kinds of bracket, which relies on the source being balanced.
  // Without a closing bracket the result is the token count.
  int depth = 0;
  for (size_t i = open; i < t.size(); ++i) {
    if (Is(t[i], "(") || Is(t[i], "[") || Is(t[i], "{")) ++depth;
    if (Is(t[i], ")") || Is(t[i], "]") || Is(t[i], "}"))
      if (--depth == 0) return i + 1;
  }
  return t.size();
}

// The comma-separated parts of the tokens between an opening bracket and its closing one.
std::vector<Range> Parts(const Tokens& t, size_t open) {
  std::vector<Range> out;
  size_t end = Closing(t, open) - 1, start = open + 1;
  // Commas inside nested brackets do not split: f(a, g(b, c)) has the two parts a and g(b, c).
  int depth = 0;
  for (size_t i = start; i < end; ++i) {
    if (Is(t[i], "(") || Is(t[i], "[") || Is(t[i], "{")) ++depth;
    if (Is(t[i], ")") || Is(t[i], "]") || Is(t[i], "}")) --depth;
    if (depth == 0 && Is(t[i], ",")) {
      out.push_back({start, i});
      start = i + 1;
    }
  }
  // An empty list gives no parts, and a trailing comma adds none.
  if (start < end) out.push_back({start, end});
  return out;
}

// The constructor tokenizes every source before any key is resolved, because NamedConstant may
// look in all of them. Token indexes hold only for the file they came from, which is why the
// methods pass the File or its tokens along.
class Reader {
 public:
  explicit Reader(const std::vector<Source>& sources) {
    for (const Source& s : sources) files_.push_back({s.path, Tokenize(s.text)});
  }

  std::vector<KeyUse> Uses() {
    std::vector<KeyUse> out;
    for (const File& f : files_) {
      const Tokens& t = f.tokens;
      for (size_t i = 0; i + 3 < t.size(); ++i) {
        const bool prot = t[i].text == "ProtectedPrefs", plain = t[i].text == "PlayerPrefs";
        if (t[i].kind != Kind::Name || !(prot || plain) || !Is(t[i + 1], "::") ||
            !Is(t[i + 3], "("))
          continue;
        // Calls that take no key, such as DeleteAll, are left out.
        static const std::set<std::string> kCalls = {"HasKey",    "DeleteKey", "GetInt",
                                                     "SetInt",    "GetFloat",  "SetFloat",
                                                     "GetString", "SetString"};
        if (!kCalls.count(t[i + 2].text)) continue;
        // "void ProtectedPrefs::GetInt(...)" defines the call rather than making it.
        if (i > 0 && t[i - 1].kind == Kind::Name && !Keyword(t[i - 1].text)) continue;
        std::vector<Range> args = Parts(t, i + 3);
        KeyUse use{f.path + ":" + std::to_string(t[i].line),
                   t[i].text + "::" + t[i + 2].text,
                   prot,
                   "",
                   {},
                   ""};
        if (args.empty()) {
          use.unresolved = "no key";
        } else {
          // The key is taken to be the first argument, so of SetInt("Mute", 1) only "Mute" is
          // followed.
          use.argument = Join(t, args[0]);
          Found found = Resolve(f, args[0], 0);
          use.keys = std::move(found.keys);
          use.unresolved = std::move(found.unresolved);
        }
        out.push_back(std::move(use));
      }
    }
    return out;
  }

 private:
  // The depth grows by one for each local, parameter or table field passed through. The limit ends
  // chains that never reach a text, such as a function that calls itself with its own parameter.
  static constexpr int kMaxDepth = 6;

  static Found Fail(std::string why) { return {{}, std::move(why)}; }

  // The texts an expression can carry.
  Found Resolve(const File& f, Range r, int depth) const {
    const Tokens& t = f.tokens;
    if (depth > kMaxDepth) return Fail("the key is passed on too often to follow");
    if (r.first >= r.second) return Fail("no key");
    const Token& first = t[r.first];
    if (first.kind == Kind::Text) {
      if (r.second - r.first == 1) return {{first.text}, ""};
      // A text with something added gives its beginning: "Level" + n becomes Level*.
      if (Is(t[r.first + 1], "+")) return {{first.text + "*"}, ""};
    }
    // A name path: a, a::b, a.b, a->b, a[...].b
    std::vector<size_t> names;
    bool field = false;
    for (size_t i = r.first; i < r.second; ++i) {
      if (t[i].kind == Kind::Name) {
        names.push_back(i);
      } else if (Is(t[i], "[")) {
        // What stands in the brackets is ignored, so rows[i].key has the names rows and key. The
        // index stops on the closing bracket because the loop moves on by itself.
        i = Closing(t, i) - 1;
      } else if (Is(t[i], ".") || Is(t[i], "->")) {
        field = true;
      } else if (!Is(t[i], "::")) {
        // Calls and other operators end here.
        return Fail("the check cannot follow this key");
      }
    }
    if (names.empty()) return Fail("the check cannot follow this key");
    // With a field access the first name is the table or the variable that stands for an entry,
    // and the last name is the field. Without one only the last name counts, so Keys::kMute is
    // looked up as kMute.
    if (field) return ResolveField(f, names.front(), t[names.back()].text, depth);
    return ResolveName(f, names.back(), depth);
  }

  // Where a name is declared before the token `at`: the nearest declaration above it.
  static std::optional<size_t> Declaration(const Tokens& t, size_t at, const std::string& name) {
    // The search runs upwards from the use, so the nearest declaration wins. It stops at index 1
    // because the token before the name is needed.
    for (size_t j = at; j-- > 1;) {
      if (t[j].kind != Kind::Name || t[j].text != name || j + 1 >= t.size()) continue;
      const Token& before = t[j - 1];
      const Token& after = t[j + 1];
      // A declared name follows a type name, a *, a & or a >. "const char* key =" passes, while
      // "return key;" does not, since return is a keyword.
      const bool typed = (before.kind == Kind::Name && !Keyword(before.text)) || Is(before, "*") ||
                         Is(before, "&") || Is(before, ">");
      const bool ends = Is(after, ":") || Is(after, "=") || Is(after, "{") || Is(after, ",") ||
                        Is(after, ")") || Is(after, ";") || Is(after, "[");
      if (typed && ends) return j;
    }
    return std::nullopt;
  }

  Found ResolveName(const File& f, size_t at, int depth) const {
    const Tokens& t = f.tokens;
    const std::string& name = t[at].text;
    std::optional<size_t> d = Declaration(t, at, name);
    // With no declaration above the use, the name may be a constant from any of the files.
    if (!d) return NamedConstant(name);
    const size_t j = *d;
    const Token& after = t[j + 1];
    // From here the token after the name tells the kind of declaration: a colon is a range loop, =
    // or { an initial value, and a comma or closing bracket a parameter.
    if (Is(after, ":")) {  // for (... name : range)
      size_t open = j;
      while (open > 0 && !Is(t[open], "(")) --open;
      size_t close = Closing(t, open) - 1;
      if (Is(t[j + 2], "{")) return Texts(t, j + 2, "the range of " + name);
      // The range must be a single name that reaches up to the loop's closing bracket, and that
      // name must be a table of plain texts.
      if (t[j + 2].kind == Kind::Name && j + 3 == close) {
        std::optional<size_t> table = TableOf(t, t[j + 2].text);
        if (table && Is(t[*table + 1], "[")) return Texts(t, TableBody(t, *table), t[j + 2].text);
      }
      return Fail("the range " + name + " runs over cannot be followed");
    }
    if (Is(after, "=") || Is(after, "{")) {  // a local set once
      size_t end = j + 2;
      if (Is(after, "{")) {
        end = Closing(t, j + 1) - 1;
      } else {
        // The initial value ends at the first ; , or ) outside brackets. Nested brackets are
        // jumped over, so the comma in Pick(a, b) does not cut it short.
        while (end < t.size() && !Is(t[end], ";") && !Is(t[end], ",") && !Is(t[end], ")"))
          end = Is(t[end], "(") || Is(t[end], "[") || Is(t[end], "{") ? Closing(t, end) : end + 1;
      }
      return Resolve(f, {j + 2, end}, depth + 1);
    }
    if (Is(after, ",") || Is(after, ")")) return ResolveParameter(f, j, depth);
    return Fail("the declaration of " + name + " gives no key");
  }

  // A parameter: the texts of the same argument in every call of its function in the file.
  Found ResolveParameter(const File& f, size_t j, int depth) const {
    const Tokens& t = f.tokens;
    size_t open = j;
    // Walking left to the opening bracket, index counts the commas that are not nested. For key in
    // Save(int slot, const char* key) it ends at 1.
    int level = 0, index = 0;
    while (open > 0) {
      --open;
      if (Is(t[open], ")") || Is(t[open], "]") || Is(t[open], "}")) ++level;
      if (Is(t[open], "(") || Is(t[open], "[") || Is(t[open], "{")) {
        if (level == 0) break;
        --level;
      }
      if (level == 0 && Is(t[open], ",")) ++index;
    }
    // A lambda ends here, because a ] and not a name stands before its parameter list.
    if (open == 0 || t[open - 1].kind != Kind::Name)
      return Fail(t[j].text + " is a parameter of nothing the check can name");
    const std::string& function = t[open - 1].text;
    Found out;
    for (size_t k = 0; k + 1 < t.size(); ++k) {
      // The token at open - 1 is the declaration the parameter came from, so it is passed over.
      if (k == open - 1 || t[k].kind != Kind::Name || t[k].text != function || !Is(t[k + 1], "("))
        continue;
      // Declarations and definitions, not calls.
      if (k > 0 && ((t[k - 1].kind == Kind::Name && !Keyword(t[k - 1].text)) || Is(t[k - 1], "::")))
        continue;
      std::vector<Range> args = Parts(t, k + 1);
      // A call with fewer arguments leaves this one out and adds no key.
      if (static_cast<size_t>(index) >= args.size()) continue;
      Found one = Resolve(f, args[static_cast<size_t>(index)], depth + 1);
      // One call that cannot be followed makes the whole parameter unresolved, so a list of keys
      // is never silently partial.
      if (!one.unresolved.empty()) return one;
      out.keys.insert(out.keys.end(), one.keys.begin(), one.keys.end());
    }
    if (out.keys.empty()) return Fail(function + " is not called in its file with a key");
    return out;
  }

  // base.field: the field of a table's entries, the table named by base or run over by it.
  Found ResolveField(const File& f, size_t base, const std::string& field, int depth) const {
    const Tokens& t = f.tokens;
    std::string table = t[base].text;
    // If base is not a table itself, it has to be a loop variable over one or a variable set from
    // one, as in "auto& c = cases[0]". Either way the keys of all entries are returned, whatever
    // the index.
    if (!TableOf(t, table)) {
      std::optional<size_t> d = Declaration(t, base, table);
      if (!d) return Fail(table + " is no table the check can find");
      const size_t j = *d;
      if ((Is(t[j + 1], ":") || Is(t[j + 1], "=")) && t[j + 2].kind == Kind::Name &&
          TableOf(t, t[j + 2].text)) {
        table = t[j + 2].text;
      } else {
        return Fail(table + " is no entry of a table the check can find");
      }
    }
    // The value is there, because the branch above returns unless table names one.
    size_t at = *TableOf(t, table);
    // The entry type is read from the token before the table's name. A table declared straight
    // after its struct's closing brace has no name there and is reported as unresolved.
    if (at == 0 || t[at - 1].kind != Kind::Name)
      return Fail("the entries of " + table + " have no type the check can find");
    std::optional<int> index = FieldIndex(t, t[at - 1].text, field);
    if (!index) return Fail(t[at - 1].text + " has no field " + field + " the check can find");
    Found out;
    for (Range entry : Parts(t, TableBody(t, at))) {
      if (!Is(t[entry.first], "{")) return Fail("an entry of " + table + " is no braced list");
      std::vector<Range> values = Parts(t, entry.first);
      std::optional<Range> value;
      for (Range v : values)  // designated: .field = "x"
        if (v.second - v.first >= 3 && Is(t[v.first], ".") && t[v.first + 1].text == field)
          value = Range{v.first + 3, v.second};
      // Without a designated value, the field's position in the struct selects the value.
      if (!value && static_cast<size_t>(*index) < values.size())
        value = values[static_cast<size_t>(*index)];
      if (!value) continue;  // left to its default
      Found one = Resolve(f, *value, depth + 1);
      if (!one.unresolved.empty()) return one;
      out.keys.insert(out.keys.end(), one.keys.begin(), one.keys.end());
    }
    return out;
  }

  // The name token of a constant table "name[] = {" or "name[N] = {".
  static std::optional<size_t> TableOf(const Tokens& t, const std::string& name) {
    for (size_t i = 1; i + 1 < t.size(); ++i) {
      if (t[i].kind != Kind::Name || t[i].text != name || !Is(t[i + 1], "[")) continue;
      size_t after = Closing(t, i + 1);
      // The "= {" after the brackets tells the definition from a use such as rows[i]. The first
      // definition in the file wins.
      if (after + 1 < t.size() && Is(t[after], "=") && Is(t[after + 1], "{")) return i;
    }
    return std::nullopt;
  }
  // The index of the opening brace. In "rows [ ] = {" with rows at 10, Closing gives 13 for the =
  // sign, and one more is the brace at 14.
  static size_t TableBody(const Tokens& t, size_t name) { return Closing(t, name + 1) + 1; }

  // The place of a field among the data members of "struct S { ... };" in the file.
  static std::optional<int> FieldIndex(const Tokens& t, const std::string& type,
                                       const std::string& field) {
    for (size_t i = 0; i + 2 < t.size(); ++i) {
      if (!(t[i].text == "struct" || t[i].text == "class") || t[i + 1].text != type ||
          !Is(t[i + 2], "{"))
        continue;
      size_t end = Closing(t, i + 2) - 1;
      int index = 0;
      size_t start = i + 3;
      // Angle brackets count here as well, so the comma in std::map<int, int> does not end a
      // member.
      int level = 0;
      for (size_t k = start; k < end; ++k) {
        if (Is(t[k], "(") || Is(t[k], "[") || Is(t[k], "{") || Is(t[k], "<")) ++level;
        if (Is(t[k], ")") || Is(t[k], "]") || Is(t[k], "}") || Is(t[k], ">")) --level;
        // A comma ends a member as a semicolon does, so "int a, b;" takes two places.
        if (level != 0 || !(Is(t[k], ";") || Is(t[k], ","))) continue;
        // The member's name is the last name before its default value or array size.
        std::optional<std::string> name;
        for (size_t m = start; m < k; ++m) {
          // Stopping here keeps names in a default value out: "int n = kMax;" declares n. In a
          // struct with "const char* key;" before it, key has index 0 and n has index 1.
          if (Is(t[m], "=") || Is(t[m], "{") || Is(t[m], "[")) break;
          if (t[m].kind == Kind::Name) name = t[m].text;
        }
        if (name == field) return index;
        ++index;
        start = k + 1;
      }
      // Only the first definition of the type in the file is searched.
      return std::nullopt;
    }
    return std::nullopt;
  }

  // Every element of the braced list at `open`, each a text.
  static Found Texts(const Tokens& t, size_t open, const std::string& what) {
    Found out;
    for (Range r : Parts(t, open)) {
      // A single element that is not a plain text fails the whole list, so no key goes missing
      // unnoticed.
      if (r.second - r.first != 1 || t[r.first].kind != Kind::Text)
        return Fail("an element of " + what + " is not a text");
      out.keys.push_back(t[r.first].text);
    }
    return out;
  }

  // A name set to a text where it is declared, in any file: "BGM_TYPE = \"BGM_TYPE\";".
  Found NamedConstant(const std::string& name) const {
    for (const File& f : files_) {
      const Tokens& t = f.tokens;
      // The type or * before the name and the ; after the text keep out plain assignments and
      // longer expressions. The files are searched in the order given, and the first match wins.
      for (size_t i = 1; i + 3 < t.size(); ++i)
        if (t[i].kind == Kind::Name && t[i].text == name && Is(t[i + 1], "=") &&
            t[i + 2].kind == Kind::Text && Is(t[i + 3], ";") &&
            (t[i - 1].kind == Kind::Name || Is(t[i - 1], "*")))
          return {{t[i + 2].text}, ""};
    }
    return Fail(name + " is declared nowhere the check can find");
  }

  std::vector<File> files_;
};

}  // namespace

// The uses come back in the order of the sources and, within each, in the order they are written.
std::vector<KeyUse> FindKeyUses(const std::vector<Source>& sources) {
  return Reader(sources).Uses();
}

}  // namespace keyuses
