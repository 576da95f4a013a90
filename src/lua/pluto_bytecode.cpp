/*
 * Reads and writes Lua 5.1 bytecode. On the reading side, checkDump compares a dump with this
 * Lua's header and walks its blocks to the end, noting where the outermost function's code lies.
 * On the writing side, buildClosureChunks makes chunks that, when run, create the closures and
 * store them in the table they get as their parameter. It first groups closures that share cells,
 * then orders each group to keep few cells open, then gives the cells registers while CChunk
 * collects the instructions. Both sides need the header from bytecodeHeader.
 */
#include "lua/pluto_bytecode.h"

#include <lua.hpp>

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>

#include "lua/pluto_format.h"

namespace pluto {

namespace {

constexpr int kMaxFunctionNesting = 200;     // as deep as the compiler nests functions
constexpr uint32_t kMaxRegisters = 250;      // a function's stack frame
constexpr size_t kMaxClosuresPerChunk = 100000;
constexpr size_t kMaxClosuresInGroup = (1u << 18) - 1;  // the widest Bx operand
constexpr uint8_t kConstantNil = 0, kConstantBoolean = 1, kConstantNumber = 3, kConstantString = 4;

// An exception must not pass through Lua's C code, so it becomes a nonzero result, which ends
// lua_dump with failure.
int collectDump(lua_State*, const void* bytes, size_t size, void* out) {
  try {
    static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
    return 0;
  } catch (...) {
    return 1;
  }
}

// Reads one count and checks that `count * minimumSize` bytes are left.
bool readCount(CByteReader& reader, size_t minimumSize, size_t& count) {
  int value = 0;
  if (!reader.raw(value) || value < 0) return false;
  count = static_cast<size_t>(value);
  // Dividing avoids an overflow in the product: with 10 bytes left and 4 per item, 2 items pass
  // and 3 do not.
  return count <= reader.left() / minimumSize;
}

// A dumped string: its size with the terminating zero, then the bytes.
bool readString(CByteReader& reader, bool mayBeAbsent) {
  size_t size = 0;
  std::string_view bytes;
  if (!reader.raw(size)) return false;
  if (size == 0) return mayBeAbsent;
  // The size counts the zero, so abc has size 4; a size of 0 was dealt with above, so back has a
  // byte to read.
  return reader.bytes(size, bytes) && bytes.back() == '\0';
}

// Calls itself for nested functions, passing no info, so the numbers kept are those of the
// outermost one.
bool readFunction(CByteReader& reader, int nesting, SDumpInfo* info) {
  if (nesting > kMaxFunctionNesting || !readString(reader, true)) return false;
  int lines[2];
  uint8_t counts[4];  // upvalues, parameters, vararg flags, stack size
  if (!reader.raw(lines) || !reader.raw(counts)) return false;
  size_t count = 0;
  std::string_view skipped;
  if (!readCount(reader, 4, count)) return false;
  if (info) {
    info->upvalues = counts[0];
    // Counted from the end of the header, which the reader does not see; checkDump adds it.
    info->codeOffset = reader.position();
    info->codeCount = count;
  }
  if (!reader.bytes(count * 4, skipped)) return false;
  if (!readCount(reader, 1, count)) return false;
  for (size_t i = 0; i < count; ++i) {
    uint8_t type = 0, flag = 0;
    if (!reader.byte(type)) return false;
    if (type == kConstantBoolean && !reader.byte(flag)) return false;
    if (type == kConstantNumber && !reader.bytes(8, skipped)) return false;
    if (type == kConstantString && !readString(reader, false)) return false;
    if (type != kConstantNil && type != kConstantBoolean && type != kConstantNumber && type != kConstantString) return false;
  }
  if (!readCount(reader, 1, count)) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!readFunction(reader, nesting + 1, nullptr)) return false;
  }
  if (!readCount(reader, 4, count) || !reader.bytes(count * 4, skipped)) return false;  // line numbers
  if (!readCount(reader, 1, count)) return false;                                     // local names
  for (size_t i = 0; i < count; ++i) {
    if (!readString(reader, false) || !reader.bytes(2 * sizeof(int), skipped)) return false;
  }
  if (!readCount(reader, 1, count)) return false;  // upvalue names: none, or one each
  if (count != 0 && count != counts[0]) return false;
  // The outermost function must have all its upvalue names; a nested one may lack them.
  if (info && count != counts[0]) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!readString(reader, false)) return false;
  }
  return true;
}

void putInt(std::string& out, int value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); }
void putWord(std::string& out, uint32_t value) { out.append(reinterpret_cast<const char*>(&value), sizeof value); }

// One chunk being written: its code, constants (the closures' indices) and
// nested prototypes.
class CChunk {
 public:
  size_t closures() const { return m_protos.size(); }

  // Emits the creation of closure `index` (from 0) with its upvalues bound
  // to the registers given; `free` is the first register not holding a cell.
  bool addClosure(size_t index, std::string_view body, const std::vector<uint32_t>& registers, uint32_t free) {
    // The two scratch registers lie just above the cells: with cells in 1 and 2, free is 3, the
    // closure goes to 3, its key to 4, and the stack size becomes 5.
    const uint32_t closure = free, key = free + 1;
    if (key >= kMaxRegisters) return false;
    m_stackSize = std::max(m_stackSize, key + 1);
    m_code.push_back(encodeABx(kOpClosure, closure, static_cast<uint32_t>(m_protos.size())));
    // Lua reads these MOVEs as part of the CLOSURE before them, one per upvalue in order, each
    // naming the register to capture; they must follow it directly.
    for (uint32_t reg : registers) m_code.push_back(encodeABC(kOpMove, 0, reg, 0));
    m_code.push_back(encodeABx(kOpLoadK, key, static_cast<uint32_t>(m_constants.size())));
    m_code.push_back(encodeABC(kOpSetTable, 0, key, closure));
    // Just a view is kept, so the dump must stay alive until finish has copied it.
    m_protos.push_back(body);
    // Table keys count from 1, so closure 0 is stored at key 1.
    m_constants.push_back(static_cast<double>(index + 1));
    return true;
  }
  void close(uint32_t reg) { m_code.push_back(encodeABC(kOpClose, reg, 0, 0)); }

  std::string finish(std::string_view header) {
    m_code.push_back(encodeABC(kOpReturn, 0, 1, 0));
    std::string out(header);
    static constexpr char kSource[] = "=pluto";
    const size_t sourceSize = sizeof kSource;
    out.append(reinterpret_cast<const char*>(&sourceSize), sizeof sourceSize);
    out.append(kSource, sizeof kSource);
    putInt(out, 0);
    putInt(out, 0);
    // No upvalues, one parameter (the table, which therefore lands in register 0), no varargs. The
    // limit of 250 registers lets the stack size fit a byte.
    const char counts[4] = {0, 1, 0, static_cast<char>(m_stackSize)};
    out.append(counts, 4);
    putInt(out, static_cast<int>(m_code.size()));
    for (uint32_t word : m_code) putWord(out, word);
    putInt(out, static_cast<int>(m_constants.size()));
    for (double constant : m_constants) {
      out.push_back(static_cast<char>(kConstantNumber));
      out.append(reinterpret_cast<const char*>(&constant), sizeof constant);
    }
    putInt(out, static_cast<int>(m_protos.size()));
    for (std::string_view body : m_protos) out.append(body);
    putInt(out, 0);  // line numbers
    putInt(out, 0);  // local names
    putInt(out, 0);  // upvalue names
    *this = CChunk();
    return out;
  }

 private:
  std::vector<uint32_t> m_code;
  std::vector<double> m_constants;
  std::vector<std::string_view> m_protos;
  uint32_t m_stackSize = 2;
};

// The closures joined by shared cells, each group in the order its first
// closure comes; a closure without upvalues is a group of its own.
std::vector<std::vector<size_t>> groupsByCell(const std::vector<SClosureRecord>& closures, size_t cellCount) {
  // Each cell starts as its own root, and a closure joins all its cells to the root of its first.
  // Closures 0, 1 and 2 with cells {0,1}, {2} and {1,3} give the groups {0,2} and {1}.
  std::vector<size_t> parent(cellCount);
  std::iota(parent.begin(), parent.end(), size_t{0});
  auto find = [&](size_t cell) {
    while (parent[cell] != cell) cell = parent[cell] = parent[parent[cell]];
    return cell;
  };
  for (const auto& closure : closures) {
    for (uint32_t cell : closure.cells) parent[find(cell)] = find(closure.cells.front());
  }
  std::vector<std::vector<size_t>> groups;
  std::vector<size_t> groupOfRoot(cellCount, SIZE_MAX);
  for (size_t i = 0; i < closures.size(); ++i) {
    if (closures[i].cells.empty()) {
      groups.push_back({i});
      continue;
    }
    size_t& group = groupOfRoot[find(closures[i].cells.front())];
    if (group == SIZE_MAX) {
      group = groups.size();
      groups.emplace_back();
    }
    groups[group].push_back(i);
  }
  return groups;
}

// Puts each group in depth-first order through its cells, the cells held by
// the fewest closures first: closures that share a short-lived cell come
// together, so it is open only briefly.
void orderGroups(const std::vector<SClosureRecord>& closures, size_t cellCount, std::vector<std::vector<size_t>>& groups) {
  std::vector<std::vector<size_t>> holders(cellCount);
  for (size_t i = 0; i < closures.size(); ++i) {
    for (uint32_t cell : closures[i].cells) {
      // A closure can hold one cell twice; it would be the last entry, so looking there is enough.
      if (holders[cell].empty() || holders[cell].back() != i) holders[cell].push_back(i);
    }
  }
  std::vector<char> placed(closures.size(), 0), expanded(cellCount, 0);
  std::vector<size_t> pending, order;
  std::vector<uint32_t> cells;
  for (auto& group : groups) {
    if (group.size() < 2) continue;
    order.clear();
    pending.assign(1, group.front());
    while (!pending.empty()) {
      const size_t closure = pending.back();
      pending.pop_back();
      // A closure can be pushed through several cells before it is placed.
      if (placed[closure]) continue;
      placed[closure] = 1;
      order.push_back(closure);
      cells = closures[closure].cells;
      // The widest-held cells come first because pending is a stack: holders pushed last, those of
      // the rarest cell, are taken next.
      std::stable_sort(cells.begin(), cells.end(), [&](uint32_t a, uint32_t b) { return holders[a].size() > holders[b].size(); });
      for (uint32_t cell : cells) {
        if (expanded[cell]) continue;
        expanded[cell] = 1;
        // Backward, so that the lowest closure index is taken first.
        for (auto it = holders[cell].rbegin(); it != holders[cell].rend(); ++it) {
          if (!placed[*it]) pending.push_back(*it);
        }
      }
    }
    group.swap(order);
  }
}

}  // namespace

bool dumpFunction(lua_State* state, std::string& dump) { return lua_dump(state, collectDump, &dump) == 0; }

// The operands are not masked, so each must fit its field: 8 bits for a, 9 for b and c, 18 for bx.
uint32_t encodeABC(Opcode op, uint32_t a, uint32_t b, uint32_t c) { return op | (a << 6) | (c << 14) | (b << 23); }
uint32_t encodeABx(Opcode op, uint32_t a, uint32_t bx) { return op | (a << 6) | (bx << 14); }

bool bytecodeHeader(lua_State* state, std::string& header, std::string& error) {
  std::string dump;
  if (luaL_loadstring(state, "") != 0) {
    lua_pop(state, 1);
    error = "cannot compile an empty function";
    return false;
  }
  const bool dumped = dumpFunction(state, dump);
  lua_pop(state, 1);
  // readFunction and CChunk rely on these sizes and on little-endian order, so a Lua built
  // otherwise is refused here.
  const char expected[] = {0x1b, 'L', 'u', 'a', 0x51, 0, 1, sizeof(int), sizeof(size_t), 4, sizeof(double), 0};
  if (!dumped || dump.size() < kHeaderSize || std::endian::native != std::endian::little ||
      dump.compare(0, kHeaderSize, expected, kHeaderSize) != 0) {
    error = "this Lua's bytecode layout is not supported";
    return false;
  }
  header = dump.substr(0, kHeaderSize);
  return true;
}

bool checkDump(std::string_view dump, std::string_view header, SDumpInfo& info, std::string& error) {
  if (dump.size() < kHeaderSize || dump.substr(0, kHeaderSize) != header) {
    error = "function bytecode is not for this Lua";
    return false;
  }
  CByteReader reader(dump.substr(kHeaderSize));
  if (!readFunction(reader, 0, &info) || !reader.atEnd()) {
    error = "function bytecode is damaged";
    return false;
  }
  info.codeOffset += kHeaderSize;
  return true;
}

bool buildClosureChunks(const std::vector<SClosureRecord>& closures, size_t cellCount, std::string_view header,
                        std::vector<std::string>& chunks, std::string& error) {
  std::vector<size_t> lastUse(cellCount, 0);
  std::vector<uint32_t> registerOf(cellCount, 0);  // 0: no register (register 0 holds the table)
  std::vector<uint32_t> open, fresh, registers;
  CChunk chunk;
  auto groups = groupsByCell(closures, cellCount);
  orderGroups(closures, cellCount, groups);
  for (const auto& group : groups) {
    if (group.size() > kMaxClosuresInGroup) {
      error = "too many functions share upvalues with each other";
      return false;
    }
    // A chunk is ended between groups, since shared cells must be captured in one run; a group of
    // 150000 closures therefore makes a chunk above the limit.
    if (chunk.closures() > 0 && chunk.closures() + group.size() > kMaxClosuresPerChunk) chunks.push_back(chunk.finish(header));
    for (size_t position = 0; position < group.size(); ++position) {
      // Positions rise, so the last write leaves each cell's final use in the group.
      for (uint32_t cell : closures[group[position]].cells) lastUse[cell] = position;
    }
    for (size_t position = 0; position < group.size(); ++position) {
      const SClosureRecord& closure = closures[group[position]];
      // New cells that stay open longest get the lowest registers, so the
      // short-lived ones above them can be closed early.
      fresh.clear();
      for (uint32_t cell : closure.cells) {
        if (registerOf[cell] == 0 && std::find(fresh.begin(), fresh.end(), cell) == fresh.end()) fresh.push_back(cell);
      }
      std::stable_sort(fresh.begin(), fresh.end(), [&](uint32_t a, uint32_t b) { return lastUse[a] > lastUse[b]; });
      for (uint32_t cell : fresh) {
        registerOf[cell] = static_cast<uint32_t>(open.size() + 1);
        open.push_back(cell);
      }
      registers.clear();
      for (uint32_t cell : closure.cells) registers.push_back(registerOf[cell]);
      // The closure's own index is passed, so its key in the table does not depend on the order of
      // the groups.
      if (!chunk.addClosure(group[position], closure.dump.substr(kHeaderSize), registers,
                            static_cast<uint32_t>(open.size() + 1))) {
        error = "too many upvalue cells are shared at once";
        return false;
      }
      uint32_t lowest = 0;
      // Cells leave from the top alone: a finished one below a cell still in use keeps its
      // register until that one is done too.
      while (!open.empty() && lastUse[open.back()] <= position) {
        lowest = registerOf[open.back()];
        open.pop_back();
      }
      // CLOSE detaches all captured registers from the lowest up, so a register given to a later
      // cell starts a new upvalue instead of joining the old one.
      if (lowest != 0) chunk.close(lowest);
    }
  }
  if (chunk.closures() > 0) chunks.push_back(chunk.finish(header));
  return true;
}

}  // namespace pluto
