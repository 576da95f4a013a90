#pragma once
// Lua 5.1 bytecode as persistence needs it: checking the layout of a dumped
// function before it is loaded, and writing the chunk that recreates
// closures so that the upvalue cells they shared are shared again.
//
// A dump is the 12-byte header followed by one function block: source,
// line range, upvalue and parameter counts, code, constants, nested
// functions and debug information. The chunk written here is a main
// function taking one table; it holds the persisted functions as its nested
// prototypes, and for each one runs CLOSURE with one MOVE pseudo-instruction
// per upvalue naming the register that stands for the cell, then stores the
// new closure in the table at its index. Registers stand for cells only
// while some closure still needs them; CLOSE ends a cell before its register
// is used again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;

namespace pluto {

// The opcodes and instruction fields the chunk uses.
enum Opcode : uint32_t { kOpMove = 0, kOpLoadK = 1, kOpSetTable = 9, kOpReturn = 30, kOpClose = 35, kOpClosure = 36 };
uint32_t encodeABC(Opcode op, uint32_t a, uint32_t b, uint32_t c);
uint32_t encodeABx(Opcode op, uint32_t a, uint32_t bx);

inline constexpr size_t kHeaderSize = 12;

// Appends the dump of the Lua function on top of the stack (left there) to
// `dump`; false when it cannot be dumped.
bool dumpFunction(lua_State* state, std::string& dump);

// The header of this Lua's dumps; false when its layout (sizes, byte
// order) is not the one this code reads and writes.
bool bytecodeHeader(lua_State* state, std::string& header, std::string& error);

struct SDumpInfo {
  int upvalues = 0;        // of the dumped (outermost) function
  size_t codeOffset = 0;   // where its instructions start in the dump
  size_t codeCount = 0;
};
// Walks `dump` (header included) and checks that every length and count
// fits in it, that it starts with `header`, has upvalue names for every
// upvalue and ends with its function block.
bool checkDump(std::string_view dump, std::string_view header, SDumpInfo& info, std::string& error);

struct SClosureRecord {
  std::string_view dump;        // header included
  std::vector<uint32_t> cells;  // one cell id per upvalue, ids below the cell count
};
// The chunks that, each called with a table, set table[i + 1] to closure i
// of `closures` with its upvalues bound to the cells given. False when too
// many cells would be open at once or a group of closures joined by their
// cells is too large for one chunk.
bool buildClosureChunks(const std::vector<SClosureRecord>& closures, size_t cellCount, std::string_view header,
                        std::vector<std::string>& chunks, std::string& error);

}  // namespace pluto
