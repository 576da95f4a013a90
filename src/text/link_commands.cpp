/*
 * Binds the link tags of the script to whichever text layer is current when a tag runs; a layer
 * that cannot hold links leaves the tag without effect. The opening tag stores a closure on the
 * layer, and the layer runs it in a later frame, when the click comes.
 */
#include "text/link_commands.h"

#include "script/handler_tag.h"
#include "script/module_host.h"
#include "text/linkable_text_layer.h"
#include "text/text_declarations.h"
#include "text/text_service.h"

namespace {

CLinkableTextLayer* linkable(CTextService& text) { return dynamic_cast<CLinkableTextLayer*>(text.currentLayer()); }

// The click runs the tag from wherever the script then is: a jump to its
// file and label unless it asks for a call, or its handler.
Keep beginLink(IInterpreter& e, CTextService& text, const CArguments& arguments) {
  CLinkableTextLayer* layer = linkable(text);
  if (!layer) return Keep::Nothing;
  CScriptBlock tag = handlerTag(e, arguments.block());
  // A tag with a destination but no word on calls gets an explicit call of 0; one without file or
  // label goes to callHandler as it stands.
  if ((tag.has("file") || tag.has("label")) && !tag.has("call")) tag.set("call", "0");
  IInterpreter* raw = &e;
  // Tag and place are captured by value because the click comes after this command has returned.
  // The interpreter is held by bare pointer, so it must outlive the links.
  layer->beginLink([raw, tag, place = e.where(arguments.block())] { raw->callHandler(tag, place); });
  return Keep::Tag;
}

}  // namespace

void registerLinkCommands(CModuleHost& engine, const std::shared_ptr<CTextService>& text) {
  const auto enter = [&engine](const char* name, auto handler) { engine.registerCommand(textCommand(name), handler); };
  enter("link", [text](IInterpreter& e, const CArguments& arguments, bool) { return beginLink(e, *text, arguments); });
  enter("/link", [text](IInterpreter&, const CArguments&, bool) {
    CLinkableTextLayer* layer = linkable(*text);
    if (!layer) return Keep::Nothing;
    layer->endLink();
    return Keep::Tag;
  });
  const auto enable = [text](IInterpreter&, const CArguments&, bool) {
    if (CLinkableTextLayer* layer = linkable(*text)) layer->enableAllLinks();
  };
  enter("linkreset", enable);
  enter("linkenable", enable);
  enter("linkdisable", [text](IInterpreter&, const CArguments&, bool) {
    if (CLinkableTextLayer* layer = linkable(*text)) layer->disableAllLinks();
  });
}
