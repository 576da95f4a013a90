// Any bytes as an expression, in each encoding: evaluation must end without
// reading past the text, whatever the nesting, and leave no temporaries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "script/parameter_evaluation.h"
#include "script/velmora_variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const int encoding : {0, 1, 2}) {
    CVelmoraVariables store;
    store.addQuoteCharacter('\'');
    store.setEncoding(encoding);
    store.setInt("f.a", 5);
    store.setString("f.b", "0x10");
    store.setString("f.ref", "f.a*2");
    store.pushScope();
    store.topScope()->setString("arg", "x");
    store.compute(text);
    // The same text as a parameter value, evaluated twice.
    evaluateParameter(store, "$$" + std::string(text));
    if (!store.compute("").empty()) std::abort();
  }
  return 0;
}
