// The pocket calculator of the editor's Windows menu: a display and one
// pending operation, driven one key at a time.
#pragma once

#include <string>

namespace spx::spinaxed {

class Calculator {
 public:
  // Digits, '.', '+', '-', '*', '/', '%', '=' (or Enter), 'C' clears,
  // '\b' takes back a digit, '_' changes the sign. Other keys do nothing.
  void Key(char k);
  const std::string& display() const { return display_; }

 private:
  double Value() const;
  void Show(double v);
  std::string display_ = "0";
  double operand_ = 0;
  char op_ = '=';
  bool fresh_ = true;  // the next digit starts a new number
  bool error_ = false;
};

}  // namespace spx::spinaxed
