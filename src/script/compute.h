#pragma once
// The expression evaluator behind "$" parameters and the Lua function var.
//
// Expressions: integers (decimal, or hexadecimal after "0x"), string
// literals between quote characters (backslash escapes one byte;
// multi-byte characters are copied whole), variable names, parentheses and
// the operators * / % + - < > <= >= == != && || (in six precedence levels,
// left-associative). A sign applies to number literals only. Inside a name,
// "(...)" is evaluated and its text spliced in: a(1+1) names a2. Reading a
// name that does not exist creates it as the integer 0 (through setInt).
//
// compute() never reports: any error gives the empty text. Evaluation uses
// no recursion; nesting deeper than kMaxComputeDepth levels is an error.
//
// Scripts evaluate the same few expressions over and over: an expression
// made only of names, numbers, operators and blanks is read once, and the
// steps its reading took (look a name up, add a number, add an operator)
// are kept and taken again the next time, without reading the text.

#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/variables.h"

inline constexpr std::size_t kMaxComputeDepth = 1024;

class CCompute : public CVariables {
 public:
  CCompute() { setEncoding(0); }

  // The result of `expression` as text; the empty text on any error.
  std::string compute(std::string_view expression);

  // Quote characters open and close string literals (the engine registers
  // the apostrophe).
  void addQuoteCharacter(char quote);
  const std::set<std::uint8_t>& quoteCharacters() const { return quotes_; }
  void setQuoteCharacters(const std::set<std::uint8_t>& quotes);

  // Encoding code (0 Shift_JIS, 1 EUC-JP, 2 UTF-8) by which characters of
  // literals and names are stepped over whole.
  void setEncoding(int encoding);
  int getEncoding() const { return encoding_; }

 private:
  enum class EOperator : std::uint8_t {
    kNone, kMultiply, kDivide, kModulo, kAdd, kSubtract,
    kLess, kGreater, kLessEqual, kGreaterEqual, kEqual, kNotEqual, kAnd, kOr,
  };
  struct CEntry {
    CVariant* value;  // nullptr for an operator
    EOperator op;
  };
  // One parenthesised level being read: a group, or the computed part of a
  // name (then `namePrefix` is the name read before its '(').
  struct CLevel {
    std::vector<CEntry> entries;
    std::string namePrefix;
    bool computedName = false;
    unsigned passes = 0;  // bit n: an operator of precedence level n occurs
  };

  // One step of reading an expression without parentheses or literals.
  struct CStep {
    enum class EKind : std::uint8_t { kName, kNumber, kOperator };
    EKind kind;
    EOperator op;
    std::int32_t number;
    std::string name;
  };
  struct CTextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };

  CVariant* evaluate(std::string_view expression);
  // Reads the text, recording its steps in recording_ while it stays
  // made of names, numbers and operators.
  CVariant* read(std::string_view expression);
  CVariant* replay(const std::vector<CStep>& steps);
  void forgetReadings() { readings_.clear(); }
  bool openLevel(bool computedName, std::string namePrefix);
  // Reduces the top level and hands its value to the level below (or, for a
  // computed name, resumes `name`). False on error.
  bool closeLevel(std::string& name, bool& inName);
  CVariant* reduce(CLevel& level);
  CVariant* apply(EOperator op, const CVariant& left, const CVariant& right);
  bool addValue(CLevel& level, CVariant* value);
  bool addNumber(CLevel& level, std::int32_t number);
  CVariant* lookUp(const std::string& name);
  CVariant* temporary();
  std::size_t characterSize(const char* p, const char* end) const;
  static EOperator operatorAt(const char* p, const char* end, std::size_t& length);
  static unsigned precedence(EOperator op);

  std::set<std::uint8_t> quotes_;
  std::array<bool, 256> isQuote_{};
  int encoding_ = 0;
  std::array<std::uint8_t, 256> characterBytes_{};  // 1 + trail bytes, per lead byte

  // Scratch of one evaluation, kept to reuse its memory.
  std::deque<CVariant> temporaries_;
  std::vector<CLevel> levels_;
  std::size_t depth_ = 0;
  std::vector<CEntry> reduced_;

  // Expression text → the steps of its reading; emptied when full and when
  // the quote characters or the encoding change. Longer expressions are
  // read anew each time: a reading costs many times its text.
  static constexpr std::size_t kMaxReadings = 4096;
  static constexpr std::size_t kMaxReadingLength = 4096;
  std::unordered_map<std::string, std::vector<CStep>, CTextHash, std::equal_to<>> readings_;
  std::vector<CStep>* recording_ = nullptr;
};
