// The host's script values as a plug-in sees them: strings, integers, floats, arrays and the one
// `undefined`, each told apart by its class object (`String_class`, ...). Values that a plug-in
// builds live on the host's collector (ScriptCollector.h); the binding never frees one.
//
// The conversions never fail: a value converts to a kind it is not as that kind's empty value
// (see each function), so that no value of the wrong kind can stop a call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The identity of a kind of value: compare a value's class with the class objects below.
class ValueClass {
 public:
  explicit ValueClass(const char* name) : name_(name) {}
  ValueClass(const ValueClass&) = delete;
  ValueClass& operator=(const ValueClass&) = delete;

  const char* name() const { return name_; }

 private:
  const char* name_;
};

extern ValueClass String_class;
extern ValueClass Integer_class;
extern ValueClass Float_class;
extern ValueClass Array_class;
extern ValueClass Undefined_class;
extern ValueClass Function_class;

// How deep the host prints nested arrays; a deeper array prints as "#(...)".
inline constexpr int kValuePrintDepthLimit = 16;

class Value {
 public:
  Value();
  virtual ~Value();
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;

  virtual const ValueClass& classOf() const = 0;
  bool isA(const ValueClass& kind) const { return &classOf() == &kind; }

  // A String's text; an Integer's decimal text; a Float's print form; "" for every other kind.
  // The text lives as long as the value.
  virtual const char* toText() const;
  // An Integer's value; a Float's, cut toward zero and held within the 32-bit range (0 for NaN);
  // 0 for every other kind.
  virtual int32_t toInteger() const;
  // A Float's value; an Integer's as a float; 0 for every other kind.
  virtual float toFloat() const;

  // Appends the value as the script language prints it. `depthLeft` arrays may still open, and
  // at most `elementsLeft` array elements are printed in all; the rest print as "...".
  virtual void printOn(std::string& out, int depthLeft, int64_t& elementsLeft) const = 0;
};

class String : public Value {
 public:
  // Copies the text; none gives "".
  explicit String(const char* text);

  const ValueClass& classOf() const override { return String_class; }
  const char* toText() const override { return text_.c_str(); }
  void printOn(std::string& out, int depthLeft, int64_t& elementsLeft) const override;

 private:
  std::string text_;
};

class Integer : public Value {
 public:
  explicit Integer(int32_t value);

  const ValueClass& classOf() const override { return Integer_class; }
  const char* toText() const override { return text_.c_str(); }
  int32_t toInteger() const override { return value_; }
  float toFloat() const override { return static_cast<float>(value_); }
  void printOn(std::string& out, int depthLeft, int64_t& elementsLeft) const override;

 private:
  int32_t value_;
  std::string text_;
};

class Float : public Value {
 public:
  explicit Float(float value);

  const ValueClass& classOf() const override { return Float_class; }
  const char* toText() const override { return text_.c_str(); }
  int32_t toInteger() const override;
  float toFloat() const override { return value_; }
  void printOn(std::string& out, int depthLeft, int64_t& elementsLeft) const override;

 private:
  float value_;
  std::string text_;
};

// An ordered sequence of values. It refers to its elements; the collector owns them.
class Array : public Value {
 public:
  // An empty array with room for `capacity` elements to begin with.
  explicit Array(int capacity = 0);

  const ValueClass& classOf() const override { return Array_class; }
  void printOn(std::string& out, int depthLeft, int64_t& elementsLeft) const override;

  int count() const { return static_cast<int>(elements_.size()); }
  // The element at `index`, or `undefined` outside 0 to count() - 1.
  Value* element(int index) const;
  // Appends the value (`undefined` for none) and returns it.
  Value* append(Value* value);

 private:
  std::vector<Value*> elements_;
};

class Undefined : public Value {
 public:
  const ValueClass& classOf() const override { return Undefined_class; }
  void printOn(std::string& out, int depthLeft, int64_t& elementsLeft) const override;
};

// The host's single undefined value.
extern Undefined undefined;

// The host's side: the value as the host's listener prints it ("abc" with its quotes, 12, 2.5,
// #(1, "a"), undefined).
std::string printValue(const Value& value);
