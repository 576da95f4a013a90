/*
 * Seeds and draws the engine's random numbers, and serves one run of a var function: parameters
 * come from the arguments, results go to the context's variable store, errors to its log. The call
 * holds references to context and arguments, so both must outlive it.
 */
#include "script/var_call.h"

#include <chrono>

#include "platform/clock.h"
#include "script/log_level.h"
#include "script/script_block.h"
#include "script/velmora_variables.h"
#include "storage/game_text.h"
#include "storage/script_place.h"

std::mt19937 makeEngineRandom() {
  // On the virtual clock a run repeats: the same numbers every time.
  if (platform::onVirtualClock()) return std::mt19937(platform::clock().now());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  // Whole seconds: two generators made within the same second draw the same numbers.
  return std::mt19937(static_cast<std::mt19937::result_type>(seconds.count()));
}

int drawEngineRandom(std::mt19937& generator) { return std::uniform_int_distribution<int>(0, 65535)(generator); }

namespace {
// Answers when the context has no info, so functions meet nullopt or a failed look-up and need no
// null check.
IVarEngineInfo gAbsentEngine;
}  // namespace

CVarCall::CVarCall(CVarContext& context, const CArguments& arguments)
    : context_(context), arguments_(arguments), name_(arguments.text("name")) {}

CVelmoraVariables& CVarCall::variables() { return context_.variables; }

IVarEngineInfo& CVarCall::info() { return context_.info ? *context_.info : gAbsentEngine; }

bool CVarCall::has(const std::string& key) const { return arguments_.has(key); }

std::string CVarCall::text(const std::string& key) const { return arguments_.text(key); }

std::int32_t CVarCall::integer(const std::string& key) const { return arguments_.integer(key); }

bool CVarCall::flag(const std::string& key) const { return arguments_.on(key); }

void CVarCall::setInt(const std::string& variable, std::int32_t number) { context_.variables.setInt(variable, number); }

void CVarCall::setString(const std::string& variable, const std::string& text) { context_.variables.setString(variable, text); }

void CVarCall::setArray(const std::string& prefix, const std::vector<std::string>& elements) {
  // {"a", "b"} under x gives x.0 = a, x.1 = b, x.size = 2; higher elements of an earlier, longer
  // array are not removed here.
  for (std::size_t i = 0; i < elements.size(); ++i) setString(prefix + "." + std::to_string(i), elements[i]);
  setInt(prefix + ".size", static_cast<std::int32_t>(elements.size()));
}

void CVarCall::error(std::string_view utf8Message) {
  // Calling an empty std::function would throw.
  if (!context_.log) return;
  context_.log(LOG_ERROR, scriptPlace(context_.scriptFile, arguments_.block().line()) + gameText(utf8Message));
}
