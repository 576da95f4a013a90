/*
 * Handles three script commands that set how the backlog is kept and shown and that report its
 * state into script variables. Each handler writes straight into the settings object of the text
 * service, so a change counts the next time the service reads that setting. The layer command also
 * binds or unbinds the scrolling view before it answers queries, so the order of its steps
 * matters.
 */
#include "text/backlog_commands.h"

#include <string>

#include "script/module_host.h"
#include "script/velmora_variables.h"
#include "text/text_declarations.h"
#include "text/text_service.h"

namespace {

void backlog(CTextService& text, const CArguments& arguments) {
  CTextService::CBacklogSettings& settings = text.backlogSettings();
  // Written on each call, given or not, unlike includefont, messagelayer and hide, which keep
  // their value when left out.
  settings.allowed = arguments.on("allow");
  if (arguments.has("includefont")) settings.includeFonts = arguments.on("includefont");
  if (arguments.has("messagelayer")) {
    settings.layer = arguments.text("messagelayer");
    if (text.layers()) text.layers()->prepare(settings.layer);
  }
  // Icons are kept per message layer, so only the current layer's entry changes; a call without
  // layer turns its icon off and empties the name.
  CTextService::CIconInfo& icon = settings.icons[text.currentLayerName()];
  icon.shown = arguments.has("layer");
  icon.layer = icon.shown ? arguments.text("layer") : std::string();
  if (arguments.has("hide")) settings.hide = layerIds(arguments.text("hide"));
  if (arguments.on("clear")) text.backlog().clear();
}

// Every parameter given is handled, in the order of the table.
void backlogLayer(IInterpreter& e, CTextService& text, const CArguments& arguments) {
  CTextService::CBacklogSettings& settings = text.backlogSettings();
  CBackLog& pages = text.backlog();
  CVelmoraVariables& variables = e.variables();
  // An empty value counts as not given here. The parameters tested with has alone react to an
  // empty value too: an empty bind unbinds.
  const auto given = [&](const char* key) { return arguments.has(key) && !arguments.text(key).empty(); };
  if (arguments.has("id")) settings.layer = arguments.text("id");
  if (given("write")) settings.write = arguments.on("write");
  if (given("includefont")) settings.includeFonts = arguments.on("includefont");
  if (arguments.has("bind")) {
    if (arguments.text("bind").empty() || arguments.text("bind") == "0")
      text.unbindBacklog();
    else
      text.bindBacklog();
  }
  // Pages shown in the layer set aside, or placed in the tree.
  const bool bound = !text.boundBacklog().empty();
  // bound is read after bind was handled, so one call with bind=0 and clear can empty the backlog
  // it has just taken down. While a page is on show the clear is ignored.
  if (arguments.has("clear") && text.backlogShown() < 0 && !bound) pages.clear();
  CBacklogScroll& scroll = text.shownBacklogScroll();
  const auto set = [&](const char* key, std::int32_t value) {
    if (given(key)) variables.setInt(arguments.text(key), value);
  };
  set("get_page_size", static_cast<std::int32_t>(pages.size()));
  set("get_displayed_page_min", bound ? scroll.firstShown() : text.backlogShown());
  set("get_displayed_page_max", bound ? scroll.lastShown() : text.backlogShown());
  set("get_scroll_max", scroll.scrollMax());
  const std::int32_t page = arguments.integer("page");
  if (arguments.has("page") && page >= 0 && static_cast<std::size_t>(page) < pages.size()) {
    const auto index = static_cast<std::size_t>(page);
    if (given("get_page_annotation"))
      variables.setString(arguments.text("get_page_annotation"), pages.page(index).annotation);
    set("get_page_offset", scroll.offsetOf(index));
  }
  // Set after the queries, which therefore still report the layout made with the old margins; the
  // new ones count at the next layout.
  scroll.setMargins(
      arguments.has("set_margin_top") ? arguments.integer("set_margin_top") : scroll.marginTop(),
      arguments.has("set_margin_middle") ? arguments.integer("set_margin_middle") : scroll.marginMiddle(),
      arguments.has("set_margin_bottom") ? arguments.integer("set_margin_bottom") : scroll.marginBottom());
}

}  // namespace

void registerBacklogCommands(CModuleHost& engine, const std::shared_ptr<CTextService>& text) {
  const auto enter = [&engine](const char* name, auto handler) { engine.registerCommand(textCommand(name), handler); };
  // Each handler holds a share of the service and so keeps it alive.
  enter("backlog", [text](IInterpreter&, const CArguments& arguments, bool) { backlog(*text, arguments); });
  enter("writebacklog", [text](IInterpreter&, const CArguments& arguments, bool) {
    text->backlogSettings().write = arguments.on("mode");
  });
  enter("backloglayer",
        [text](IInterpreter& e, const CArguments& arguments, bool) { backlogLayer(e, *text, arguments); });
}
