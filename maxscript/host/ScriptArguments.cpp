/*
 * Turns parsed script literals into host values built with placement new on heap_alloc storage,
 * recursing into arrays for their elements. The literal undefined yields the host's shared value,
 * not a new one. Calls are printed back as the name followed by each value's print form.
 */
#include "maxscript/host/ScriptArguments.h"

#include <new>

#include "platform/scripthost/ScriptCollector.h"

Value* makeScriptValue(const ScriptLiteral& literal) {
  switch (literal.kind) {
    case ScriptLiteral::Kind::kString:
      return new (heap_alloc(sizeof(String))) String(literal.text.c_str());
    case ScriptLiteral::Kind::kInteger:
      return new (heap_alloc(sizeof(Integer))) Integer(literal.integer);
    case ScriptLiteral::Kind::kFloat:
      return new (heap_alloc(sizeof(Float))) Float(literal.real);
    case ScriptLiteral::Kind::kArray: {
      const int count = static_cast<int>(literal.elements.size());
      // Sized for the element count before the elements are appended one by one.
      auto* array = new (heap_alloc(sizeof(Array))) Array(count);
      for (const ScriptLiteral& element : literal.elements) array->append(makeScriptValue(element));
      return array;
    }
    case ScriptLiteral::Kind::kUndefined:
      break;
  }
  // Reached by kUndefined.
  return &undefined;
}

std::vector<Value*> makeScriptArguments(const ScriptCall& call) {
  std::vector<Value*> values;
  values.reserve(call.arguments.size());
  for (const ScriptLiteral& argument : call.arguments) values.push_back(makeScriptValue(argument));
  return values;
}

std::string printScriptCall(const std::string& name, const std::vector<Value*>& arguments) {
  std::string text = name;
  for (const Value* argument : arguments) {
    text += ' ';
    text += printValue(*argument);
  }
  return text;
}
