/*
 * Evaluates an expression in one pass over its text, without recursion. read() turns the text into
 * lists of values and operators, one list per open parenthesis, and reduce() folds a list to one
 * value, one precedence level at a time. Text made only of names, numbers and operators also
 * leaves a list of steps, which replay() runs the next time instead of reading again. Entries
 * point at variables or at temporaries, and both must stay in place until compute() has taken the
 * result's text; a null pointer means failure all the way up.
 */
#include "script/compute.h"

#include <array>
#include <climits>
#include <string_view>

#include "storage/encoding.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Bytes that may begin an operator; a name only looks further at these.
constexpr std::array<bool, 256> kOperatorStart = [] {
  std::array<bool, 256> table{};
  // This must hold the first byte of each operator that operatorAt knows. If '+' were left out,
  // a+b would be read as one name.
  for (const char c : std::string_view("*/%+-<>=!&|")) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

// Keeps the low 32 bits, so results overflow in two's complement: 2147483647 + 1 gives
// -2147483648.
std::int32_t wrap(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

}  // namespace

void CCompute::setEncoding(int encoding) {
  forgetReadings();
  encoding_ = encoding;
  for (int b = 0; b < 256; ++b) {
    // A trail count of 0 makes a one-byte character, so each table entry is at least 1 and the
    // reading loops move forward. Whole steps matter because a Shift_JIS trail byte can equal an
    // ASCII sign such as the backslash.
    int trail = 0;
    isLeadByte(static_cast<unsigned char>(b), &trail, encoding);
    characterBytes_[b] = static_cast<std::uint8_t>(1 + trail);
  }
}

std::size_t CCompute::characterSize(const char* p, const char* end) const {
  const std::size_t size = characterBytes_[static_cast<unsigned char>(*p)];
  const std::size_t left = static_cast<std::size_t>(end - p);
  // A character cut off by the end of the text is shortened to the bytes left; p must be before
  // end.
  return size < left ? size : left;
}

void CCompute::addQuoteCharacter(char quote) {
  // Kept steps depend on which bytes are quotes: a name holding this byte was valid before and is
  // an error afterwards.
  forgetReadings();
  quotes_.insert(static_cast<std::uint8_t>(quote));
  isQuote_[static_cast<std::uint8_t>(quote)] = true;
}

void CCompute::setQuoteCharacters(const std::set<std::uint8_t>& quotes) {
  forgetReadings();
  quotes_ = quotes;
  isQuote_.fill(false);
  for (const std::uint8_t quote : quotes_) isQuote_[quote] = true;
}

std::string CCompute::compute(std::string_view expression) {
  const CVariant* result = evaluate(expression);
  std::string text = result ? result->getString() : std::string();
  // The result may itself be a temporary, so they are released only after its text has been
  // copied.
  temporaries_.clear();
  return text;
}

CCompute::EOperator CCompute::operatorAt(const char* p, const char* end, std::size_t& length) {
  const char next = p + 1 < end ? p[1] : '\0';
  length = 1;
  switch (*p) {
    case '*': return EOperator::kMultiply;
    case '/': return EOperator::kDivide;
    case '%': return EOperator::kModulo;
    case '+': return EOperator::kAdd;
    case '-': return EOperator::kSubtract;
    case '<':
      if (next != '=') return EOperator::kLess;
      length = 2;
      return EOperator::kLessEqual;
    case '>':
      if (next != '=') return EOperator::kGreater;
      length = 2;
      return EOperator::kGreaterEqual;
    default: break;
  }
  // '=', '!', '&' and '|' alone are not operators.
  length = 2;
  if (*p == '=' && next == '=') return EOperator::kEqual;
  if (*p == '!' && next == '=') return EOperator::kNotEqual;
  if (*p == '&' && next == '&') return EOperator::kAnd;
  if (*p == '|' && next == '|') return EOperator::kOr;
  length = 0;
  return EOperator::kNone;
}

// The number is both the bit set in a level's passes and the pass of reduce() that handles the
// operator; 1 binds tightest. A further level would also need the loop bound there raised.
unsigned CCompute::precedence(EOperator op) {
  switch (op) {
    case EOperator::kMultiply:
    case EOperator::kDivide:
    case EOperator::kModulo: return 1;
    case EOperator::kAdd:
    case EOperator::kSubtract: return 2;
    case EOperator::kLess:
    case EOperator::kGreater:
    case EOperator::kLessEqual:
    case EOperator::kGreaterEqual: return 3;
    case EOperator::kEqual:
    case EOperator::kNotEqual: return 4;
    case EOperator::kAnd: return 5;
    case EOperator::kOr: return 6;
    case EOperator::kNone: break;
  }
  return 0;
}

// Adding at the end of a deque leaves its other elements where they are, so pointers already held
// in entries stay valid.
CVariant* CCompute::temporary() { return &temporaries_.emplace_back(); }

bool CCompute::openLevel(bool computedName, std::string namePrefix) {
  // The outermost list counts as a level too, so 1023 parentheses can be open at once. Closed
  // levels stay in levels_ and are reset here, which keeps the memory of their entries.
  if (depth_ >= kMaxComputeDepth) return false;
  if (depth_ == levels_.size()) levels_.emplace_back();
  CLevel& level = levels_[depth_++];
  level.entries.clear();
  level.namePrefix = std::move(namePrefix);
  level.computedName = computedName;
  level.passes = 0;
  return true;
}

bool CCompute::addValue(CLevel& level, CVariant* value) {
  // A value stands first or after an operator.
  if (!value || (!level.entries.empty() && level.entries.back().op == EOperator::kNone)) return false;
  level.entries.push_back({value, EOperator::kNone});
  return true;
}

// Takes the number without its sign and looks back for one. In 3-5 the minus follows a value and
// stays an operator; in 3--5 the second minus follows an operator, so it is removed and -5 is
// added, giving 8. Only one sign is taken: --5 leaves a leading minus, which reduce() rejects.
bool CCompute::addNumber(CLevel& level, std::int32_t number) {
  std::vector<CEntry>& entries = level.entries;
  if (!entries.empty() && entries.back().op != EOperator::kNone) {
    const std::size_t last = entries.size() - 1;
    // An operator first in the list or right after another is a sign.
    if (last == 0 || entries[last - 1].op != EOperator::kNone) {
      if (entries.back().op == EOperator::kSubtract)
        number = wrap(-static_cast<std::int64_t>(number));
      else if (entries.back().op != EOperator::kAdd)
        return false;
      entries.pop_back();
    }
  }
  CVariant* value = temporary();
  value->setInt(number);
  return addValue(level, value);
}

// Reading has a side effect: an unknown name is created as 0, and it stays even if the expression
// fails later.
CVariant* CCompute::lookUp(const std::string& name) {
  if (CVariant* value = find(name)) return value;
  setInt(name, 0);
  return find(name);
}

bool CCompute::closeLevel(std::string& name, bool& inName) {
  CLevel& level = levels_[depth_ - 1];
  CVariant* result = reduce(level);
  if (!result) return false;
  // The level is only marked as free, so the reference to it stays usable below.
  --depth_;
  if (level.computedName) {
    // For a(1+1)b the prefix "a" and the result "2" become the name "a2", and with inName set the
    // caller goes on to append "b".
    name = std::move(level.namePrefix);
    name += result->getString();
    inName = true;
    return true;
  }
  return addValue(levels_[depth_ - 1], result);
}

CVariant* CCompute::evaluate(std::string_view expression) {
  if (const auto known = readings_.find(expression); known != readings_.end()) return replay(known->second);
  std::vector<CStep> steps;
  // read() sets recording_ to null as soon as it meets a parenthesis or a literal, since steps
  // cannot express those; a pointer still set afterwards means the steps are complete.
  recording_ = expression.size() <= kMaxReadingLength ? &steps : nullptr;
  CVariant* result = read(expression);
  const bool recorded = recording_ != nullptr;
  recording_ = nullptr;
  if (result && recorded) {
    // A full store is emptied as a whole. Failed expressions are not kept and are read again each
    // time.
    if (readings_.size() >= kMaxReadings) readings_.clear();
    readings_.emplace(expression, std::move(steps));
  }
  return result;
}

// Uses the same addValue, addNumber and lookUp as read(), so signs and new names come out alike:
// a*-3 is kept as name a, operator *, operator -, number 3. Names are looked up anew, so the
// result follows the variables' present values.
CVariant* CCompute::replay(const std::vector<CStep>& steps) {
  depth_ = 0;
  openLevel(false, std::string());
  CLevel& level = levels_[0];
  for (const CStep& step : steps) {
    switch (step.kind) {
      case CStep::EKind::kName:
        if (!addValue(level, lookUp(step.name))) return nullptr;
        break;
      case CStep::EKind::kNumber:
        if (!addNumber(level, step.number)) return nullptr;
        break;
      case CStep::EKind::kOperator:
        level.entries.push_back({nullptr, step.op});
        level.passes |= 1u << precedence(step.op);
        break;
    }
  }
  return reduce(level);
}

CVariant* CCompute::read(std::string_view expression) {
  const char* p = expression.data();
  const char* const end = p + expression.size();
  depth_ = 0;
  openLevel(false, std::string());
  std::string name;
  bool inName = false;
  for (;;) {
    if (inName) {
      if (p < end && !isBlank(*p) && *p != ')') {
        std::size_t length = 0;
        // Inside a name a lone '=', '!', '&' or '|' is an ordinary character, so a=b is a single
        // name while a==b is a comparison.
        if (!kOperatorStart[static_cast<unsigned char>(*p)] || operatorAt(p, end, length) == EOperator::kNone) {
          const unsigned char c = static_cast<unsigned char>(*p);
          if (c == '(') {
            recording_ = nullptr;
            if (!openLevel(true, std::move(name))) return nullptr;
            name.clear();
            inName = false;
            ++p;
          } else if (isQuote_[c]) {
            return nullptr;
          } else {
            const std::size_t size = characterSize(p, end);
            name.append(p, size);
            p += size;
          }
          continue;
        }
      }
      inName = false;
      if (recording_) recording_->push_back({CStep::EKind::kName, EOperator::kNone, 0, name});
      if (!addValue(levels_[depth_ - 1], lookUp(name))) return nullptr;
      name.clear();
      continue;
    }
    if (p >= end) break;
    const char c = *p;
    // Fetched anew on each turn, because openLevel may grow levels_ and move its elements.
    CLevel& level = levels_[depth_ - 1];
    if (isBlank(c)) {
      ++p;
    } else if (isDigit(c)) {
      std::int64_t value = 0;
      int base = 10;
      if (c == '0' && p + 1 < end && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
      }
      for (; p < end; ++p) {
        const int digit = base == 16 ? hexDigit(*p) : (isDigit(*p) ? *p - '0' : -1);
        if (digit < 0) break;
        value = value * base + digit;
        // Clamping after each digit keeps the product within 64 bits however long the number is.
        // Hexadecimal clamps too: 0xFFFFFFFF reads as 2147483647, not -1. The sign is applied
        // later, so -2147483648 comes out as -2147483647.
        if (value > INT32_MAX) value = INT32_MAX;
      }
      if (recording_)
        recording_->push_back({CStep::EKind::kNumber, EOperator::kNone, static_cast<std::int32_t>(value), {}});
      if (!addNumber(level, static_cast<std::int32_t>(value))) return nullptr;
    } else if (isQuote_[static_cast<unsigned char>(c)]) {
      recording_ = nullptr;
      std::string text;
      ++p;
      // Any quote character ends the literal, not just the one that opened it.
      while (p < end && !isQuote_[static_cast<unsigned char>(*p)]) {
        if (*p == '\\') {
          if (++p < end) text += *p++;
          continue;
        }
        const std::size_t size = characterSize(p, end);
        text.append(p, size);
        p += size;
      }
      // A literal without its closing quote gives no value.
      if (p >= end) continue;
      ++p;
      CVariant* value = temporary();
      value->setString(std::move(text));
      if (!addValue(level, value)) return nullptr;
    } else if (std::size_t length = 0; operatorAt(p, end, length) != EOperator::kNone) {
      const EOperator op = operatorAt(p, end, length);
      if (recording_) recording_->push_back({CStep::EKind::kOperator, op, 0, {}});
      level.entries.push_back({nullptr, op});
      level.passes |= 1u << precedence(op);
      p += length;
    } else if (c == '(') {
      recording_ = nullptr;
      if (!openLevel(false, std::string())) return nullptr;
      ++p;
    } else if (c == ')') {
      recording_ = nullptr;
      // An unmatched ')' ends the expression; the rest is not read.
      if (depth_ == 1) break;
      ++p;
      if (!closeLevel(name, inName)) return nullptr;
    } else {
      inName = true;
    }
  }
  // The end of the text ends the name being read and closes every open
  // level; a computed part resumes its name, which then ends too.
  for (;;) {
    if (inName) {
      inName = false;
      if (recording_) recording_->push_back({CStep::EKind::kName, EOperator::kNone, 0, name});
      if (!addValue(levels_[depth_ - 1], lookUp(name))) return nullptr;
      name.clear();
    }
    if (depth_ == 1) break;
    if (!closeLevel(name, inName)) return nullptr;
  }
  return reduce(levels_[0]);
}

// Each pass copies the list into reduced_, folding its own operators from the left: 10-3-2 becomes
// 7-2, then 5. An operator needs a finished value before it and a value right after it. A sign
// taken by addNumber leaves its bit set, which only costs a pass that changes nothing.
CVariant* CCompute::reduce(CLevel& level) {
  std::vector<CEntry>& entries = level.entries;
  if (entries.empty()) return nullptr;
  for (unsigned pass = 1; pass <= 6; ++pass) {
    if (!(level.passes & (1u << pass))) continue;
    reduced_.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const CEntry& entry = entries[i];
      // In the additive pass a leading operator is left alone (it fails at
      // the end, as a sign only applies to numbers).
      if (entry.op == EOperator::kNone || precedence(entry.op) != pass || (pass == 2 && i == 0)) {
        reduced_.push_back(entry);
        continue;
      }
      if (reduced_.empty() || reduced_.back().op != EOperator::kNone || i + 1 >= entries.size() ||
          entries[i + 1].op != EOperator::kNone)
        return nullptr;
      CVariant* result = apply(entry.op, *reduced_.back().value, *entries[i + 1].value);
      if (!result) return nullptr;
      // Only the pointer is replaced, so a variable used as the left operand keeps its value.
      reduced_.back().value = result;
      ++i;
    }
    entries.swap(reduced_);
  }
  return entries.front().op == EOperator::kNone ? entries.front().value : nullptr;
}

CVariant* CCompute::apply(EOperator op, const CVariant& left, const CVariant& right) {
  std::int64_t result = 0;
  switch (op) {
    case EOperator::kMultiply:
      result = static_cast<std::int64_t>(left.getInt()) * right.getInt();
      break;
    case EOperator::kDivide:
    case EOperator::kModulo: {
      const std::int64_t divisor = right.getInt();
      // Division and modulo by zero fail the whole expression. Otherwise both truncate toward
      // zero: -7 / 2 is -3 and -7 % 3 is -1.
      if (divisor == 0) return nullptr;
      // In 64 bits INT32_MIN / -1 cannot trap; wrap() folds it back.
      result = op == EOperator::kDivide ? left.getInt() / divisor : left.getInt() % divisor;
      break;
    }
    case EOperator::kAdd:
      // One operand that is not numeric is enough to make this a joining of texts.
      if (!left.isNumeric() || !right.isNumeric()) {
        CVariant* text = temporary();
        text->setString(left.getString() + right.getString());
        return text;
      }
      result = static_cast<std::int64_t>(left.getInt()) + right.getInt();
      break;
    case EOperator::kSubtract:
      result = static_cast<std::int64_t>(left.getInt()) - right.getInt();
      break;
    case EOperator::kLess: result = left.getInt() < right.getInt(); break;
    case EOperator::kGreater: result = left.getInt() > right.getInt(); break;
    case EOperator::kLessEqual: result = left.getInt() <= right.getInt(); break;
    case EOperator::kGreaterEqual: result = left.getInt() >= right.getInt(); break;
    case EOperator::kEqual:
    case EOperator::kNotEqual: {
      // One string operand makes this a comparison of texts; the ordering operators above use
      // integers regardless.
      const bool equal = (!left.isString() && !right.isString()) ? left.getInt() == right.getInt()
                                                                 : left.getString() == right.getString();
      result = equal == (op == EOperator::kEqual);
      break;
    }
    // Both sides have been evaluated by now, so there is no short circuit: 0 && b still creates b.
    case EOperator::kAnd: result = left.getInt() != 0 && right.getInt() != 0; break;
    case EOperator::kOr: result = left.getInt() != 0 || right.getInt() != 0; break;
    case EOperator::kNone: return nullptr;
  }
  CVariant* value = temporary();
  value->setInt(wrap(result));
  return value;
}
