#pragma once
// The var command: `data` stores a text into `name`; otherwise `system`
// names a function that computes into `name` (or into an array or record
// under the prefix `name.`). Unknown or missing `system` does nothing.
// Parameters are taken as they stand: `$` evaluation has already been done.
// Errors are logged at level 1 and store nothing; the command never fails
// the script.

#include <functional>

class CArguments;
struct CVarContext;

// `refresh` brings the context's position and folders up to date; it is
// called only before a system function runs (a plain assignment needs
// neither).
void runVarCommand(CVarContext& context, const CArguments& arguments,
                   const std::function<void(CVarContext&)>& refresh = {});
