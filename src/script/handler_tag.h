#pragma once
// The stored copy of a tag that attaches an event handler (setonclick,
// setonpush, ...): what runs later, from wherever the script is then.

#include "script/script_block.h"

class IInterpreter;

// block as it will be run: a label without a file means the label in the
// file that attached it, so the file is written in.
CScriptBlock handlerTag(const IInterpreter& interpreter, const CScriptBlock& block);
