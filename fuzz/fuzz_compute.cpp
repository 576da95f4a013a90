// Any bytes as an expression, in each encoding: evaluation must end without
// reading past the text, whatever the nesting, and leave no temporaries; an
// expression evaluated again from its kept reading must give what reading
// the text gives, and leave the same variables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "script/parameter_evaluation.h"
#include "script/velmora_variables.h"

namespace {

bool sameVariables(const CVelmoraVariables& a, const CVelmoraVariables& b) {
  if (a.variables().size() != b.variables().size()) return false;
  for (auto x = a.variables().begin(), y = b.variables().begin(); x != a.variables().end(); ++x, ++y)
    if (x->first != y->first || x->second.getString() != y->second.getString()) return false;
  return true;
}

void prepare(CVelmoraVariables& store, int encoding) {
  store.addQuoteCharacter('\'');
  store.setEncoding(encoding);
  store.setInt("f.a", 5);
  store.setString("f.b", "0x10");
  store.setString("f.ref", "f.a*2");
  store.pushScope();
  store.topScope()->setString("arg", "x");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const int encoding : {0, 1, 2}) {
    CVelmoraVariables store;
    CVelmoraVariables reader;
    prepare(store, encoding);
    prepare(reader, encoding);
    store.compute(text);
    reader.compute(text);
    // Again: the store from the kept reading, the reader from the text (a
    // change of encoding forgets the readings).
    reader.setEncoding(encoding);
    if (store.compute(text) != reader.compute(text)) std::abort();
    if (!sameVariables(store, reader)) std::abort();
    // The same text as a parameter value, evaluated twice.
    evaluateParameter(store, "$$" + std::string(text));
    if (!store.compute("").empty()) std::abort();
  }
  return 0;
}
