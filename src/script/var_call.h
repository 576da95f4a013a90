#pragma once
// One run of a var system function: the block's parameters read the way the
// command reads them, and the ways a function stores or reports its result.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/command_declaration.h"
#include "script/var_context.h"

class CScriptBlock;
class CVelmoraVariables;

class CVarCall {
 public:
  CVarCall(CVarContext& context, const CArguments& arguments);

  CVarContext& context() { return context_; }
  CVelmoraVariables& variables();
  IVarEngineInfo& info();
  // The `name` parameter.
  const std::string& name() const { return name_; }

  bool has(const std::string& key) const;
  // The text, or its declared fallback when absent.
  std::string text(const std::string& key) const;
  // Leading decimal integer of the text (0 when absent or without digits).
  std::int32_t integer(const std::string& key) const;
  // On when present and not "0".
  bool flag(const std::string& key) const;

  void setInt(const std::string& variable, std::int32_t number);
  void setString(const std::string& variable, const std::string& text);
  // name.0, name.1, ... as texts and name.size.
  void setArray(const std::string& prefix, const std::vector<std::string>& elements);

  // Logs "file(line): " followed by `utf8Message` (converted into the
  // game's encoding) at level 1.
  void error(std::string_view utf8Message);

 private:
  CVarContext& context_;
  const CArguments& arguments_;
  std::string name_;
};

// The functions, one family per file, each reading its parameters from the
// call and storing its result.
void varExist(CVarCall& call);
void varDelete(CVarCall& call);
void varArray(CVarCall& call);
void varImplode(CVarCall& call);
void varExplode(CVarCall& call);
void varRandom(CVarCall& call);

void varLength(CVarCall& call);
void varFind(CVarCall& call);
void varSubstr(CVarCall& call);

void varConvertEncoding(CVarCall& call);
void varToUtf8(CVarCall& call);
void varToSjis(CVarCall& call);
void varCharacterReferenceToUtf8(CVarCall& call);

void varUrlEncode(CVarCall& call);
void varUrlDecode(CVarCall& call);
void varBase64Encode(CVarCall& call);
void varHmacSha1Base64(CVarCall& call);

void varDate(CVarCall& call);
void varUnixTime(CVarCall& call);
void varFileUpdateTime(CVarCall& call);

void varFileExist(CVarCall& call);
void varFileCrc(CVarCall& call);

void varOs(CVarCall& call);
void varScreenWidth(CVarCall& call);
void varScreenHeight(CVarCall& call);
void varFullScreen(CVarCall& call);
void varMessageLayerWidth(CVarCall& call);
void varMessageLayerHeight(CVarCall& call);
void varMessageTags(CVarCall& call);
void varBacklogSize(CVarCall& call);
void varBacklogTags(CVarCall& call);
void varLayerInfo(CVarCall& call);
void varSoundInfo(CVarCall& call);
void varFont(CVarCall& call);
