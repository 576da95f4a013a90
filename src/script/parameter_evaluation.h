#pragma once
// Parameter evaluation, done on a copy of each command before it runs: a
// value that begins with n '$' characters loses them and is then evaluated
// n times in a row, each time on the previous result ("$$f.ref" evaluates
// the expression that f.ref holds). Other values pass unchanged.

#include <string>

class CCompute;
class CScriptBlock;

// The number of leading '$' characters of `value`.
std::size_t leadingDollars(const std::string& value);

// The value after evaluation.
std::string evaluateParameter(CCompute& compute, const std::string& value);

// Whether some parameter of `block` begins with '$'.
bool needsEvaluation(const CScriptBlock& block);

// Evaluates every parameter of `block` in place.
void evaluateParameters(CCompute& compute, CScriptBlock& block);
