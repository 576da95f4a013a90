/*
 * Replaces '$' values of a command block by their computed results: evaluateParameters picks the
 * values, and evaluateParameter strips the dollars and calls CCompute.
 */
#include "script/parameter_evaluation.h"

#include <string_view>

#include "script/compute.h"
#include "script/script_block.h"

// A value of dollars alone counts its whole length, which leaves an empty expression.
std::size_t leadingDollars(const std::string& value) {
  const std::size_t first = value.find_first_not_of('$');
  return first == std::string::npos ? value.size() : first;
}

std::string evaluateParameter(CCompute& compute, const std::string& value) {
  const std::size_t dollars = leadingDollars(value);
  if (dollars == 0) return value;
  const std::string_view expression = std::string_view(value).substr(dollars);
  // The empty text evaluates to itself.
  if (expression.empty()) return std::string();
  std::string result = compute.compute(expression);
  // The first pass is done above, so "$$$x" gets two more here; an empty result ends them early.
  for (std::size_t i = 1; i < dollars && !result.empty(); ++i) result = compute.compute(result);
  return result;
}

bool needsEvaluation(const CScriptBlock& block) {
  for (const auto& [key, value] : block.parameters())
    if (!value.empty() && value[0] == '$') return true;
  return false;
}

void evaluateParameters(CCompute& compute, CScriptBlock& block) {
  for (auto& [key, value] : block.parameters())
    if (!value.empty() && value[0] == '$') value = evaluateParameter(compute, value);
}
