/*
 * Decides what one var command does. A `data` parameter is stored at once and ends the command;
 * otherwise `system` is looked up in a table of functions, and the one found runs on a CVarCall
 * built from the context and arguments. The function stores its own result, so nothing is returned
 * here.
 */
#include "script/var_command.h"

#include <map>
#include <string>

#include "script/script_block.h"
#include "script/var_call.h"
#include "script/velmora_variables.h"

namespace {

using TVarFunction = void (*)(CVarCall&);

const std::map<std::string, TVarFunction, std::less<>>& functionTable() {
  // Built on the first call and shared by later ones; a new function needs an entry here to be
  // reachable from scripts.
  static const std::map<std::string, TVarFunction, std::less<>> table = {
      {"var_exist", varExist},
      {"delete", varDelete},
      {"array", varArray},
      {"implode", varImplode},
      {"explode", varExplode},
      {"random", varRandom},
      {"length", varLength},
      {"find", varFind},
      {"substr", varSubstr},
      {"convert_encoding", varConvertEncoding},
      {"to_utf8", varToUtf8},
      {"to_sjis", varToSjis},
      {"character_reference_to_utf8", varCharacterReferenceToUtf8},
      {"url_encode", varUrlEncode},
      {"url_decode", varUrlDecode},
      {"base64_encode", varBase64Encode},
      {"hmac_sha1_base64", varHmacSha1Base64},
      {"date", varDate},
      {"unixtime", varUnixTime},
      {"file_update_time", varFileUpdateTime},
      {"file_exist", varFileExist},
      {"file_crc", varFileCrc},
      {"os", varOs},
      {"screen_width", varScreenWidth},
      {"screen_height", varScreenHeight},
      {"fullscreen", varFullScreen},
      {"get_message_layer_width", varMessageLayerWidth},
      {"get_message_layer_height", varMessageLayerHeight},
      {"get_message_tags", varMessageTags},
      {"get_backlog_size", varBacklogSize},
      {"get_backlog_tags", varBacklogTags},
      {"get_layer_info", varLayerInfo},
      {"get_sound_info", varSoundInfo},
      {"get_font", varFont},
  };
  return table;
}

}  // namespace

void runVarCommand(CVarContext& context, const CArguments& arguments,
                   const std::function<void(CVarContext&)>& refresh) {
  // Looked at where they stand: a plain assignment copies its text once.
  const CScriptBlock& block = arguments.block();
  // `data` wins when both it and `system` are present. An absent `name` stores under the empty
  // name.
  if (const std::string* data = block.find("data")) {
    const std::string* name = block.find("name");
    context.variables.setString(name ? *name : std::string(), *data);
    return;
  }
  const std::string* system = block.find("system");
  if (!system) return;
  const auto& table = functionTable();
  const auto function = table.find(*system);
  // Tested before the refresh, so an unknown function costs only the lookup.
  if (function == table.end()) return;
  // The default `refresh` is empty, and calling an empty std::function would throw. It must run
  // before the function reads the encoding, script file or folders from the context.
  if (refresh) refresh(context);
  CVarCall call(context, arguments);
  function->second(call);
}
