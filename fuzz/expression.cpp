// Expressions in the infix, postfix and prefix forms (the first byte chooses), parsed,
// evaluated, tested and searched for names, with and without a resolver.
#include "expr/TnExpression.h"
#include "expr/TnExpressionValue.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int mode = data[0] % 3;
  const TnString text = fuzzString(data + 1, size - 1);

  TnExpression tree;
  if ((data[0] & 0x80) != 0) tree.setResolver(new TnReference());
  tree.parse(text, mode);
  TnExpressionValue value;
  tree.evaluate(value);
  value.toText();
  tree.test();
  TnStringList names;
  tree.collectNames(names);

  TnExpression parenthesised;
  parenthesised.parseParenthesised(text);
  parenthesised.evaluate(value);
  TnExpression commas;
  commas.parseCommaSeparated(text);
  commas.evaluate(value);
  return 0;
}
