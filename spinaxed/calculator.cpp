#include "spinaxed/calculator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace spx::spinaxed {

double Calculator::Value() const { return std::strtod(display_.c_str(), nullptr); }

void Calculator::Show(double v) {
  if (!std::isfinite(v)) {
    display_ = "Error";
    error_ = true;
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.12g", v);
  display_ = text;
}

void Calculator::Key(char k) {
  if (k == 'C' || k == 'c') {
    *this = Calculator();
    return;
  }
  if (error_) return;
  if ((k >= '0' && k <= '9') || k == '.') {
    if (fresh_) display_ = "0", fresh_ = false;
    if (k == '.' && display_.find('.') != std::string::npos) return;
    if (display_.size() >= 15) return;
    if (display_ == "0" && k != '.') display_.clear();
    display_ += k;
  } else if (k == '\b') {
    if (fresh_) return;
    display_.pop_back();
    if (display_.empty() || display_ == "-") display_ = "0";
  } else if (k == '_') {
    Show(-Value());
  } else if (k == '%') {
    // Per cent of the pending operand, as on a desk calculator.
    Show(op_ == '+' || op_ == '-' ? operand_ * Value() / 100 : Value() / 100);
    fresh_ = true;
  } else if (k == '+' || k == '-' || k == '*' || k == '/' || k == '=' || k == '\r') {
    double v = Value();
    if (!fresh_ || k == '=' || k == '\r') {
      switch (op_) {
        case '+': v = operand_ + v; break;
        case '-': v = operand_ - v; break;
        case '*': v = operand_ * v; break;
        case '/': v = v == 0 ? NAN : operand_ / v; break;
        default: break;
      }
      Show(v);
    }
    operand_ = v;
    op_ = k == '\r' ? '=' : k;
    fresh_ = true;
  }
}

}  // namespace spx::spinaxed
